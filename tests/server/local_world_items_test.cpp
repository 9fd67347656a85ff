// The backpack's requests against the local world through a real socket: moves inside
// the backpack (a part into an empty slot, a merge back, a swap), refusals with their
// reasons, a drop that leaves the backpack and lies on the cell as a ground pile, a
// pickup that brings it back, and the inspect answer. The store is read after each answer.

#include <algorithm>

#include "tests/server/local_world_fixture.h"

namespace {

using namespace worldtest;

class LocalWorldItems : public LocalWorldTest {
protected:
    void SetUp() override {
        LocalWorldTest::SetUp();
        if (HasFatalFailure()) return;
        player = bot();
        ASSERT_TRUE(player->sign_in("carrier", "long enough 1", true));
        id = player->create_character("Carrier");
        ASSERT_NE(id, 0);
        ASSERT_TRUE(player->connect());
        const std::optional<Value> spawn = player->enter(id);
        ASSERT_TRUE(spawn);
        own = cell_of(val::get_object(*spawn, "position"));
        ASSERT_TRUE(player->wait_for("aoi_update"));
    }
    // The answer to one request.
    std::optional<Value> ask(const std::string& type, const Value& data, const std::string& answer = "inventory_update") {
        if (!player->send(type, data)) return std::nullopt;
        return player->wait_for(answer);
    }
    // Slot -> (def, count) of the stored backpack.
    [[nodiscard]] std::map<std::int64_t, std::pair<std::string, std::int64_t>> stored() {
        std::map<std::int64_t, std::pair<std::string, std::int64_t>> out;
        for (const lw::ItemRow& row : world->database().inventory(id)) out[row.slot] = {row.def, row.count};
        return out;
    }
    // A walkable cell beside the character.
    [[nodiscard]] lw::Cell beside() const {
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}})
            if (const lw::Cell c{own.x + dx, own.y + dy, own.z}; world->map().walkable(c)) return c;
        return own;
    }
    // The ground pile the world shows on a cell, or an empty record.
    std::optional<Value> pile_on(lw::Cell cell) {
        std::optional<Value> found;
        player->wait_for("aoi_update", 3000, [&](const Value& update) {
            for (const Value& item : val::get_array(update, "items"))
                if (cell_of(val::get_object(item, "position")) == cell) found = item;
            return found.has_value();
        });
        return found;
    }
    static Value inv(int slot) { return {{"loc", "inv"}, {"tab", 0}, {"slot", slot}}; }

    std::unique_ptr<WorldBot> player;
    std::int64_t id = 0;
    lw::Cell own;
};

using Bag = std::map<std::int64_t, std::pair<std::string, std::int64_t>>;

// The starter items past the potions and the torch: five caps in slots 2 to 6, which no request here touches.
Bag with_caps(Bag bag) {
    for (std::int64_t slot = 2; slot <= 6; ++slot) bag[slot] = {"leather_cap", 1};
    return bag;
}

TEST_F(LocalWorldItems, MovesChangeTheStoredBackpackAndRefusalsChangeNothing) {
    ASSERT_EQ(stored(), with_caps(Bag{{0, {"health_potion", 3}}, {1, {"torch", 1}}})) << "the starter items";
    // Two of the three potions into an empty slot: both slots in the answer, the part with an instance id of its own.
    std::optional<Value> update = ask("inventory_move", {{"from", inv(0)}, {"to", inv(9)}, {"quantity", 2}});
    ASSERT_TRUE(update);
    const Value& changes = val::get_array(*update, "inv");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(val::get_int(changes[0]["item"], "count"), 1);
    EXPECT_EQ(val::get_int(changes[1]["item"], "count"), 2);
    EXPECT_NE(val::get_int(changes[0]["item"], "iid"), val::get_int(changes[1]["item"], "iid"));
    EXPECT_EQ(stored(), with_caps(Bag{{0, {"health_potion", 1}}, {1, {"torch", 1}}, {9, {"health_potion", 2}}}));
    // Back onto the equal stack: merged; then the potions swap with the torch.
    ASSERT_TRUE(ask("inventory_move", {{"from", inv(9)}, {"to", inv(0)}}));
    EXPECT_EQ(stored(), with_caps(Bag{{0, {"health_potion", 3}}, {1, {"torch", 1}}}));
    ASSERT_TRUE(ask("inventory_move", {{"from", inv(0)}, {"to", inv(1)}}));
    EXPECT_EQ(stored(), with_caps(Bag{{0, {"torch", 1}}, {1, {"health_potion", 3}}}));

    // Refusals carry their reason and touch nothing.
    const std::vector<std::pair<Value, std::string>> refused = {
        {{{"from", inv(7)}, {"to", inv(8)}}, "not_found"},
        {{{"from", inv(1)}, {"to", inv(1)}}, "invalid_move"},
        {{{"from", inv(1)}, {"to", {{"loc", "equip"}, {"tab", 0}, {"slot", 3}}}}, "invalid_move"},
        {{{"from", {{"loc", "depot"}, {"tab", 0}, {"slot", 0}}}, {"to", inv(4)}}, "depot_closed"},
        {{{"from", inv(1)}, {"to", inv(40)}}, "invalid_move"},
        {{{"from", inv(1)}, {"to", inv(4)}, {"quantity", -2}}, "invalid_move"},
    };
    for (const auto& [request, reason] : refused) {
        update = ask("inventory_move", request);
        ASSERT_TRUE(update) << request.dump();
        EXPECT_EQ(val::get_string(*update, "error"), reason) << request.dump();
    }
    EXPECT_EQ(stored(), with_caps(Bag{{0, {"torch", 1}}, {1, {"health_potion", 3}}}));
}

TEST_F(LocalWorldItems, ADropLeavesTheBackpackAndLiesOnTheCellUntilPickedUp) {
    const lw::Cell cell = beside();
    ASSERT_NE(cell, own);
    // Too far, or nothing there: refused, nothing changes.
    std::optional<Value> update = ask("drop_item", {{"from", inv(0)}, {"x", own.x + 30}, {"y", own.y}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "too_far");
    // A cell at the edge of the coordinates is far, not a wrapped difference.
    update = ask("drop_item", {{"from", inv(0)}, {"x", INT32_MIN}, {"y", own.y}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "too_far");
    update = ask("drop_item", {{"from", inv(9)}, {"x", cell.x}, {"y", cell.y}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "not_found");
    EXPECT_EQ(stored(), with_caps(Bag{{0, {"health_potion", 3}}, {1, {"torch", 1}}}));

    // One potion of three onto the cell beside: the stack shrinks and the pile shows there.
    update = ask("drop_item", {{"from", inv(0)}, {"x", cell.x}, {"y", cell.y}, {"quantity", 1}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "");
    EXPECT_EQ(stored(), with_caps(Bag{{0, {"health_potion", 2}}, {1, {"torch", 1}}}));
    const std::optional<Value> pile = pile_on(cell);
    ASSERT_TRUE(pile);
    EXPECT_EQ(val::get_string(*pile, "item_def_id"), "health_potion");
    EXPECT_EQ(val::get_int(*pile, "quantity"), 1);

    // A Look at the pile in view answers its kind and count.
    const std::optional<Value> look = ask("inspect_item", {{"item_id", val::get_int(*pile, "id")}, {"purpose", "look"}},
                                          "item_info");
    ASSERT_TRUE(look);
    EXPECT_EQ(val::get_string(*look, "def"), "health_potion");
    EXPECT_EQ(val::get_int(*look, "count"), 1);
    EXPECT_EQ(val::get_string(*look, "purpose"), "look");

    // Picked up into the slot asked for: back in the backpack and in the store.
    update = ask("pickup_item", {{"item_id", val::get_int(*pile, "id")}, {"to", inv(12)}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "");
    EXPECT_EQ(stored(), with_caps(Bag{{0, {"health_potion", 2}}, {1, {"torch", 1}}, {12, {"health_potion", 1}}}));
    // Gone from the ground: a second pickup finds nothing.
    EXPECT_TRUE(ask("pickup_item", {{"item_id", val::get_int(*pile, "id")}}, "error"));

    // The whole torch: its slot empties.
    ASSERT_TRUE(ask("drop_item", {{"from", inv(1)}, {"x", cell.x}, {"y", cell.y}}));
    EXPECT_EQ(stored(), with_caps(Bag{{0, {"health_potion", 2}}, {12, {"health_potion", 1}}}));
}

// A pile beside the character is thrown to a cell in reach and lies there as a new pile;
// a far or blocked cell, or a pile out of reach, is refused with its reason.
TEST_F(LocalWorldItems, AGroundPileIsMovedWithinReachOntoAFreeCell) {
    const lw::Cell cell = beside();
    ASSERT_NE(cell, own);
    ASSERT_TRUE(ask("drop_item", {{"from", inv(1)}, {"x", cell.x}, {"y", cell.y}}));
    const std::optional<Value> pile = pile_on(cell);
    ASSERT_TRUE(pile);
    const std::int64_t pile_id = val::get_int(*pile, "id");
    std::optional<lw::Cell> target;
    for (int d = 2; d <= 4 && !target; ++d)
        for (const lw::Cell c : {lw::Cell{own.x + d, own.y, own.z}, lw::Cell{own.x - d, own.y, own.z},
                                 lw::Cell{own.x, own.y + d, own.z}, lw::Cell{own.x, own.y - d, own.z}})
            if (!target && world->map().walkable(c)) target = c;
    ASSERT_TRUE(target);
    std::optional<Value> update =
        ask("move_ground_item", {{"item_id", pile_id}, {"x", own.x + 40}, {"y", own.y}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "too_far");
    update = ask("move_ground_item", {{"item_id", 999999}, {"x", target->x}, {"y", target->y}});
    ASSERT_TRUE(update);
    EXPECT_EQ(val::get_string(*update, "error"), "not_found");
    ASSERT_TRUE(player->send("move_ground_item", {{"item_id", pile_id}, {"x", target->x}, {"y", target->y}}));
    const std::optional<Value> moved = pile_on(*target);
    ASSERT_TRUE(moved);
    EXPECT_EQ(val::get_string(*moved, "item_def_id"), "torch");
    EXPECT_NE(val::get_int(*moved, "id"), pile_id) << "a new pile: every viewer hears the old one go";
}

TEST_F(LocalWorldItems, AnInspectOfABackpackItemAnswersItsDetails) {
    const std::optional<Value> info =
        ask("inspect_item", {{"loc", inv(0)}, {"purpose", "tooltip"}}, "item_info");
    ASSERT_TRUE(info);
    EXPECT_EQ(val::get_string(*info, "def"), "health_potion");
    EXPECT_EQ(val::get_int(*info, "count"), 3);
    EXPECT_NE(val::get_int(*info, "iid"), 0);
    EXPECT_EQ(val::get_string(*info, "purpose"), "tooltip");
}

}  // namespace
