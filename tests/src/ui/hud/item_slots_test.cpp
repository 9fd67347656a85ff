// The equipment window's item slots in the real game scene against the stand-in
// world, which records what the client sent: pointer drags go the whole road
// (press, travel, release through the interface), so the payload, the target's
// rules, the quantity chooser and the request meet as in play. Also what the slots
// show of the store, the doll's and the world's drops, the dead character's refusal
// and the hover fetch's timing.

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextureRect.h"
#include "src/entities/local_player.h"
#include "src/stores/effects_db.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/ui/handlers/container_slot_handler.h"
#include "src/ui/handlers/equipment_slot_handler.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_drop_zone.h"
#include "src/ui/hud/split_stack_dialog.h"
#include "tests/src/ui/hud/equipment_window_fixture.h"

namespace {

using engine::MouseButton;
using engine::Value;
using engine::Vector2;
using engine::Vector2i;
namespace props = game::item_slot_props;

constexpr std::uint32_t LEFT_HELD = 1u;

Value item(std::int64_t iid, const char* def, std::int64_t count = 1) {
    return {{"iid", iid}, {"def", def}, {"count", count}, {"quality", "rare"}};
}

// Backpack: 5 potions, a sword, a socket shard, one mana potion; the doll: an axe in the
// main hand (3) and an amulet (0).
const Value INVENTORY = {
    {"inv", {{"0", {{"0", item(101, "health_potion", 5)}, {"1", item(102, "iron_sword")}, {"2", item(103, "ruby_shard")},
                    {"3", item(104, "mana_potion")}}}}},
    {"equipment", {{"3", item(201, "war_axe")}, {"0", item(202, "amber_amulet")}}},
    {"capacities", Value::array({20})},
};

Value inv(int slot) { return game::ItemLocation::inv(0, slot).to_value(); }
Value equip(int slot) { return game::ItemLocation::equip(slot).to_value(); }

class ItemSlots : public testfixture::EquipmentWindowFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        enter_with_inventory(INVENTORY);
    }

    void button(bool pressed, Vector2 at) {
        engine::InputEventMouseButton event(MouseButton::LEFT, pressed, at);
        tree->push_input(event);
    }
    void motion(Vector2 at, std::uint32_t mask = LEFT_HELD) {
        engine::InputEventMouseMotion event;
        event.position = at;
        event.button_mask = mask;
        tree->push_input(event);
    }
    // A left press at `from`, travel past the threshold (by way of `via` when given) and the release at `to`.
    void drag(Vector2 from, Vector2 to, std::optional<Vector2> via = std::nullopt) {
        motion(from, 0);
        button(true, from);
        motion(via.value_or(from + (to - from) * 0.5f));
        motion(to);
        button(false, to);
        step();
    }
    // A payload of a window this test has no slot of (depot, guild stash), carried to `to` and let go.
    void carry(const Value& payload, Vector2 to) {
        motion(to - Vector2{40.0f, 0.0f}, 0);
        hud->force_drag(payload);
        motion(to);
        button(false, to);
        step();
    }
    [[nodiscard]] Vector2 bag(int slot) const { return panel->backpack_slot(slot)->get_screen_rect().center(); }
    [[nodiscard]] Vector2 doll(int slot) const { return panel->equipment_slot(slot)->get_screen_rect().center(); }
    // A point of the world, as the own character's view shows it.
    [[nodiscard]] Vector2 world(Vector2 at) const {
        const auto* own = dynamic_cast<const game::LocalPlayer*>(tree->get_first_node_in_group("local_player"));
        return own->get_canvas_transform().xform(at);
    }
    [[nodiscard]] engine::Gui* gui() const { return engine::Gui::find(tree.get()); }
};

// --- what the slots show ---

TEST_F(ItemSlots, SlotsShowTheStoredItemsAndFollowTheStore) {
    EXPECT_EQ(panel->backpack_button_count(), 20) << "one button per usable slot";
    auto* potion = panel->backpack_slot(0);
    EXPECT_EQ(props::item_def(*potion), "health_potion");
    EXPECT_EQ(props::item_iid(*potion), 101);
    EXPECT_EQ(props::location(*potion, props::SLOT_LOC), game::ItemLocation::inv(0, 0));
    EXPECT_EQ(props::location(*potion, props::ITEM_LOC), game::ItemLocation::inv(0, 0));
    EXPECT_EQ(potion->get_node_as<engine::Label>("CountLabel")->get_text(), "5");
    EXPECT_NE(potion->get_node_as<engine::TextureRect>("ItemIcon")->get_texture(), nullptr);
    EXPECT_FALSE(potion->get_tooltip_text().empty()) << "the display name";
    EXPECT_EQ(panel->backpack_slot(1)->get_node_as<engine::Label>("CountLabel")->get_text(), "") << "a single item";
    ASSERT_NE(potion->find_child("ItemQualityGlow", false), nullptr);

    // An empty slot: no item properties, no tooltip, but still its place.
    auto* empty = panel->backpack_slot(7);
    EXPECT_EQ(props::item_def(*empty), "");
    EXPECT_EQ(props::item_iid(*empty), 0);
    EXPECT_TRUE(empty->get_tooltip_text().empty());
    EXPECT_EQ(props::location(*empty, props::SLOT_LOC), game::ItemLocation::inv(0, 7));
    EXPECT_EQ(props::build_tooltip(*empty, ""), nullptr);
    EXPECT_NE(props::build_tooltip(*potion, ""), nullptr);

    // The doll: Slot4 is the main hand (3).
    auto* hand = panel->equipment_slot(3);
    EXPECT_EQ(hand->get_name(), "Slot4");
    EXPECT_EQ(props::item_def(*hand), "war_axe");
    EXPECT_EQ(props::location(*hand, props::ITEM_LOC), game::ItemLocation::equip(3));
    EXPECT_EQ(game::EquipmentSlotHandler::slot_index_of("Slot13"), 12);
    EXPECT_EQ(game::EquipmentSlotHandler::slot_index_of("Slot14"), -1);
    EXPECT_EQ(game::EquipmentSlotHandler::slot_index_of("Slot0"), -1);

    // The server's update moves the potions and takes the axe off: both re-render.
    ASSERT_TRUE(servers[0]->send({{"inventory_update",
                                   {{"inv", Value::array({{{"tab", 0}, {"slot", 0}}, {{"tab", 0}, {"slot", 9}, {"item", item(101, "health_potion", 5)}}})},
                                    {"equipment", Value::array({{{"slot", 3}}})}}}}));
    ASSERT_TRUE(pump_until([&] { return props::item_def(*panel->backpack_slot(9)) == "health_potion"; }));
    EXPECT_EQ(props::item_def(*potion), "");
    EXPECT_EQ(potion->get_node_as<engine::Label>("CountLabel")->get_text(), "");
    EXPECT_EQ(props::item_def(*hand), "");
}

TEST_F(ItemSlots, TheGridFollowsTheCapacities) {
    ASSERT_TRUE(servers[0]->send({{"inventory_update", {{"capacities", Value::array({20, 20, 0, 0})}}}}));
    ASSERT_TRUE(pump_until([&] { return panel->backpack_button_count() == 40; }));
    EXPECT_EQ(props::location(*panel->backpack_slot(25), props::SLOT_LOC), game::ItemLocation::inv(1, 5));
    EXPECT_EQ(panel->backpack_slot(39)->get_name(), "ContSlot39");
    // Fewer than ten usable slots: ten buttons, those past the capacity take nothing.
    ASSERT_TRUE(servers[0]->send({{"inventory_update", {{"capacities", Value::array({4, 0, 0, 0})}}}}));
    ASSERT_TRUE(pump_until([&] { return panel->backpack_button_count() == 10; }));
    auto* beyond = dynamic_cast<game::ContainerSlotHandler*>(panel->backpack_slot(6));
    EXPECT_FALSE(beyond->slot_location().has_value());
    EXPECT_FALSE(beyond->_can_drop_data({}, {{"origin", "container"}, {"loc", inv(0)}, {"item_data", item(1, "torch")}}));
}

// --- the backpack's drops ---

TEST_F(ItemSlots, BackpackDropsFollowTheRules) {
    // The same slot: out and back, nothing is sent.
    drag(bag(0), bag(0), bag(5));
    // A stack onto an empty slot: the chooser, with the whole stack chosen at first; cancel sends nothing.
    drag(bag(0), bag(6));
    ASSERT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->max_count(), 5);
    EXPECT_EQ(dialog->amount()->get_value(), 5.0);
    EXPECT_EQ(dialog->get_title(), "How many to move?");
    dialog->get_cancel_button()->pressed.emit();
    step();
    EXPECT_FALSE(dialog->is_visible());
    // Again in Polish, where every button speaks it too, confirming two.
    engine::TranslationServer::get().set_locale("pl");
    drag(bag(0), bag(6));
    ASSERT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->get_cancel_button_text(), "Anuluj");
    engine::TranslationServer::get().set_locale("en");
    dialog->confirm_with(2);
    ASSERT_TRUE(arrived("inventory_move", 1)) << "same slot and cancel sent nothing";
    EXPECT_EQ(sent("inventory_move")[0], (Value{{"from", inv(0)}, {"to", inv(6)}, {"quantity", 2}}));

    // A stack onto a different item: the whole stack, no chooser.
    drag(bag(0), bag(1));
    EXPECT_FALSE(dialog->is_visible());
    ASSERT_TRUE(arrived("inventory_move", 2));
    EXPECT_EQ(sent("inventory_move")[1], (Value{{"from", inv(0)}, {"to", inv(1)}}));

    // From the guild stash: always whole, also a stack onto an empty slot.
    carry({{"origin", "guild_stash"}, {"slot_index", 4}, {"container_tab", 0},
           {"loc", {{"loc", "guild_stash"}, {"tab", 0}, {"slot", 4}}}, {"item_data", item(900, "health_potion", 7)}},
          bag(8));
    EXPECT_FALSE(dialog->is_visible());
    ASSERT_TRUE(arrived("inventory_move", 3));
    EXPECT_EQ(sent("inventory_move")[2], (Value{{"from", {{"loc", "guild_stash"}, {"tab", 0}, {"slot", 4}}}, {"to", inv(8)}}));

    // A shard onto the sword in the backpack sets it in a socket.
    drag(bag(2), bag(1));
    ASSERT_TRUE(arrived("socket_item", 1));
    EXPECT_EQ(sent("socket_item")[0], (Value{{"source", inv(2)}, {"target", inv(1)}}));
    EXPECT_TRUE(arrived("inventory_move", 3));
}

TEST_F(ItemSlots, DollDropsMoveOrSocket) {
    // The axe let go on its own slot: a move whose ends are equal (the server answers it).
    drag(doll(3), doll(3), bag(4));
    ASSERT_TRUE(arrived("inventory_move", 1));
    EXPECT_EQ(sent("inventory_move")[0], (Value{{"from", equip(3)}, {"to", equip(3)}}));
    // A backpack stack onto the doll never opens the chooser.
    drag(bag(0), doll(9));
    EXPECT_FALSE(dialog->is_visible());
    ASSERT_TRUE(arrived("inventory_move", 2));
    EXPECT_EQ(sent("inventory_move")[1], (Value{{"from", inv(0)}, {"to", equip(9)}}));
    // The shard from the backpack onto the axe: socket; the same shard from the depot: a move.
    drag(bag(2), doll(3));
    ASSERT_TRUE(arrived("socket_item", 1));
    EXPECT_EQ(sent("socket_item")[0], (Value{{"source", inv(2)}, {"target", equip(3)}}));
    const Value depot = {{"loc", "depot"}, {"tab", 1}, {"slot", 2}};
    carry({{"origin", "depot"}, {"slot_index", 2}, {"container_tab", 1}, {"loc", depot}, {"item_data", item(950, "ruby_shard")}},
          doll(3));
    ASSERT_TRUE(arrived("inventory_move", 3));
    EXPECT_EQ(sent("inventory_move")[2], (Value{{"from", depot}, {"to", equip(3)}}));
    // A doll item onto the backpack, and the doll's payload names its slot and no tab.
    drag(doll(0), bag(10));
    ASSERT_TRUE(arrived("inventory_move", 4));
    EXPECT_EQ(sent("inventory_move")[3], (Value{{"from", equip(0)}, {"to", inv(10)}}));
    const Value payload = panel->_get_drag_data_for_slot(0);
    EXPECT_EQ(payload["origin"], "equipment");
    EXPECT_FALSE(payload.contains("container_tab"));
    EXPECT_TRUE(panel->_get_drag_data_for_slot(5).is_null()) << "an empty doll slot drags nothing";

    // Onto the window's background away from the slots: refused, nothing sent.
    const engine::Rect2 title = panel->get_node_as<engine::Control>("Margin/Content/Title")->get_screen_rect();
    drag(bag(0), title.center());
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_TRUE(arrived("inventory_move", 4));
    EXPECT_TRUE(arrived("drop_item", 0));
}

// --- the world's drops ---

TEST_F(ItemSlots, DropsOnTheWorldAskForTheCellUnderThePointer) {
    const Vector2 spot = world({SPAWN_X * 32.0f - 64.0f + 5.0f, SPAWN_Y * 32.0f + 40.0f});  // two cells west, one south
    const Value cell_x = SPAWN_X - 2, cell_y = SPAWN_Y + 1;
    // A single item: dropped whole, no chooser.
    drag(bag(3), spot);
    EXPECT_FALSE(dialog->is_visible());
    ASSERT_TRUE(arrived("drop_item", 1));
    EXPECT_EQ(sent("drop_item")[0], (Value{{"from", inv(3)}, {"x", cell_x}, {"y", cell_y}}));
    // A stack: the chooser in the drop wording; one of them lands on the cell of the release.
    drag(bag(0), spot);
    ASSERT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->get_title(), "How many to drop?");
    EXPECT_EQ(dialog->get_ok_button()->get_text(), "Drop");
    motion(spot + Vector2{200.0f, 0.0f}, 0);  // where the pointer goes next changes nothing
    dialog->confirm_with(1);
    ASSERT_TRUE(arrived("drop_item", 2));
    EXPECT_EQ(sent("drop_item")[1], (Value{{"from", inv(0)}, {"x", cell_x}, {"y", cell_y}, {"quantity", 1}}));
    EXPECT_TRUE(arrived("inventory_move", 0));

    // Cells are floored: a pixel left of the origin is cell -1.
    auto* zone = hud->get_node_as<game::HudDropZone>("Control/DropZone");
    ASSERT_NE(zone, nullptr);
    const std::vector<std::pair<Vector2, Vector2i>> cells = {
        {{-1.0f, 5.0f}, {-1, 0}}, {{-32.0f, -0.5f}, {-1, -1}}, {{-33.0f, 31.9f}, {-2, 0}}, {{0.0f, 0.0f}, {0, 0}},
        {{63.9f, 64.0f}, {1, 2}}};
    for (const auto& [at, cell] : cells) {
        const Vector2i got = zone->world_cell_at(world(at));
        EXPECT_EQ(got, cell) << at.x << "," << at.y;
    }
}

// --- refusals ---

TEST_F(ItemSlots, NoItemDragStartsWhileTheCharacterIsDead) {
    auto* own = dynamic_cast<game::LocalPlayer*>(tree->get_first_node_in_group("local_player"));
    ASSERT_NE(own, nullptr);
    own->set_dead(true);
    bool started = false;
    gui()->drag_started.connect([&] { started = true; });
    drag(bag(0), bag(6));
    drag(doll(3), bag(6));
    drag(bag(0), world({0.0f, 0.0f}));
    EXPECT_FALSE(started);
    EXPECT_FALSE(dialog->is_visible());
    // Alive again, the same gesture drags.
    own->set_dead(false);
    drag(bag(1), bag(6));
    EXPECT_TRUE(started);
    ASSERT_TRUE(arrived("inventory_move", 1));
    EXPECT_EQ(sent("inventory_move")[0], (Value{{"from", inv(1)}, {"to", inv(6)}}));
    EXPECT_TRUE(arrived("drop_item", 0));
}

TEST_F(ItemSlots, TheDragPreviewIsTheIconCentredOnThePointer) {
    motion(bag(0), 0);
    button(true, bag(0));
    motion(bag(0) + Vector2{30.0f, 0.0f});
    ASSERT_TRUE(gui()->is_dragging());
    engine::Control* preview = gui()->get_drag_preview();
    ASSERT_NE(preview, nullptr);
    auto* icon = preview->get_node_as<engine::TextureRect>("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->get_texture(), nullptr);
    EXPECT_EQ(icon->get_size(), Vector2(32.0f, 32.0f));
    EXPECT_EQ(icon->get_screen_rect().center(), (bag(0) + Vector2{30.0f, 0.0f}));
    const Value payload = gui()->get_drag_data();
    EXPECT_EQ(payload["origin"], "container");
    EXPECT_EQ(payload["container_tab"], 0);
    EXPECT_EQ(payload["item_data"]["count"], 5);
    button(false, bag(0) + Vector2{30.0f, 0.0f});
}

// --- the hover fetch ---

TEST_F(ItemSlots, ARestOnAFilledSlotFetchesItsDetailsOnce) {
    const auto rest = [&](Vector2 at, double seconds) {
        motion(at, 0);
        for (double t = 0.0; t < seconds - 1e-9; t += 0.025) step(0.025);
    };
    // Shorter than the delay, then away onto an empty slot: nothing.
    rest(bag(0), 0.1);
    rest(bag(7), 0.5);
    // Sweeping across filled slots faster than the delay: nothing.
    for (int slot : {0, 1, 2, 3}) rest(bag(slot), 0.075);
    rest(bag(12), 0.5);
    EXPECT_TRUE(arrived("inspect_item", 0));
    // Resting longer: exactly one fetch of that place, however long the rest.
    rest(bag(1), 1.0);
    ASSERT_TRUE(arrived("inspect_item", 1));
    EXPECT_EQ(sent("inspect_item")[0], (Value{{"loc", inv(1)}, {"purpose", "tooltip"}}));
    // A doll slot, a second time after leaving: one more each time.
    rest(doll(3), 0.2);
    rest(bag(12), 0.2);
    rest(doll(3), 0.2);
    ASSERT_TRUE(arrived("inspect_item", 3));
    EXPECT_EQ(sent("inspect_item")[1], (Value{{"loc", equip(3)}, {"purpose", "tooltip"}}));

    // The answer fills the details cache the tooltip reads.
    ASSERT_TRUE(servers[0]->send({{"item_info", {{"iid", 102}, {"def", "iron_sword"}, {"purpose", "tooltip"},
                                                 {"socketed", Value::array({"ruby_shard"})}}}}));
    game::ItemsDB* items = game::ItemsDB::get();
    ASSERT_TRUE(pump_until([&] { return !items->cached_item_info(102).empty(); }));
    EXPECT_EQ(items->cached_item_info(102)["socketed"], (Value::array({"ruby_shard"})));
}

// --- the server's refusals ---

TEST_F(ItemSlots, RefusalsOfTheServerAreWarningsInThePlayersLanguage) {
    // Every refusal with a text of its own, in any case; anything else is the generic move refusal.
    const char* known[] = {"invalid_move", "bag_not_empty", "slot_locked", "type_mismatch", "no_weapon_space",
                           "invalid_socket_source", "invalid_socket_target", "socket_full", "socket_type_mismatch",
                           "too_far", "drop_blocked", "path_blocked", "tile_full", "not_found", "inventory_full",
                           "too_fast", "too_heavy", "item_listed", "item_offered", "depot_closed",
                           "depot_out_of_range", "depot_full", "guild_stash_closed", "guild_stash_busy",
                           "guild_stash_no_permission", "guild_stash_full", "guild_stash_stale",
                           "guild_stash_unavailable", "reserved", "spent", "not_equipped", "craft_closed", "no_room",
                           "burning"};
    auto& texts = engine::TranslationServer::get();
    for (const std::string reason : known) {
        std::string upper = reason;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string key = game::EquipmentPanel::refusal_key(reason);
        EXPECT_EQ(key, "INVENTORY_ERR_" + upper);
        EXPECT_EQ(game::EquipmentPanel::refusal_key(upper), key);
        for (const char* locale : {"pl", "en"}) {
            texts.set_locale(locale);
            EXPECT_NE(engine::tr(key), key) << locale;
        }
    }
    texts.set_locale("en");
    for (const std::string& reason :
         std::vector<std::string>{"", "teleported", "too_far_", "%s {item} [b]x[/b]", std::string(300, 'x')})
        EXPECT_EQ(game::EquipmentPanel::refusal_key(reason), "INVENTORY_ERR_INVALID_MOVE") << reason;

    // The whole road: the update's change is in the slots when its refusal is shown.
    bool moved_first = false;
    game::EquipmentManager::get()->inventory_error.connect(hud, [&](const std::string&) {
        moved_first = props::item_def(*panel->backpack_slot(9)) == "health_potion";
    });
    ASSERT_TRUE(servers[0]->send({{"inventory_update",
                                   {{"inv", Value::array({{{"tab", 0}, {"slot", 0}},
                                                          {{"tab", 0}, {"slot", 9}, {"item", item(101, "health_potion", 5)}}})},
                                    {"error", "too_far"}}}}));
    const auto logged = [&](const std::string& line) {
        return std::count(hud->game_log.begin(), hud->game_log.end(), line) == 1;
    };
    ASSERT_TRUE(pump_until([&] { return logged("That is too far away."); }));
    EXPECT_TRUE(moved_first);
    texts.set_locale("pl");
    ASSERT_TRUE(servers[0]->send({{"inventory_update", {{"inv", Value::array()}, {"error", "unheard_of"}}}}));
    EXPECT_TRUE(pump_until([&] { return logged("Nie można tam przenieść tego przedmiotu."); }));
}

}  // namespace
