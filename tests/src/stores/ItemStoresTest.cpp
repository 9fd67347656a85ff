// The inventory and depot stores: snapshots, deltas, signals and their order,
// the light poll, and how the stores follow the game socket's messages.

#include <vector>

#include "src/services/web_socket_service_new.h"
#include "src/stores/depot_state.h"
#include "src/stores/equipment_manager.h"
#include "tests/src/stores/items_test_kit.h"

namespace {

using engine::Value;
using game::DepotState;
using game::EquipmentManager;
using items_test::ItemsFixture;

// Signals from both stores are written into one list in the order they arrive. Comparing the whole
// list therefore checks the order across stores and also that nothing extra was sent.
class ItemStoresTest : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        // The definitions and the name have to exist before start_items(), since the stores fill
        // item names and light states from the catalog.
        write_def({{"id", "iron_sword"}, {"type", "weapon"}});
        write_def(torch_def());
        translate("ITEMS_IRON_SWORD", "Iron sword");
        socket = tree.add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        start_items();
        store = tree.add_autoload_new<EquipmentManager>("EquipmentManager");
        depot = tree.add_autoload_new<DepotState>("DepotState");
        store->equipment_changed.connect([this](int slot, const Value& item) {
            events.push_back("equipment " + std::to_string(slot) + (item.empty() ? " empty" : " item"));
        });
        store->inventory_changed.connect([this] { events.emplace_back("inventory"); });
        store->inventory_error.connect([this](const std::string& r) { events.push_back("error " + r); });
        depot->depot_changed.connect([this] { events.emplace_back("depot changed"); });
        depot->depot_opened.connect([this] { events.emplace_back("depot opened"); });
        depot->depot_error.connect([this](const std::string& r) { events.push_back("depot error " + r); });
        depot->depot_closed.connect([this](const std::string& r) { events.push_back("depot closed " + r); });
    }
    // The equipment_changed lines of a snapshot: every slot, in order.
    static std::vector<std::string> all_slots_empty_but(int filled) {
        std::vector<std::string> lines;
        for (int s = 0; s < EquipmentManager::EQUIP_SLOT_COUNT; ++s)
            lines.push_back("equipment " + std::to_string(s) + (s == filled ? " item" : " empty"));
        return lines;
    }
    static Value sword(int iid) { return {{"iid", iid}, {"def", "iron_sword"}}; }
    // The remaining time together with the active flag makes this a burning torch, the kind of
    // item that keeps the light poll running.
    static Value lit_torch(int iid, int remaining) {
        return {{"iid", iid}, {"def", "torch"}, {"remaining_ms", remaining}, {"active", true}};
    }
    // Hands the message straight to the socket's handler, so the stores receive it by their normal
    // route without a connection.
    void deliver(const std::string& type, Value payload) { socket->_handle_message(type, payload); }

    game::WebSocketServiceNew* socket = nullptr;
    EquipmentManager* store = nullptr;
    DepotState* depot = nullptr;
    std::vector<std::string> events;
};

TEST_F(ItemStoresTest, ASnapshotThenDeltasGiveTheExpectedSlots) {
    // In a snapshot, tabs and slots are object keys written as strings, while deltas further down
    // use arrays of entries with numeric tab and slot.
    deliver("player_spawned",
            {{"player",
              {{"inventory",
                {{"equipment", {{"3", sword(1)}}},
                 {"inv", {{"0", {{"0", {{"iid", 2}, {"def", "iron_sword"}, {"count", 4}, {"socketed", {"x", ""}}}}}},
                          {"2", Value::object()}}},
                 {"capacities", {18}}}}}}});
    // A snapshot sets all four capacities, and those it leaves out become 0. A tab sent as an
    // empty object is still kept as a tab.
    EXPECT_EQ(store->capacities, (std::array<int, 4>{18, 0, 0, 0}));
    EXPECT_EQ(store->inv.size(), 2u);
    EXPECT_TRUE(store->inv.at(2).empty());
    const Value& held = store->get_inv_item(0, 0);
    // The stored item is filled out compared with what was sent: default quality and socket count,
    // the translated name and the icon path are added, and the empty socket entry is dropped.
    EXPECT_EQ(held, (Value{{"iid", 2},
                           {"def", "iron_sword"},
                           {"count", 4},
                           {"quality", "common"},
                           {"sockets", 0},
                           {"socketed", {"x"}},
                           {"name", "Iron sword"},
                           {"icon_path", "assets/items/iron_sword.png"}}));
    // A snapshot announces the inventory first and then every equipment slot, also those that are
    // empty, so a listener can redraw everything from the signals.
    std::vector<std::string> expected = {"inventory"};
    for (const std::string& line : all_slots_empty_but(3)) expected.push_back(line);
    EXPECT_EQ(events, expected);
    EXPECT_EQ(store->get_all_equipped()[3]["iid"], 1);

    events.clear();
    // An entry without an item empties its slot. This delta clears equipment slot 3 and backpack
    // slot 0 of tab 0, and fills one slot in each place.
    deliver("inventory_update", {{"equipment", Value::array({{{"slot", 3}}, {{"slot", 4}, {"item", sword(7)}}})},
                                 {"inv", Value::array({{{"tab", 1}, {"slot", 5}, {"item", sword(8)}},
                                                       {{"tab", 0}, {"slot", 0}}})},
                                 {"capacities", {10, 12}},
                                 {"error", "inventory_full"}});
    // The inventory is announced once however many entries changed, then only the touched
    // equipment slots. The error comes last, when the stores already hold the new state.
    EXPECT_EQ(events, (std::vector<std::string>{"inventory", "equipment 3 empty", "equipment 4 item",
                                                "error inventory_full"}));
    EXPECT_TRUE(store->get_equipped_item(3).empty());
    EXPECT_EQ(store->get_inv_item(1, 5)["iid"], 8);
    EXPECT_TRUE(store->get_inv_item(0, 0).empty());
    EXPECT_EQ(store->capacities, (std::array<int, 4>{10, 12, 0, 0}));

    events.clear();
    // Unlike a snapshot, a delta replaces just the capacities it lists: {18} changes tab 0, and
    // tab 1 keeps its 12.
    deliver("inventory_update", {{"capacities", {18}}});
    EXPECT_EQ(store->capacities, (std::array<int, 4>{18, 12, 0, 0}));
    deliver("inventory_update", {{"inv", Value::array({{{"tab", 3}, {"slot", 19}}})}});  // a never-filled tab
    deliver("inventory_update", {{"gold", 5}});
    deliver("inventory_update", {{"equipment", Value::array({{{"slot", 13}, {"item", sword(9)}}, {{"item", sword(9)}}})}});
    // The four deltas since the list was cleared give two inventory signals and no equipment
    // signal: slot 13 is past the last slot, 12, and an entry without a slot is dropped, not read
    // as slot 0.
    EXPECT_EQ(events, (std::vector<std::string>{"inventory", "inventory"}));
}

TEST_F(ItemStoresTest, InventoryChangesWithoutAValidTabAndSlotAreSkipped) {
    store->apply_inventory_snapshot({{"inv", {{"0", {{"0", sword(1)}}}}}});
    events.clear();
    // Each entry fails in one way: no tab, no slot, tab 4 past the last tab 3, slot 20 past the
    // last slot 19, a negative tab, and a tab that is no number. Each is sent in a delta of its
    // own, so a good neighbour cannot hide a wrong signal.
    for (const Value& entry : {Value{{"slot", 2}, {"item", sword(5)}}, Value{{"tab", 0}, {"item", sword(5)}},
                               Value{{"tab", 4}, {"slot", 0}}, Value{{"tab", 0}, {"slot", 20}, {"item", sword(5)}},
                               Value{{"tab", -1}, {"slot", 0}}, Value{{"tab", "x"}, {"slot", 0}}})
        store->apply_inventory_delta({{"inv", Value::array({entry})}});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(store->get_inv_item(0, 0)["iid"], 1);  // never overwritten as tab 0 slot 0
    EXPECT_EQ(store->inv.size(), 1u);
    // Six skipped entries leave a single warning, so repeated bad messages do not fill the log.
    EXPECT_EQ(warnings_with("inventory_entry_skipped"), 1);
    // A tab written as a numeric string and a slot written as a whole float are both accepted.
    store->apply_inventory_delta({{"inv", Value::array({{{"tab", "1"}, {"slot", 2.0}, {"item", sword(6)}}})}});
    EXPECT_EQ(store->get_inv_item(1, 2)["iid"], 6);
}

TEST_F(ItemStoresTest, ASpawnAlwaysReplacesTheStoreButALoneEmptySnapshotIsIgnored) {
    store->apply_inventory_snapshot({{"equipment", {{"0", sword(1)}, {"12", sword(2)}}}});
    EXPECT_EQ(store->get_equipped_item(12)["iid"], 2);
    // An empty snapshot that arrives outside a spawn leaves the two worn items in place.
    store->apply_inventory_snapshot(Value::object());
    EXPECT_EQ(store->equipment.size(), 2u);
    // A spawn without any inventory still clears the store, so the previous character's items do
    // not carry over. Capacities return to the defaults here, not to zeros.
    deliver("player_spawned", {{"player", {{"name", "Next"}}}});
    EXPECT_TRUE(store->equipment.empty());
    EXPECT_TRUE(store->inv.empty());
    EXPECT_EQ(store->capacities, EquipmentManager::DEFAULT_CAPACITIES);
}

TEST_F(ItemStoresTest, LocalChangesLookupsAndClearing) {
    store->apply_inventory_snapshot(
        {{"inv", {{"0", {{"0", sword(1)}, {"1", sword(2)}, {"2", sword(3)}, {"3", sword(4)}, {"4", sword(5)},
                         {"5", sword(6)}, {"6", sword(7)}, {"7", sword(8)}, {"8", sword(9)}, {"9", sword(10)}}}}},
         {"capacities", {10, 4, 0, 0}}});
    // Slots 0 to 9 fill the whole capacity of tab 0, so the search moves on to the first slot of
    // tab 1.
    EXPECT_EQ(store->first_free_slot(), (Value{{"loc", "inv"}, {"tab", 1}, {"slot", 0}}));
    // With tab 1 reduced to 0, no tab has room, and the answer is an empty value instead of a
    // location.
    store->apply_inventory_delta({{"capacities", {10, 0}}});
    EXPECT_TRUE(store->first_free_slot().empty());
    // A tab index outside 0 to 3 gives capacity 0 and does not read outside the four-entry array.
    EXPECT_EQ(store->tab_capacity(4), 0);
    EXPECT_EQ(store->tab_capacity(-1), 0);
    store->apply_inventory_delta({{"capacities", {500, -3}}});  // a tab never has more slots than its grid
    // Both ends are limited: 500 becomes 20, and -3 becomes 0.
    EXPECT_EQ(store->capacities, (std::array<int, 4>{20, 0, 0, 0}));

    events.clear();
    // An invalid slot is logged as an error and sends no signal, as the event list below shows.
    store->equip_item(13, sword(1));
    EXPECT_TRUE(capture.contains(engine::MessageChannel::ERROR, "equipment_slot_invalid slot=13"));
    // Equipping locally does not require an instance id or a known definition; any filled value is
    // announced as an item.
    store->equip_item(2, {{"anything", 1}});
    store->unequip_item(2);
    EXPECT_EQ(events, (std::vector<std::string>{"equipment 2 item", "equipment 2 empty"}));
    events.clear();
    // Despite its name, this empties the backpack as well, and it announces the change just as a
    // snapshot does.
    store->clear_all_equipment();
    std::vector<std::string> expected = {"inventory"};
    for (const std::string& line : all_slots_empty_but(-1)) expected.push_back(line);
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(store->inv.empty());
}

TEST_F(ItemStoresTest, TheLightPollAnnouncesStateChangesTwiceASecondAndStopsWithoutTimedItems) {
    EXPECT_FALSE(store->is_light_poll_on());
    // 10800 ms left is "low". The steps below let the torch cross into "dying", which it reaches
    // somewhere between 10200 and 9700 ms.
    store->apply_inventory_delta({{"equipment", Value::array({{{"slot", 9}, {"item", lit_torch(1, 10800)}}})}});
    const Value& worn = store->get_equipped_item(9);
    EXPECT_EQ(worn["light_state"], "low");
    EXPECT_EQ(worn["active"], true);
    // The time of arrival is stored with the item, because the remaining time sent by the server
    // is only right for that moment.
    EXPECT_GT(worn["received_msec"].get<std::int64_t>(), 0);
    EXPECT_TRUE(store->is_light_poll_on());
    events.clear();
    // The clock and the tree are moved separately: the clock ages the torch and the step drives
    // the poll timer. The clock goes first so that a poll during the step sees the new time. After
    // 0.4 s no poll is due yet.
    engine::Clock::advance_seconds(0.4);
    tree.step(0.4);
    EXPECT_TRUE(events.empty());
    engine::Clock::advance_seconds(0.2);
    tree.step(0.2);  // first poll: still low
    EXPECT_TRUE(events.empty());
    // In total 1.1 s have passed, leaving 10800 - 1100 = 9700 ms. The second poll finds the state
    // changed and announces that one slot.
    engine::Clock::advance_seconds(0.5);
    tree.step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"equipment 9 item"}));
    EXPECT_EQ(store->get_equipped_item(9)["light_state"], "dying");

    // The same torch in the backpack announces the inventory instead.
    store->apply_inventory_delta({{"equipment", Value::array({{{"slot", 9}}})},
                                  {"inv", Value::array({{{"tab", 0}, {"slot", 0}, {"item", lit_torch(1, 10400)}}})}});
    events.clear();
    // This leaves 10400 - 1000 = 9400 ms, so the next poll finds the torch dying. The signal is
    // the plain inventory one, without a slot.
    engine::Clock::advance_seconds(1.0);
    tree.step(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"inventory"}));

    store->apply_inventory_delta({{"inv", Value::array({{{"tab", 0}, {"slot", 0}}})}});
    // One more step gives the poll the chance to find no timed item left, after which it must be
    // off.
    tree.step(0.6);
    EXPECT_FALSE(store->is_light_poll_on());
    store->apply_inventory_delta({{"inv", Value::array({{{"tab", 0}, {"slot", 1}, {"item", lit_torch(2, 900)}}})}});
    // A new timed item switches the poll on as it arrives, with no step in between.
    EXPECT_TRUE(store->is_light_poll_on());
}

TEST_F(ItemStoresTest, TheDepotOpensUpdatesAndCloses) {
    // An error sent while the depot is closed is reported but does not open it.
    deliver("depot_update", {{"error", "too_far"}});
    EXPECT_EQ(events, (std::vector<std::string>{"depot error too_far"}));
    EXPECT_FALSE(depot->is_open);

    events.clear();
    // This one message carries contents and an error. It opens the depot, and the error follows
    // last, when listeners can already read the tabs.
    deliver("depot_update", {{"tabs", {{"0", {{"3", sword(1)}, {"57", lit_torch(2, 5000)}}}}},
                             {"slots", 0},
                             {"cols", -5},
                             {"overflow", 2},
                             {"error", "partly"}});
    EXPECT_EQ(events, (std::vector<std::string>{"depot changed", "depot opened", "depot error partly"}));
    EXPECT_TRUE(depot->is_open);
    // Slot and column counts below 1 are raised to 1, so a layout that divides by them has no zero
    // to meet. The item in slot 57 is kept all the same.
    EXPECT_EQ(depot->slots, 1);
    EXPECT_EQ(depot->cols, 1);
    EXPECT_EQ(depot->overflow, 2);
    // The last used slot is the highest filled index, 57 out of 3 and 57, not the number of items.
    // A tab without items gives -1.
    EXPECT_EQ(depot->last_used_slot(0), 57);
    EXPECT_EQ(depot->last_used_slot(1), -1);
    const Value& torch = depot->get_item(0, 57);
    // A stored torch does not burn: it was sent as active but is held as inactive, without a light
    // state, and its 5000 ms stay as they were. The catalog is told the same state, so lookups by
    // instance id agree with the depot.
    EXPECT_EQ(torch["active"], false);
    EXPECT_FALSE(torch.contains("light_state"));
    EXPECT_EQ(torch["remaining_ms"], 5000);
    EXPECT_EQ(items->run_state_of(2)["remaining_ms"], 5000);

    events.clear();
    deliver("depot_update", {{"tabs", {{"1", {{"0", sword(3)}}}}}});
    // The depot is already open, so only the change is announced.
    EXPECT_EQ(events, (std::vector<std::string>{"depot changed"}));
    // Counts missing from an update fall back to the defaults of 100 and 10; they are not carried
    // over from the update before.
    EXPECT_EQ(depot->slots, 100);
    EXPECT_EQ(depot->cols, 10);

    // A refusal while open leaves the tabs as they are.
    events.clear();
    deliver("depot_update", {{"error", "depot_full"}, {"tabs", Value::object()}});
    EXPECT_EQ(events, (std::vector<std::string>{"depot error depot_full"}));
    EXPECT_EQ(depot->get_item(1, 0)["iid"], 3);

    events.clear();
    deliver("depot_closed", {{"reason", "walked_away"}});
    // A second close finds the depot already closed and sends nothing, so just the first reason is
    // reported.
    deliver("depot_closed", {{"reason", "again"}});
    EXPECT_EQ(events, (std::vector<std::string>{"depot closed walked_away"}));
    EXPECT_TRUE(depot->tabs.empty());
    EXPECT_EQ(depot->overflow, 0);
}

TEST_F(ItemStoresTest, TheDepotClosesQuietlyWhenTheSessionEnds) {
    // Each round opens the depot, ends the session in another way and opens it again, so all three
    // endings must leave the same clean state.
    for (const char* ending : {"spawn", "loss", "reset"}) {
        depot->apply_snapshot({{"tabs", {{"0", {{"3", sword(1)}}}}}});
        // The signals of the opening are dropped here, so the list below holds just what the
        // ending sent.
        events.clear();
        if (std::string(ending) == "spawn") deliver("player_spawned", {{"player", Value::object()}});
        else if (std::string(ending) == "loss") socket->connection_lost.emit();
        else depot->reset_session();
        EXPECT_FALSE(depot->is_open) << ending;
        EXPECT_TRUE(depot->tabs.empty()) << ending;
        // Closing must also drop the run state that the catalog kept for the stored item.
        EXPECT_TRUE(items->run_state_of(1).empty()) << ending;
        // rfind with position 0 tests whether the text starts with "depot". Other signals are
        // allowed, because a spawn also makes the inventory store announce itself.
        for (const std::string& e : events) EXPECT_TRUE(e.rfind("depot", 0) != 0) << ending << ": " << e;
        events.clear();
        depot->apply_snapshot({{"tabs", {{"0", {{"3", sword(1)}}}}}});
        // The opened signal arrives again, which shows that the depot did not keep thinking it was
        // open.
        EXPECT_EQ(events, (std::vector<std::string>{"depot changed", "depot opened"})) << ending;
    }
}

}  // namespace
