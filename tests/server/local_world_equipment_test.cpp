// The doll in the local world through a real socket: equipping from the backpack (to a
// named slot and to the slot the world picks), the two-handed lock, upgrades set into
// worn items, unequipping, the doll kept in the store and sent with the next spawn, and
// the gold and carried weight in the statistics.

#include <cmath>
#include <fstream>

#include "tests/server/local_world_fixture.h"

namespace {

using namespace worldtest;

Value inv(int slot) { return {{"loc", "inv"}, {"tab", 0}, {"slot", slot}}; }
Value equip(int slot) { return {{"loc", "equip"}, {"tab", 0}, {"slot", slot}}; }

// The starter backpack past the potions, the torch and the five caps.
constexpr int AXE = 7, SWORD = 8, SHIELD = 9, SHARDS = 10, ARROWS = 11;

class LocalWorldEquipment : public LocalWorldTest {
protected:
    void SetUp() override {
        LocalWorldTest::SetUp();
        if (HasFatalFailure()) return;
        player = bot();
        ASSERT_TRUE(player->sign_in("wearer", "long enough 1", true));
        id = player->create_character("Wearer");
        ASSERT_NE(id, 0);
        ASSERT_TRUE(player->connect());
        spawn = player->enter(id).value_or(Value());
        ASSERT_TRUE(spawn.is_object());
        const std::optional<Value> stats = player->wait_for("player_stats_update");
        ASSERT_TRUE(stats);
        entry_stats = val::get_object(*stats, "stats");
    }
    std::optional<Value> ask(const std::string& type, const Value& data) {
        if (!player->send(type, data)) return std::nullopt;
        return player->wait_for("inventory_update");
    }
    // Doll slot -> the item of an update's "equipment" entry (null for an emptied slot).
    static std::map<std::int64_t, Value> worn(const Value& update) {
        std::map<std::int64_t, Value> out;
        for (const Value& entry : val::get_array(update, "equipment")) out[val::get_int(entry, "slot")] = val::get(entry, "item");
        return out;
    }

    std::unique_ptr<WorldBot> player;
    std::int64_t id = 0;
    Value spawn;
    Value entry_stats;
};

TEST_F(LocalWorldEquipment, MovesToAndFromTheDollFollowTheItemTypeAndTheTwoHandedLock) {
    struct Step {
        const char* what;
        const char* request;
        Value data;
        std::string error;                             // "" when the move goes through
        std::map<std::int64_t, std::string> doll;       // the update's equipment slots -> def ("" emptied)
    };
    const Step steps[] = {
        {"the sword into the main hand", "inventory_move", {{"from", inv(SWORD)}, {"to", equip(3)}}, "", {{3, "iron_sword"}}},
        {"the shield into the off hand", "inventory_move", {{"from", inv(SHIELD)}, {"to", equip(5)}}, "", {{5, "oak_shield"}}},
        {"a potion fits no slot", "inventory_move", {{"from", inv(0)}, {"to", equip(3)}}, "type_mismatch", {}},
        {"the axe where the world picks: main hand, the shield leaves the off hand", "inventory_move",
         {{"from", inv(AXE)}, {"to", equip(-1)}}, "", {{3, "war_axe"}, {5, ""}}},
        {"the shield back (now in the first free slot, the sword's) while the axe is held", "inventory_move",
         {{"from", inv(SWORD)}, {"to", equip(5)}},
         "slot_locked", {}},
        {"a ruby into the axe", "socket_item", {{"source", inv(SHARDS)}, {"target", equip(3)}}, "", {{3, "war_axe"}}},
        {"a ruby into an empty slot", "socket_item", {{"source", inv(SHARDS)}, {"target", equip(4)}},
         "invalid_socket_target", {}},
        {"the arrows are no upgrade", "socket_item", {{"source", inv(ARROWS)}, {"target", equip(3)}},
         "invalid_socket_source", {}},
        {"the axe onto itself", "inventory_move", {{"from", equip(3)}, {"to", equip(3)}}, "", {{3, "war_axe"}}},
        {"the axe into the ammunition slot", "inventory_move", {{"from", equip(3)}, {"to", equip(8)}}, "type_mismatch", {}},
        {"the arrows, whole stack", "inventory_move", {{"from", inv(ARROWS)}, {"to", equip(8)}}, "", {{8, "hunting_arrows"}}},
        {"from an empty doll slot", "inventory_move", {{"from", equip(0)}, {"to", inv(15)}}, "not_found", {}},
        {"out of the doll's range", "inventory_move", {{"from", inv(0)}, {"to", equip(13)}}, "invalid_move", {}},
    };
    for (const Step& step : steps) {
        const std::optional<Value> update = ask(step.request, step.data);
        ASSERT_TRUE(update) << step.what;
        EXPECT_EQ(val::get_string(*update, "error"), step.error) << step.what;
        std::map<std::int64_t, std::string> doll;
        for (const auto& [slot, item] : worn(*update)) doll[slot] = val::get_string(item, "def");
        EXPECT_EQ(doll, step.doll) << step.what;
    }
    // The upgrade shows in the worn axe, and one ruby of two left the backpack.
    std::map<std::int64_t, std::string> stored_doll;
    for (const lw::EquipmentRow& row : world->database().equipment(id)) {
        stored_doll[row.slot] = row.def;
        if (row.slot == 3) {
            EXPECT_EQ(row.socketed, std::vector<std::string>{"ruby_shard"});
        }
    }
    EXPECT_EQ(stored_doll, (std::map<std::int64_t, std::string>{{3, "war_axe"}, {8, "hunting_arrows"}}));
    for (const lw::ItemRow& row : world->database().inventory(id))
        if (row.slot == SHARDS) {
            EXPECT_EQ(row.count, 1);
        }

    // Unequipped into a free backpack slot; the shield, which fits no main hand, cannot trade places with the axe.
    std::optional<Value> update = ask("inventory_move", {{"from", equip(3)}, {"to", inv(SWORD)}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "type_mismatch");
    update = ask("inventory_move", {{"from", equip(3)}, {"to", inv(15)}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "");
    ASSERT_EQ(val::get_array(*update, "inv").size(), 1u);
    const Value& axe = val::get(val::get_array(*update, "inv")[0], "item");
    EXPECT_EQ(val::get_string(axe, "def"), "war_axe");
    EXPECT_EQ(val::get(axe, "socketed"), Value::array({"ruby_shard"}));
    EXPECT_TRUE(worn(*update).at(3).is_null()) << "the main hand is empty again";
}

TEST_F(LocalWorldEquipment, TheDollIsStoredAndSentWithTheNextSpawn) {
    EXPECT_TRUE(val::get_object(val::get_object(val::get_object(spawn, "player"), "inventory"), "equipment").empty());
    ASSERT_TRUE(ask("inventory_move", {{"from", inv(SWORD)}, {"to", equip(-1)}}));
    ASSERT_TRUE(ask("inventory_move", {{"from", inv(1)}, {"to", equip(-1)}}));  // the torch
    player.reset();
    ASSERT_TRUE(pump_until([&] { return world->players_in_world() == 0; }));
    // A fresh world over the same store reads the doll back.
    world.reset();
    world = std::make_unique<lw::LocalWorld>(world_options(dir / "local-world.db"));
    ASSERT_EQ(world->start(), std::nullopt);
    player = bot();
    ASSERT_TRUE(player->sign_in("wearer", "long enough 1", false));
    ASSERT_TRUE(player->connect());
    const std::optional<Value> again = player->enter(id);
    ASSERT_TRUE(again);
    const Value& doll = val::get_object(val::get_object(val::get_object(*again, "player"), "inventory"), "equipment");
    EXPECT_EQ(val::get_string(val::get_object(doll, "3"), "def"), "iron_sword");
    EXPECT_EQ(val::get_string(val::get_object(doll, "11"), "def"), "torch");
    EXPECT_EQ(doll.size(), 2u);
}

// What the packaged catalog says one of the item weighs.
double weight_of(const std::string& def) {
    std::ifstream in(std::filesystem::path(SOURCE_ROOT) / "data/items" / (def + ".json"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return val::get_float(val::parse(text), "weight");
}

TEST_F(LocalWorldEquipment, TheStatisticsCarryGoldWeightAndCapacity) {
    EXPECT_EQ(val::get_int(entry_stats, "gold", -1), 500);
    EXPECT_EQ(val::get_int(entry_stats, "carry_capacity", -1), 400);
    double carried = 0.0;
    for (const auto& [def, count] : std::vector<std::pair<std::string, int>>{
             {"health_potion", 3}, {"torch", 1}, {"leather_cap", 5}, {"war_axe", 1}, {"iron_sword", 1},
             {"oak_shield", 1}, {"ruby_shard", 2}, {"hunting_arrows", 50}})
        carried += weight_of(def) * count;
    EXPECT_EQ(val::get_int(entry_stats, "current_weight", -1), std::llround(carried));
    // Worn items still weigh; the dropped potions no longer do.
    ASSERT_TRUE(ask("inventory_move", {{"from", inv(AXE)}, {"to", equip(3)}}));
    const lw::Cell own = cell_of(val::get_object(spawn, "position"));
    ASSERT_TRUE(player->send("drop_item", {{"from", inv(0)}, {"x", own.x}, {"y", own.y}}));
    const std::optional<Value> update = player->wait_for("inventory_update");
    ASSERT_TRUE(update);
    ASSERT_EQ(val::get_string(*update, "error"), "");
    const std::optional<Value> stats = player->wait_for("player_stats_update");
    ASSERT_TRUE(stats);
    EXPECT_EQ(val::get_int(val::get_object(*stats, "stats"), "current_weight", -1),
              std::llround(carried - 3 * weight_of("health_potion")));
}

}  // namespace
