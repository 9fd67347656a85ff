#pragma once
// The item tooltip panel: icon, name, type and grades; one row per stat with
// the socketed upgrades; the charge of a timed light item; and a footer with
// value, weight and a line of context. Built from merged tooltip fields (see
// ItemsDB::tooltip_fields); the panel shows the state at the moment it is
// built, only its charge label updates itself.

#include <memory>
#include <string_view>

#include "engine/core/Value.h"

namespace engine {
class Control;
}

namespace game {

class ItemsDB;

class ItemTooltip {
public:
    static constexpr float MIN_WIDTH = 320.0f;
    static constexpr int SECTION_GAP = 6;
    static constexpr int HEADER_GAP = 9;
    static constexpr int ROW_GAP = 7;
    static constexpr float ICON_FRAME = 48.0f;
    static constexpr float ICON_SIZE = 32.0f;

    [[nodiscard]] static std::unique_ptr<engine::Control> build(ItemsDB& items, std::string_view def_id,
                                                                const engine::Value& fields,
                                                                std::string_view context = "");
};

}  // namespace game
