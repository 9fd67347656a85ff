#pragma once
// The system pointer through SDL's own cursors; needs SDL's video subsystem
// and does nothing without it. Each SDL cursor is made on first use and kept
// until this object goes, which must be before SDL's video subsystem quits.

#include <array>

#include "engine/platform/CursorControl.h"

struct SDL_Cursor;

namespace engine {

class SdlCursorControl : public CursorControl {
public:
    SdlCursorControl() = default;
    ~SdlCursorControl() override;
    SdlCursorControl(const SdlCursorControl&) = delete;
    SdlCursorControl& operator=(const SdlCursorControl&) = delete;

    void set_cursor_shape(CursorShape shape) override;

private:
    std::array<SDL_Cursor*, CURSOR_SHAPE_COUNT> _cursors{};
    std::array<bool, CURSOR_SHAPE_COUNT> _tried{};  // a failed creation is not retried every move
    bool _applied = false;
    CursorShape _current = CursorShape::ARROW;
};

}  // namespace engine
