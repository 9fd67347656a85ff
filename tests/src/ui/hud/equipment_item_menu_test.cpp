// The equipment window's item menu and its messages in the real game scene against
// the stand-in world, which records what the client sent: a right press through the
// interface opens the radial menu with the window as its target, a pick becomes one
// request, and the server's answers (an inspect for a Look) become game-log lines.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Gui.h"
#include "src/entities/entity.h"
#include "src/stores/effects_db.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/hud/split_stack_dialog.h"
#include "src/ui/overlays/radial_menu.h"
#include "tests/src/ui/hud/equipment_window_fixture.h"

namespace {

using engine::Value;
using engine::Vector2;

Value item(std::int64_t iid, const char* def, std::int64_t count = 1) {
    return {{"iid", iid}, {"def", def}, {"count", count}, {"quality", "common"}};
}

// Backpack: 5 potions, a sword, a bonfire kit; the doll: an unlit torch with charge (5) and a
// burning one (6), an axe in the main hand (3), a spent torch (7).
const Value INVENTORY = {
    {"inv", {{"0", {{"0", item(101, "health_potion", 5)}, {"1", item(102, "iron_sword")}, {"2", item(103, "bonfire_kit")}}}}},
    {"equipment",
     {{"3", item(201, "war_axe")},
      {"5", Value{{"iid", 202}, {"def", "torch"}, {"count", 1}, {"active", false}, {"remaining_ms", 60000}}},
      {"6", Value{{"iid", 203}, {"def", "torch"}, {"count", 1}, {"active", true}, {"remaining_ms", 60000}}},
      {"7", Value{{"iid", 204}, {"def", "torch"}, {"count", 1}, {"active", false}, {"remaining_ms", 0}}}}},
    {"capacities", Value::array({20})},
};

Value inv(int slot) { return game::ItemLocation::inv(0, slot).to_value(); }

std::vector<std::string> actions(const std::vector<game::RadialMenuOption>& options) {
    std::vector<std::string> out;
    for (const auto& option : options) out.push_back(option.action + ":" + option.label);
    return out;
}

class EquipmentItemMenu : public testfixture::EquipmentWindowFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        enter_with_inventory(INVENTORY);
        menu = tree->get_root()->get_node_as<game::RadialMenu>("Game/UI/RadialMenu");
        ASSERT_NE(menu, nullptr);
    }
    // A right press and release on the control's centre, through the interface.
    void right_click(engine::Control* control) {
        const Vector2 at = control->get_screen_rect().center();
        engine::InputEventMouseButton press(engine::MouseButton::RIGHT, true, at);
        tree->push_input(press);
        engine::InputEventMouseButton release(engine::MouseButton::RIGHT, false, at);
        tree->push_input(release);
        step();
    }
    // The player's pick of the open menu's entry with this action.
    void pick(const std::string& action) {
        ASSERT_TRUE(menu->is_visible());
        ASSERT_EQ(menu->target_object().object(), panel);
        menu->option_selected.emit(action, menu->target_object());
        menu->hide_menu();
        step(0.25);
    }
    [[nodiscard]] int logged(const std::string& line) const {
        return static_cast<int>(std::count(hud->game_log.begin(), hud->game_log.end(), line));
    }

    game::RadialMenu* menu = nullptr;
};

TEST_F(EquipmentItemMenu, EachItemOffersWhatCanBeDoneWithItInOrder) {
    using Actions = std::vector<std::string>;
    const auto& store = *game::EquipmentManager::get();
    const struct {
        bool equipped;
        int slot;
        Actions want;
    } cases[] = {
        {false, 0, {"use:Use", "inspect:Look", "link_item:Link item", "drop:Drop"}},
        {false, 1, {"inspect:Look", "link_item:Link item", "equip:Equip", "drop:Drop"}},
        {false, 2, {"light_bonfire:Light a bonfire", "inspect:Look", "link_item:Link item", "drop:Drop"}},
        {true, 5, {"use:Light", "inspect:Look", "link_item:Link item", "unequip:Unequip", "drop:Drop"}},
        {true, 6, {"use:Extinguish", "inspect:Look", "link_item:Link item", "unequip:Unequip", "drop:Drop"}},
        {true, 7, {"inspect:Look", "link_item:Link item", "unequip:Unequip", "drop:Drop"}},  // spent: no light entry
    };
    for (const auto& c : cases) {
        const Value& stored = c.equipped ? store.get_equipped_item(c.slot) : store.get_inv_item(0, c.slot);
        const auto options = c.equipped ? game::EquipmentPanel::equipped_item_menu(stored)
                                        : game::EquipmentPanel::backpack_item_menu(stored);
        EXPECT_EQ(actions(options), c.want) << c.slot;
    }
    // Through the interface: the menu opens with the window as target; an empty slot opens none.
    right_click(panel->backpack_slot(0));
    ASSERT_TRUE(menu->is_visible());
    EXPECT_EQ(menu->target_object().object(), panel);
    EXPECT_EQ(menu->options().size(), 4u);
    menu->hide_menu();
    step(0.25);
    right_click(panel->backpack_slot(9));
    EXPECT_FALSE(menu->is_visible());
}

TEST_F(EquipmentItemMenu, PicksSendTheirRequestAndOthersPicksChangeNothing) {
    right_click(panel->backpack_slot(0));
    pick("use");
    ASSERT_TRUE(arrived("use_item", 1));
    EXPECT_EQ(sent("use_item")[0], (Value{{"item_id", "health_potion"}, {"iid", 101}}));

    // Equip: the server picks the doll slot, and its refusal is the warning line.
    right_click(panel->backpack_slot(1));
    pick("equip");
    ASSERT_TRUE(arrived("inventory_move", 1));
    EXPECT_EQ(sent("inventory_move")[0], (Value{{"from", inv(1)}, {"to", {{"loc", "equip"}, {"tab", 0}, {"slot", -1}}}}));
    ASSERT_TRUE(servers[0]->send({{"inventory_update", {{"inv", Value::array()}, {"error", "type_mismatch"}}}}));
    EXPECT_TRUE(pump_until([&] { return logged("That item does not fit there.") == 1; }));

    // Unequip goes to the first free backpack place.
    right_click(panel->equipment_slot(3));
    pick("unequip");
    ASSERT_TRUE(arrived("inventory_move", 2));
    EXPECT_EQ(sent("inventory_move")[1], (Value{{"from", {{"loc", "equip"}, {"tab", 0}, {"slot", 3}}}, {"to", inv(3)}}));

    // Look asks for the place; the burning torch's entry lights or puts out through use_item.
    right_click(panel->equipment_slot(6));
    pick("inspect");
    ASSERT_TRUE(arrived("inspect_item", 1));
    EXPECT_EQ(sent("inspect_item")[0], (Value{{"loc", {{"loc", "equip"}, {"tab", 0}, {"slot", 6}}}, {"purpose", "look"}}));

    // The bonfire kit starts the HUD's cell pick for that item.
    right_click(panel->backpack_slot(2));
    pick("light_bonfire");
    EXPECT_EQ(hud->hotbar().tile_targeting_skill_id(), "use_item:bonfire_kit:103");

    // A pick from a menu another part of the game opened (a node or a record) does nothing here;
    // nor does a second pick after the window has handled its own.
    right_click(panel->backpack_slot(0));
    menu->option_selected.emit("use", game::RadialMenuTarget::of(Value{{"kind", "tile_action"}}));
    menu->option_selected.emit("use", game::RadialMenuTarget::of(hud));
    pick("link_item");
    menu->option_selected.emit("use", game::RadialMenuTarget::of(panel));
    settle();
    EXPECT_EQ(sent("use_item").size(), 1u);
    const std::string copied = engine::Gui::of_tree(tree.get())->get_clipboard().get_text();
    EXPECT_NE(copied.find("["), std::string::npos) << "the link label is on the clipboard: " << copied;
}

TEST_F(EquipmentItemMenu, DroppingAStackAsksHowManyAndKeepsTheCellOfTheChoice) {
    auto* own = dynamic_cast<game::Entity*>(tree->get_first_node_in_group("local_player"));
    ASSERT_NE(own, nullptr);
    const engine::Vector2i cell = own->get_current_grid();
    right_click(panel->backpack_slot(0));
    pick("drop");
    ASSERT_TRUE(dialog->is_visible());
    own->set_position(own->get_position() + Vector2{64.0f, 0.0f});  // walked on meanwhile
    dialog->confirm_with(4);
    ASSERT_TRUE(arrived("drop_item", 1));
    EXPECT_EQ(sent("drop_item")[0], (Value{{"from", inv(0)}, {"x", cell.x}, {"y", cell.y}, {"quantity", 4}}));
    // A single item goes whole, without asking.
    right_click(panel->backpack_slot(1));
    pick("drop");
    ASSERT_TRUE(arrived("drop_item", 2));
    EXPECT_FALSE(sent("drop_item")[1].contains("quantity"));
    // An update while the menu is open puts another item in the place: the choice acts on nothing.
    right_click(panel->backpack_slot(0));
    ASSERT_TRUE(servers[0]->send(
        {{"inventory_update", {{"inv", Value::array({{{"tab", 0}, {"slot", 0}, {"item", item(999, "mana_potion", 2)}}})}}}}));
    ASSERT_TRUE(pump_until(
        [&] { return engine::val::get_int(game::EquipmentManager::get()->get_inv_item(0, 0), "iid") == 999; }));
    pick("drop");
    settle();
    EXPECT_EQ(sent("drop_item").size(), 2u);
    EXPECT_FALSE(dialog->is_visible());
}

TEST_F(EquipmentItemMenu, ALooksAnswerIsOneLineAndATooltipsAnswerOnlyFillsTheCache) {
    const Value tooltip = {{"iid", 101}, {"def", "health_potion"}, {"count", 3}, {"purpose", "tooltip"}};
    ASSERT_TRUE(servers[0]->send({{"item_info", tooltip}}));
    ASSERT_TRUE(pump_until([&] { return !game::ItemsDB::get()->cached_item_info(101).empty(); }));
    const std::size_t before = hud->game_log.size();
    // A stack of three with a statistic: the stack template, then the rows in brackets.
    Value look = {{"iid", 102}, {"def", "iron_sword"}, {"count", 3}, {"purpose", "look"}, {"sockets", 2}};
    ASSERT_TRUE(servers[0]->send({{"item_info", look}}));
    ASSERT_TRUE(pump_until([&] { return hud->game_log.size() == before + 1; }));
    const std::string name = game::ItemsDB::get()->get_display_name("iron_sword");
    const std::string line = hud->game_log.back();
    EXPECT_EQ(line.rfind("You see 3 × " + name + ". (", 0), 0u) << line;
    EXPECT_NE(line.find("2"), std::string::npos) << line;
    EXPECT_EQ(line.back(), ')') << line;
    EXPECT_FALSE(game::ItemsDB::get()->cached_item_info(102).empty());
    // One, in Polish, without statistics: the single template alone.
    engine::TranslationServer::get().set_locale("pl");
    look = {{"iid", 105}, {"def", "iron_sword"}, {"purpose", "look"}};
    ASSERT_TRUE(servers[0]->send({{"item_info", look}}));
    ASSERT_TRUE(pump_until([&] { return hud->game_log.size() == before + 2; }));
    EXPECT_EQ(hud->game_log.back(), "Widzisz: " + game::ItemsDB::get()->get_display_name("iron_sword") + ".");
}

}  // namespace
