/*
 * Extends the local player's scene so that menu tests can set up what stands around the spawn cell
 * and check what is offered. SetUp has to succeed first, as it primes the object definitions and
 * fetches the menu and HUD that the helpers read. Monsters and players arrive through world
 * updates and are then looked up in the registry.
 */
#pragma once
// The game scene with a few map objects of known actions beside the own
// character, the packaged action catalog, and helpers that place monsters and
// players and read what the radial menu offers.

#include <string>
#include <vector>

#include "src/entities/monster.h"
#include "src/entities/remote_player.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/actions.h"
#include "src/stores/collision_service.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/radial_menu.h"
#include "tests/support/fixtures/local_player_fixture.h"
#include "tests/support/fixtures/sprite_object_priming.h"

namespace menustest {

constexpr std::int32_t ROPE = 901;  // climbs (action 5, reach 1)
constexpr std::int32_t CRATE = 902;  // no action
constexpr std::int32_t POND = 903;  // fishing (action 4, reach 3)
constexpr std::int32_t CART = 904;  // two cells wide

// The ids repeat the constants above by hand, because a raw string cannot use them; change both
// together.
inline const char* MENU_OBJECTS = R"([
  {"id": 901, "action": {"id": 5}},
  {"id": 902},
  {"id": 903, "action": {"id": 4}},
  {"id": 904, "size": [2, 1], "stands": [[0, 0], [1, 0]]}
])";

class MenusFixture : public testfixture::LocalPlayerFixture {
protected:
    using Value = engine::Value;
    using Vector2 = engine::Vector2;

    void SetUp() override {
        LocalPlayerFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-built scene.
        if (HasFatalFailure()) return;
        keys(false);
        game::CollisionService::get()->clear();
        actions = tree->add_autoload_new<game::Actions>("Actions");
        testfixture::prime_plain_objects(*scene->sprite_objects()->object_db(), MENU_OBJECTS);
        menu = scene->radial_menu();
        ASSERT_NE(menu, nullptr);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
    }
    // Objects as (id, dx, dy) from the spawn cell, on the ground floor.
    void place(const std::vector<std::int32_t>& offsets) {
        std::vector<std::int32_t> triples;
        // Takes whole triples only: {ROPE, 1, 0} becomes 901 at (SPAWN.x + 1, SPAWN.y), and one or
        // two leftover numbers are ignored.
        for (std::size_t i = 0; i + 2 < offsets.size(); i += 3)
            triples.insert(triples.end(), {offsets[i], SPAWN.x + offsets[i + 1], SPAWN.y + offsets[i + 2]});
        testfixture::place_objects(*scene->sprite_objects(), triples);
    }
    game::Monster* monster(std::int64_t id, Vector2i offset, int z = 0) {
        // EXPECT, because ASSERT cannot be used in a function that returns a value. A failed
        // update therefore still reaches the lookup, which gives null for an unknown id; the
        // registry keeps ownership of what is returned.
        EXPECT_TRUE(send_update({{"monsters", Value::array({{{"id", id}, {"monster_id", "wolf"}, {"position", at(SPAWN + offset, z)}}})}}));
        const auto found = registry()->monsters.find(id);
        return found == registry()->monsters.end() ? nullptr : found->second.get();
    }
    game::RemotePlayer* player(std::int64_t id, Vector2i offset, Value extra = Value::object(), int z = 0) {
        Value entry{{"id", id}, {"name", "P" + std::to_string(id)}, {"position", at(SPAWN + offset, z)}};
        entry.update(extra);
        EXPECT_TRUE(send_update({{"players", Value::array({entry})}}));
        const auto found = registry()->other_players.find(id);
        return found == registry()->other_players.end() ? nullptr : found->second.get();
    }
    [[nodiscard]] std::vector<std::string> offered() const {
        std::vector<std::string> names;
        for (const auto& option : menu->options()) names.push_back(option.action);
        return names;
    }
    void close_menu() {
        menu->hide_menu();
        step(0.25);
    }
    [[nodiscard]] static Vector2 centre_of(Vector2i offset) { return centre(SPAWN + offset); }
    // Calling back() on an empty log would be undefined, so a log without lines reads as an empty
    // string.
    [[nodiscard]] std::string last_line() const { return hud->game_log.empty() ? "" : hud->game_log.back(); }

    game::Actions* actions = nullptr;
    game::RadialMenu* menu = nullptr;
    game::HUD* hud = nullptr;
};

}  // namespace menustest
