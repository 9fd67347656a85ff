#pragma once
// The shared empty record that catalog and store lookups hand back for an entry
// they do not hold: a reference that stays valid for the whole program.

#include "engine/core/Value.h"

namespace game {

[[nodiscard]] inline const engine::Value& empty_object() {
    static const engine::Value empty = engine::Value::object();
    return empty;
}

}  // namespace game
