#pragma once
// What an effect reads of the character it plays over: where the world overlay
// shows it, where it is drawn now, the cells the server gave it, its facing and
// floor, and whether it is dead. Characters implement it; effects never include
// them.

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "src/effects/effect_floor.h"

namespace game {

class EffectTarget : public EffectFloor {
public:
    // The cells the server placed the character on, most trusted first: the cell it
    // confirmed (the own character only), the newest it reported, the one the
    // character steps to. An entry the character does not keep is empty.
    using ServerCells = std::array<std::optional<engine::Vector2i>, 3>;

    [[nodiscard]] virtual engine::Vector2 overlay_world_position() const = 0;
    // Its global position plus the offset of a relocation being shown, whole pixels.
    [[nodiscard]] virtual engine::Vector2 presentation_world_position() const = 0;
    [[nodiscard]] virtual ServerCells server_cells() const = 0;
    // Its facing word ("down", "up_left", ...).
    [[nodiscard]] virtual std::string_view effect_facing() const = 0;
    [[nodiscard]] virtual bool is_dead() const = 0;
    // Lying down without being dead; characters that cannot do so never are.
    [[nodiscard]] virtual bool is_playing_dead() const { return false; }

protected:
    ~EffectTarget() = default;
};

}  // namespace game
