#include "engine/platform/CursorControl.h"

namespace engine {

// Out of line so the vtable lives in one object file.
CursorControl::~CursorControl() = default;

}  // namespace engine
