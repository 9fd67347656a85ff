#include "engine/platform/SdlCursorControl.h"

#include <SDL.h>

namespace engine {
namespace {

// SDL has no drag, drop or help cursor: the hand says "this can be taken or
// dropped", and help falls back to the arrow.
constexpr std::array<SDL_SystemCursor, CURSOR_SHAPE_COUNT> SYSTEM_CURSOR = {
    SDL_SYSTEM_CURSOR_ARROW,      // ARROW
    SDL_SYSTEM_CURSOR_IBEAM,      // IBEAM
    SDL_SYSTEM_CURSOR_HAND,       // POINTING_HAND
    SDL_SYSTEM_CURSOR_CROSSHAIR,  // CROSS
    SDL_SYSTEM_CURSOR_WAIT,       // WAIT
    SDL_SYSTEM_CURSOR_WAITARROW,  // BUSY
    SDL_SYSTEM_CURSOR_HAND,       // DRAG
    SDL_SYSTEM_CURSOR_HAND,       // CAN_DROP
    SDL_SYSTEM_CURSOR_NO,         // FORBIDDEN
    SDL_SYSTEM_CURSOR_SIZENS,     // VSIZE
    SDL_SYSTEM_CURSOR_SIZEWE,     // HSIZE
    SDL_SYSTEM_CURSOR_SIZENESW,   // BDIAGSIZE (bottom left to top right)
    SDL_SYSTEM_CURSOR_SIZENWSE,   // FDIAGSIZE (top left to bottom right)
    SDL_SYSTEM_CURSOR_SIZEALL,    // MOVE
    SDL_SYSTEM_CURSOR_SIZENS,     // VSPLIT
    SDL_SYSTEM_CURSOR_SIZEWE,     // HSPLIT
    SDL_SYSTEM_CURSOR_ARROW,      // HELP
};

}  // namespace

SdlCursorControl::~SdlCursorControl() {
    // Once video has quit, SDL has freed every cursor itself.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    for (SDL_Cursor* cursor : _cursors)
        if (cursor) SDL_FreeCursor(cursor);  // the current one gives way to SDL's default
}

void SdlCursorControl::set_cursor_shape(CursorShape shape) {
    if (_applied && shape == _current) return;
    const auto index = static_cast<std::size_t>(shape);
    if (index >= CURSOR_SHAPE_COUNT || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (!_tried[index]) {
        _tried[index] = true;
        _cursors[index] = SDL_CreateSystemCursor(SYSTEM_CURSOR[index]);
    }
    SDL_SetCursor(_cursors[index] ? _cursors[index] : SDL_GetDefaultCursor());
    _current = shape;
    _applied = true;
}

}  // namespace engine
