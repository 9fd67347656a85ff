#pragma once
// The system pointer's shape, behind an interface: SdlCursorControl in the
// client with a window; nothing (or a recorder in tests) otherwise. The
// interface works out which shape a control wants; this only shows it.

#include <cstddef>

namespace engine {

enum class CursorShape {
    ARROW, IBEAM, POINTING_HAND, CROSS, WAIT, BUSY, DRAG, CAN_DROP, FORBIDDEN,
    VSIZE, HSIZE, BDIAGSIZE, FDIAGSIZE, MOVE, VSPLIT, HSPLIT, HELP,
};

inline constexpr std::size_t CURSOR_SHAPE_COUNT = static_cast<std::size_t>(CursorShape::HELP) + 1;

class CursorControl {
public:
    virtual ~CursorControl();
    virtual void set_cursor_shape(CursorShape shape) = 0;
};

}  // namespace engine
