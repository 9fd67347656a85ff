// The fight scenarios played headless against the in-process local world: blows with their
// amounts, a slime's bar, loot and the level card; the wolf's slow; the death screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "server/local_world.h"
#include "server/world/world_sim.h"
#include "src/dev/game_test_scene.h"
#include "src/dev/scenario_runner.h"
#include "src/entities/monster.h"
#include "src/entities/world_item.h"
#include "src/game/game_root.h"
#include "src/services/game_session_service_new.h"
#include "src/systems/entity_manager.h"
#include "src/systems/world_ui.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/death_screen.h"
#include "src/ui/system_notice.h"
#include "tests/src/dev/game_test_scene_run.h"

namespace val = engine::val;
using engine::Value;

// The fight scenarios against the local world's own rules: what a capture of them must show,
// seen while the run goes (each picture lasts a moment, so it is looked for on every frame).
class FightRun : public ShowcaseRun {
protected:
    struct Seen {
        int damage_numbers = 0;          // floating "-N" with N > 0 over someone
        bool slime_bar_down = false;     // a slime below its full hp, still alive
        bool loot_on_ground = false;     // an item the world laid while it ran
        bool condition_icon = false;
        std::set<std::string> notices;   // the HUD's cards
        bool death_screen = false;
    };
    template <class T>
    static T* first_of(engine::Node* node) {
        if (!node) return nullptr;
        if (auto* hit = dynamic_cast<T*>(node)) return hit;
        for (const auto& child : node->children())
            if (T* hit = first_of<T>(child.get())) return hit;
        return nullptr;
    }
    static int damage_labels(engine::Node* node) {
        int found = 0;
        if (const auto* label = dynamic_cast<const engine::Label*>(node); label && label->is_visible()) {
            const std::string& text = label->get_text();
            if (text.size() > 1 && text[0] == '-' && text[1] >= '1' && text[1] <= '9') ++found;
        }
        for (const auto& child : node->children()) found += damage_labels(child.get());
        return found;
    }
    // Plays the scenario to its end or until done() holds, looking at every frame.
    Seen watch(const char* name, const std::function<bool(const Seen&)>& done) {
        Seen seen;
        game::GameTestScene::register_scene(*tree, {name});
        EXPECT_TRUE(tree->change_scene_to_file(game::GameTestScene::PATH));
        bool listening = false;
        for (int i = 0; i < 6000 && !tree->is_quitting() && !done(seen); ++i) {
            frame();
            if (!runner() || !runner()->failure().empty()) {
                ADD_FAILURE() << "the run failed: " << (runner() ? runner()->failure() : "no runner");
                return seen;
            }
            auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
            auto* hud = root ? dynamic_cast<game::HUD*>(root->get_node("UI/HUD")) : nullptr;
            if (!hud || !root->entity_manager()) continue;
            if (!listening) {
                hud->notice_raised.connect(hud, [&seen](const std::string& kind, const Value&) { seen.notices.insert(kind); });
                listening = true;
            }
            // A card raised in the frame the HUD came up is on the screen, not in the signal.
            if (const game::SystemNotice* cards = game::SystemNotice::get())
                for (const std::string& kind : cards->visible_kinds()) seen.notices.insert(kind);
            game::EntityManager* registry = root->entity_manager();
            for (auto& [id, ref] : registry->monsters)
                if (const game::Monster* m = ref.get(); m && m->monster_type == "slime" && m->current_hp > 0 &&
                                                          m->current_hp < m->max_hp)
                    seen.slime_bar_down = true;
            for (auto& [id, ref] : registry->world_items)
                if (ref.get() && id > lw::WorldSim::DROPPED_ITEM_BASE_ID) seen.loot_on_ground = true;
            if (auto* overlay = dynamic_cast<game::WorldUI*>(root->get_node("WorldUI")); overlay && overlay->container())
                seen.damage_numbers = std::max(seen.damage_numbers, damage_labels(overlay->container()));
            if (engine::Node* row = hud->get_node("Control/PlayerStatusPanel/Margin/Content/Row/Stats/StatusIndicators"))
                for (const auto& child : row->children())
                    if (const auto* icon = dynamic_cast<const engine::Control*>(child.get());
                        icon && icon->is_visible() && std::string_view(icon->get_name()).ends_with("Condition"))
                        seen.condition_icon = true;
            if (const auto* death = first_of<game::DeathScreen>(tree->get_root()); death && death->is_death_shown())
                seen.death_screen = true;
        }
        return seen;
    }
};

// A character beside the slimes: its blows and theirs land with amounts, a slime's bar goes
// down, the kills lay loot and the experience brings a level and its card.
TEST_F(FightRun, FightShowsBlowsWithAmountsASlimesBarLootAndTheLevelUpCard) {
    const Seen seen = watch("fight", [](const Seen& s) {
        return s.damage_numbers > 0 && s.slime_bar_down && s.loot_on_ground && s.notices.contains("level_up");
    });
    EXPECT_GT(seen.damage_numbers, 0);
    EXPECT_TRUE(seen.slime_bar_down);
    EXPECT_TRUE(seen.loot_on_ground);
    EXPECT_TRUE(seen.notices.contains("level_up"));
    EXPECT_FALSE(seen.death_screen);
}

// A character that stands by a wolf without a blow is bitten until a bite slows it: the
// condition's icon stands in the status row.
TEST_F(FightRun, FightConditionShowsTheWolfsSlowInTheStatusRow) {
    const Seen seen = watch("fight_condition", [](const Seen& s) { return s.condition_icon && s.damage_numbers > 0; });
    EXPECT_TRUE(seen.condition_icon);
    EXPECT_GT(seen.damage_numbers, 0);
}

// A character stored with 1 hp walks up to a wolf without a blow: the warning comes at once,
// a bite kills it and the death screen stands.
TEST_F(FightRun, FightDeathShowsTheLowHealthWarningAndTheDeathScreen) {
    const Seen seen = watch("fight_death", [](const Seen& s) { return s.death_screen; });
    EXPECT_TRUE(seen.notices.contains("low_health"));
    EXPECT_TRUE(seen.death_screen);
    ASSERT_NE(runner(), nullptr);
    lw::LocalWorld* world = runner()->world();
    ASSERT_NE(world, nullptr);
    const auto own = world->player_state(game::GameSessionServiceNew::get()->get_player_id());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->dead);
    EXPECT_EQ(own->hp, 0);
}
