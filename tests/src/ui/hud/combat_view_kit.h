#pragma once
// A stand-in for the game scene's root as the HUD's combat overlays read it (node
// /root/Game): the own character, monsters placed by cell, the current target,
// the follow mode, and the monster clicks it received.

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Node2D.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/ui/combat_view_links.h"

namespace hud_test {

class FakeCombatRoot : public engine::Node2D, public game::CombatViewLinks {
public:
    FakeCombatRoot() : engine::Node2D("Game") {
        local = add_new<game::LocalPlayer>();
        local->current_z = 0;
    }

    // A monster standing `dx`, `dy` tiles from the own character (who stands at a cell's centre).
    game::Monster* monster(std::int64_t id, const std::string& name, double dx, double dy, double hp = 50,
                           double max_hp = 100, std::int64_t level = 0, const std::string& classification = "normal",
                           int z = 0) {
        auto* m = add_new<game::Monster>();
        m->monster_id = id;
        m->monster_name = name;
        m->current_hp = hp;
        m->max_hp = max_hp;
        m->level = level;
        m->classification = classification;
        m->current_z = z;
        place(m, dx, dy);
        monsters[id] = m;
        return m;
    }

    void place(game::Entity* m, double dx, double dy) const {
        m->set_position(local->get_position() + engine::Vector2{static_cast<float>(dx * 32.0), static_cast<float>(dy * 32.0)});
    }

    engine::Node* combat_root_node() override { return this; }
    game::Entity* combat_local_player() const override { return local; }
    const MonsterMap* combat_monsters() const override { return &monsters; }
    game::Entity* combat_target() const override { return target; }
    bool follow_target_enabled() const override { return follow; }
    void set_follow_target_enabled(bool enabled) override {
        follow = enabled;
        follow_target_mode_changed.emit(enabled);
    }
    void _on_monster_clicked(std::int64_t monster_id, const std::string& button) override {
        clicks.emplace_back(monster_id, button);
    }

    game::LocalPlayer* local = nullptr;
    MonsterMap monsters;
    game::Entity* target = nullptr;
    bool follow = false;
    std::vector<std::pair<std::int64_t, std::string>> clicks;
};

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace hud_test
