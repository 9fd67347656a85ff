// The depot window: which slots the grid shows and in what order (a table of
// stores), and the window in the real game scene against the stand-in world,
// which records what the client sent: opening, tabs and the guild stash, drops,
// the close order, the pooled grid and the end of a session.

#include <map>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/stores/depot_state.h"
#include "src/stores/guild_state.h"
#include "src/stores/items_db.h"
#include "src/ui/handlers/depot_slot_handler.h"
#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/depot_entries.h"
#include "src/ui/overlays/depot_panel.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::DepotEntries;
using game::DepotPanel;

// An item stack in the form the stores receive. An iid of 0 stands for tests that don't care which
// piece it is.
Value item(const std::string& def, std::int64_t count = 1, std::int64_t iid = 0) {
    return {{"def", def}, {"count", count}, {"iid", iid}};
}

// A store of `slots` in `cols` with the items at their slots.
std::vector<int> shown(std::int64_t slots, std::int64_t cols, const std::map<int, Value>& items,
                       const std::string& search = "", int mode = DepotEntries::SLOT) {
    DepotEntries::Source source;
    source.slots = slots;
    source.cols = cols;
    // std::map keeps its keys in order, so the last key is the highest occupied slot; -1 says that
    // the store is empty.
    source.last = items.empty() ? -1 : items.rbegin()->first;
    source.item_at = [&items](int slot) -> const Value& {
        // item_at returns a reference, so the empty value for a free slot has to outlive the call.
        // A local object would leave the caller with a dangling reference.
        static const Value none = Value::object();
        const auto it = items.find(slot);
        return it == items.end() ? none : it->second;
    };
    // Names by definition; the type group is the definition's first letter (a 0, b 1, ...).
    const std::map<std::string, std::string> names{{"axe", "Axe"}, {"bow", "bow"}, {"cap", "Cap"}, {"dagger", "Axe"}};
    // names.at() throws for a definition it doesn't know, the empty one included, so a sort that
    // asked for the name of a free slot would fail the test at once. The type function does accept
    // an empty definition and puts it in group 9, behind the letters used here.
    const DepotEntries::Catalog catalog{
        [names](std::string_view def) { return names.at(std::string(def)); },
        [](std::string_view def) { return def.empty() ? 9 : def[0] - 'a'; }};
    std::vector<int> out;
    for (const DepotEntries::Entry& entry : DepotEntries::build(source, search, mode, catalog)) out.push_back(entry.slot);
    return out;
}

TEST(DepotEntries, TheGridGrowsWithItsContents) {
    struct Case {
        std::int64_t slots, cols;
        int last;
        int expected;
    };
    // Take 10 columns and 100 slots. An empty store shows 50. With the last item at 47 or 49 the
    // fifth row is in use, and one free row more gives 60. At 95 the same rule would give 110,
    // which is held to the 100 slots that exist. A store of 30 shows its 30, below the usual 50.
    const Case cases[] = {
        {100, 10, -1, 50}, {100, 10, 49, 60}, {100, 10, 47, 60}, {100, 10, 95, 100}, {30, 10, -1, 30},
        {0, 0, -1, 1},     {5000, 1000, 4000, 1000},  // sizes held to at least 1 and to the caps
    };
    for (const Case& c : cases)
        EXPECT_EQ(DepotEntries::shown_slots(c.slots, c.cols, c.last), c.expected)
            << c.slots << " slots, " << c.cols << " cols, last " << c.last;
}

TEST(DepotEntries, SearchAndSortKeepEachSlot) {
    // Slot 1 axe x1, 3 cap x5, 4 dagger (named "Axe" too) x2, 6 bow x5; the rest of 50 free.
    const std::map<int, Value> items{{1, item("axe")}, {3, item("cap", 5)}, {4, item("dagger", 2)}, {6, item("bow", 5)}};
    struct Case {
        const char* what;
        std::string search;
        int mode;
        std::vector<int> first;  // the first entries
        std::size_t size;
    };
    // Names sort without regard to case, so "bow" falls between "Axe" and "Cap". Slots 1 and 4
    // share a name, and slot order settles the tie even when descending: Cap 3, bow 6, then 1 and
    // 4. By type, the dagger goes last as group 3 despite being named "Axe". By count, 6 and 3
    // both hold 5, so the name puts bow first.
    const Case cases[] = {
        {"slot order keeps free slots", "", DepotEntries::SLOT, {0, 1, 2, 3, 4}, 50},
        {"name ascending, equal names by slot, then free slots", "", DepotEntries::NAME_ASC, {1, 4, 6, 3, 0, 2, 5, 7}, 50},
        {"name descending, equal names still by slot", "", DepotEntries::NAME_DESC, {3, 6, 1, 4, 0}, 50},
        {"type group, then name", "", DepotEntries::TYPE, {1, 6, 3, 4, 0}, 50},
        {"count descending, then name", "", DepotEntries::COUNT_DESC, {6, 3, 4, 1, 0}, 50},
        {"search by name, case-blind and trimmed, no free slots", "  AXE ", DepotEntries::SLOT, {1, 4}, 2},
        {"search by definition id", "dagg", DepotEntries::NAME_ASC, {4}, 1},
        {"search finding nothing", "zzz", DepotEntries::SLOT, {}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<int> got = shown(100, 10, items, c.search, c.mode);
        // The size is asserted first because the next line takes c.first.size() entries from got,
        // which would run past the end of a shorter result.
        ASSERT_EQ(got.size(), c.size) << c.what;
        // Compares the leading entries alone; the free slots after them are covered by the size.
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + static_cast<long>(c.first.size())), c.first) << c.what;
    }
}

// Puts the depot and guild stores into the real scene. Depot snapshots arrive through the socket,
// while guild and stash data are applied to the store directly; what the client sends is read from
// servers[0] in both cases.
class DepotScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        depot = tree->add_autoload_new<game::DepotState>("DepotState");
        guild = tree->add_autoload_new<game::GuildState>("GuildState");
        ASSERT_TRUE(spawn());
        ASSERT_NE(enter_scene(false), nullptr);
        // Counts the snapshots applied. open_depot() waits on this number and not on is_open,
        // which would already be true when a depot is opened a second time.
        depot->depot_changed.connect(depot, [this] { ++snapshots; });
        auto* hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        window = hud->get_node_as<DepotPanel>(std::string(DepotPanel::NODE_NAME));
        ASSERT_NE(window, nullptr);
        settle();
    }
    // Through the socket, as the world opens a depot.
    void open_depot(Value character = Value::object(), std::int64_t overflow = 0) {
        const std::size_t before = snapshots;
        ASSERT_TRUE(servers[0]->send({{"depot_update", {{"slots", 100}, {"cols", 10}, {"overflow", overflow},
                                                        {"tabs", {{"0", character}, {"1", Value::object()}}}}}}));
        ASSERT_TRUE(pump_until([&] { return snapshots > before; }));
        step();
    }
    std::size_t snapshots = 0;
    // Skips the socket, so the guild is known as soon as the call returns and no pumping is
    // needed.
    void join_guild() { guild->apply_guild_update({{"id", 7}, {"name", "Oak"}}); }
    // A stash of 20 slots, of which slots 2 and 3 matter to the tests; can_withdraw decides
    // whether its items may be dragged out.
    void stash(bool can_withdraw, Value items) {
        guild->apply_stash({{"slots", 20}, {"cols", 10}, {"can_withdraw", can_withdraw}, {"tabs", {{"0", items}}}});
    }
    [[nodiscard]] std::size_t sent(const std::string& name) const { return servers[0]->count(name); }
    // Message names in the order they were received, for the test where the order of two closing
    // messages matters.
    [[nodiscard]] std::vector<std::string> sent_names() const {
        std::vector<std::string> out;
        for (const auto& [name, data] : servers[0]->received()) out.push_back(name);
        return out;
    }
    // A drag as it would start in backpack tab 0. Its origin is "container", whereas the window's
    // own drags carry "depot".
    [[nodiscard]] Value inv_payload(int slot, const Value& stack) const {
        game::ItemDragPayload payload;
        payload.origin = "container";
        payload.slot_index = slot;
        payload.container_tab = 0;
        payload.loc = game::ItemLocation::inv(0, slot);
        payload.item_data = stack;
        return payload.to_value();
    }
    // Looks a button up by the store slot it stands for, not by its place in the grid, as the two
    // differ once the grid is sorted or searched. Null when the slot isn't shown.
    game::DepotSlotHandler* button_at_slot(int slot) const {
        for (int i = 0; i < window->button_count(); ++i)
            if (window->slot_button(i)->slot_index == slot) return window->slot_button(i);
        return nullptr;
    }

    DepotPanel* window = nullptr;
    game::DepotState* depot = nullptr;
    game::GuildState* guild = nullptr;
};

TEST_F(DepotScene, OpensOnTheCharacterTabWithItsOverflowAndPooledButtons) {
    EXPECT_FALSE(window->is_visible());
    // An item at slot 49 fills the last place of the usual 50, so the grid grows by a row to the
    // 60 buttons expected below.
    open_depot({{"49", item("small_health_potion", 3, 11)}}, 4);
    EXPECT_TRUE(window->is_visible());
    EXPECT_EQ(window->current_tab(), 0);
    EXPECT_EQ(window->button_count(), 60);
    EXPECT_TRUE(window->overflow_label()->is_visible());
    EXPECT_NE(window->overflow_label()->get_text().find('4'), std::string::npos);
    EXPECT_FALSE(window->tab_button(DepotPanel::TAB_GUILD)->is_visible()) << "no guild: no guild tab";

    // A second render of the same store makes and frees nothing; the account tab has no overflow line.
    const std::int64_t made = window->buttons_created();
    window->render();
    // Equal counters before and after show that render() reuses its buttons. Creating and freeing
    // the same number would leave button_count() unchanged and go unnoticed there.
    EXPECT_EQ(window->buttons_created(), made);
    EXPECT_EQ(window->buttons_freed(), 0);
    window->choose_tab(1);
    // The account tab is empty and goes back to 50, so just the ten buttons that are too many are
    // freed.
    EXPECT_EQ(window->button_count(), 50);
    EXPECT_EQ(window->buttons_freed(), 10);
    EXPECT_FALSE(window->overflow_label()->is_visible());

    window->set_search("nothing like it");
    // The message takes the place of the grid, so the two must switch together.
    EXPECT_TRUE(window->search_empty_label()->is_visible());
    EXPECT_FALSE(window->scroll_area()->is_visible());
    window->choose_sort(99);
    EXPECT_EQ(window->sort_mode(), 0) << "an unknown mode is ignored";
}

TEST_F(DepotScene, TheGuildStashTabAndItsRights) {
    open_depot();
    window->choose_tab(DepotPanel::TAB_GUILD);
    EXPECT_EQ(window->current_tab(), 0) << "no guild: the tab is refused";
    join_guild();
    window->choose_tab(DepotPanel::TAB_GUILD);
    // Choosing the tab again before any answer has come must not send a second request.
    window->choose_tab(DepotPanel::TAB_GUILD);
    ASSERT_TRUE(pump_until([&] { return sent("guild_stash_request") >= 1; }));
    settle(5);
    EXPECT_EQ(sent("guild_stash_request"), 1u) << "asked for once";
    // Deposit only, with one stack at slot 2; slot 3 stays free as the target of the drop.
    stash(false, {{"2", item("iron_ore", 4, 21)}});
    step();
    EXPECT_EQ(window->permission_label()->get_text(), engine::tr("GUILD_STASH_DEPOSIT_ONLY"));

    // Deposit only: no stash item can be dragged, items from the backpack still go into free slots.
    game::DepotSlotHandler* occupied = button_at_slot(2);
    game::DepotSlotHandler* free_slot = button_at_slot(3);
    ASSERT_NE(occupied, nullptr);
    ASSERT_NE(free_slot, nullptr);
    EXPECT_TRUE(window->drag_data_for(*occupied).is_null());
    const Value from_bag = inv_payload(5, item("iron_ore", 6, 31));
    // The dragged value is null here, as the line above the payload showed, so this also checks
    // that a drop without a payload is refused.
    EXPECT_FALSE(DepotPanel::accepts_drop(*free_slot, window->drag_data_for(*occupied))) << "only backpack items";
    // The occupied slot comes first. Had that drop been sent, it would be an inventory_move to
    // slot 2; the one recorded names slot 3.
    window->drop_on(*occupied, from_bag);
    window->drop_on(*free_slot, from_bag);
    ASSERT_TRUE(pump_until([&] { return sent("inventory_move") == 1; }));
    const Value move = *servers[0]->last("inventory_move");
    EXPECT_EQ(engine::val::get_string(engine::val::get(move, "to"), "loc"), "guild_stash");
    EXPECT_EQ(engine::val::get_int(engine::val::get(move, "to"), "slot"), 3);
    EXPECT_FALSE(engine::val::has(move, "quantity")) << "the stash takes the whole stack";

    // The pointer resting on a stash item still fetches its details.
    window->on_slot_hover(occupied, true);
    // The details are asked for after a short rest of the pointer, so time has to pass before the
    // request goes out.
    step(0.2);
    ASSERT_TRUE(pump_until([&] { return sent("inspect_item") == 1; }));
    EXPECT_EQ(engine::val::get_string(servers[0]->last("inspect_item").value(), "purpose"), "tooltip");

    // Leaving the guild: back on the character tab, the stash released.
    guild->apply_guild_update({{"id", 0}});
    EXPECT_EQ(window->current_tab(), 0);
    EXPECT_FALSE(window->tab_button(DepotPanel::TAB_GUILD)->is_visible());
    ASSERT_TRUE(pump_until([&] { return sent("guild_stash_close") == 1; }));
}

TEST_F(DepotScene, ClosingReleasesTheStashFirstAndASilentServerIsOutwaited) {
    join_guild();
    open_depot();
    window->choose_tab(DepotPanel::TAB_GUILD);
    window->close_by_player();
    EXPECT_FALSE(window->is_visible());
    // depot_close is expected last, so once it has arrived the earlier stash message is in the
    // record too.
    ASSERT_TRUE(pump_until([&] { return sent("depot_close") == 1; }));
    std::vector<std::string> order;
    // Other traffic of the scene is filtered out, leaving the relative order of the two closing
    // messages.
    for (const std::string& name : sent_names())
        if (name == "guild_stash_close" || name == "depot_close") order.push_back(name);
    EXPECT_EQ(order, (std::vector<std::string>{"guild_stash_close", "depot_close"}));

    // No answer: the depot is ended here after the wait, and the next snapshot opens it afresh.
    EXPECT_TRUE(depot->is_open);
    // Steps just past the window's own constant, so the test follows if the wait is changed.
    step(DepotPanel::CLOSE_ANSWER_WAIT + 0.1);
    EXPECT_FALSE(depot->is_open);
    open_depot();
    EXPECT_TRUE(window->is_visible());
}

TEST_F(DepotScene, ASessionEndedWhileOpenLeavesNothingShown) {
    open_depot({{"0", item("small_health_potion", 2, 11)}});
    // Ends the session in the store without a closing message from the server, and the window has
    // to follow.
    depot->reset_session();
    step();
    EXPECT_FALSE(window->is_visible());
    open_depot();
    EXPECT_TRUE(window->is_visible());
    EXPECT_TRUE(depot->get_item(0, 0).empty()) << "the new depot opens empty";
    // Slot 0 held a potion in the first session. Its button must not show that item after the new,
    // empty depot opens.
    EXPECT_TRUE(game::item_slot_props::item_def(*window->slot_button(0)).empty());
}

TEST_F(DepotScene, DropsOnDepotSlots) {
    open_depot({{"0", item("small_health_potion", 2, 11)}, {"1", item("iron_ore", 1, 12)}});
    // A single piece onto another definition, and a drop on its own place.
    window->drop_on(*button_at_slot(0), inv_payload(4, item("iron_ore", 1, 40)));
    // The item is dragged from slot 1 and dropped there again, which must send nothing, so the one
    // move counted below is that of the line before.
    window->drop_on(*button_at_slot(1), window->drag_data_for(*button_at_slot(1)));
    ASSERT_TRUE(pump_until([&] { return sent("inventory_move") == 1; }));
    settle(5);
    EXPECT_EQ(sent("inventory_move"), 1u) << "the same place sends nothing";
    EXPECT_FALSE(engine::val::has(*servers[0]->last("inventory_move"), "quantity"));
    const Value drag = window->drag_data_for(*button_at_slot(0));
    EXPECT_EQ(engine::val::get_string(drag, "origin"), "depot");
}

}  // namespace
