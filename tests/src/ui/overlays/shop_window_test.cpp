// The player stall against the stand-in world, which records what the client sent:
// the name dialog, the own stall opening through the world update, the manage grid
// and the price prompt, browsing another stall and buying, refusals in the game
// log, Escape's order and the trading stall job choosing dialog or manage view.

#include <algorithm>
#include <cstdint>

#include "engine/i18n/TextFormat.h"

#include "engine/input/InputEventKey.h"
#include "engine/ui/GridContainer.h"
#include "src/stores/items_db.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/handlers/shop_manage_slot.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/shop_name_dialog.h"
#include "src/ui/overlays/shop_window.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::ShopWindow;

constexpr std::int64_t SELF = 7;

Value entry(std::int64_t slot, const std::string& item, std::int64_t iid, std::int64_t price, Value extra = Value::object()) {
    Value e{{"slot", slot}, {"item_id", item}, {"iid", iid}, {"price", price}};
    for (auto& [key, value] : extra.items()) e[key] = value;
    return e;
}

class StallScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        skills = tree->add_autoload_new<game::SkillCatalog>("SkillCatalog");
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        skills->apply_catalog(Value::array({{{"id", "job_trading_stall"}, {"is_job", true}}}));
        Value hotbar = Value::array({"job_trading_stall"});
        for (int i = 1; i < 12; ++i) hotbar.push_back("empty");
        hotbar.push_back("");
        lobby_world->set_spawn_player_fields({{"hotbar", hotbar}});
        ASSERT_TRUE(spawn(SELF));
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        window = hud->get_node_as<ShopWindow>("ShopWindow");
        dialog = hud->get_node_as<game::ShopNameDialog>("ShopNameDialog");
        ASSERT_NE(window, nullptr);
        ASSERT_NE(dialog, nullptr);
    }
    ::testing::AssertionResult message(const std::string& name, const Value& body) {
        ::testing::AssertionResult delivered = deliver({{name, body}});
        settle();
        return delivered;
    }
    bool own_shop(bool open) {
        return send_update({{"players", Value::array({{{"id", SELF}, {"shop", {{"open", open}, {"name", "Herbs"}}}}})}});
    }
    void use_job() { hud->hotbar()._on_skill_button_pressed(0); }
    void escape() {
        engine::InputEventKey press(engine::Key::ESCAPE, true);
        tree->push_input(press);
        engine::InputEventKey release(engine::Key::ESCAPE, false);
        tree->push_input(release);
        step();
    }
    [[nodiscard]] int log_lines(const std::string& text) const {
        return static_cast<int>(std::count(hud->game_log.begin(), hud->game_log.end(), text));
    }
    static Value item_payload(std::int64_t iid) {
        return {{"origin", "container"}, {"slot_index", 0}, {"container_tab", 0},
                {"loc", {{"loc", "inv"}, {"tab", 0}, {"slot", 0}}}, {"item_data", {{"def", "torch"}, {"iid", iid}}}};
    }

    game::SkillCatalog* skills = nullptr;
    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
    ShopWindow* window = nullptr;
    game::ShopNameDialog* dialog = nullptr;
};

TEST_F(StallScene, TheJobOpensTheNameDialogWhichSendsOnlyATrimmedNonEmptyName) {
    use_job();
    ASSERT_TRUE(dialog->is_visible());
    EXPECT_FALSE(window->is_visible());
    // Modal: its backdrop covers the whole view.
    EXPECT_EQ(dialog->get_node_as<engine::Control>("Backdrop")->get_size(), window->get_viewport_rect().size);
    dialog->name_field()->set_text("     ");
    dialog->confirm();
    EXPECT_TRUE(dialog->is_visible()) << "only spaces: nothing sent, still open";
    dialog->name_field()->set_text(std::string(30, 'a'));
    EXPECT_EQ(dialog->name_field()->get_text(), std::string(24, 'a')) << "the field cuts at 24";
    dialog->name_field()->set_text("  Herbs and Roots  ");
    dialog->confirm();
    EXPECT_FALSE(dialog->is_visible());
    ASSERT_TRUE(arrived("shop_open", 1));
    EXPECT_EQ(sent("shop_open")[0], (Value{{"name", "Herbs and Roots"}}));

    // Escape hides the dialog and sends nothing; opening again empties the field.
    use_job();
    dialog->name_field()->set_text("Other");
    escape();
    EXPECT_FALSE(dialog->is_visible());
    use_job();
    EXPECT_EQ(dialog->name_field()->get_text(), "");
    EXPECT_TRUE(arrived("shop_open", 1));
}

TEST_F(StallScene, TheOwnStallOpensOnTheWorldUpdateAndItsSnapshotsFillTheGrid) {
    ASSERT_TRUE(own_shop(true));
    ASSERT_TRUE(window->own_shop_open);
    ASSERT_TRUE(window->is_visible());
    EXPECT_TRUE(window->is_owner);
    EXPECT_EQ(window->current_tab(), "manage");
    EXPECT_EQ(window->owner_id, SELF);
    EXPECT_EQ(window->grid_slots().size(), 12u) << "the grid as built until a list arrives";

    // Eight entries, given out of order: one per slot, the 2-socket item and a stack of 5 among them.
    Value list = Value::array();
    for (int i = 7; i >= 0; --i) list.push_back(Value{{"slot", i}, {"item_id", ""}});
    list[0] = entry(7, "health_potion", 71, 30, {{"count", 5}});
    list[7] = entry(0, "iron_sword", 70, 1500, {{"sockets", 2}, {"socketed", Value::array({"ruby_shard", ""})}});
    ASSERT_TRUE(message("shop_opened", {{"name", "Herbs"}, {"slots", list}}));
    const auto grid = window->grid_slots();
    ASSERT_EQ(grid.size(), 8u);
    EXPECT_EQ(window->get_node_as<engine::GridContainer>("Panel/Rows/ManagePage/Grid")->get_columns(), 4) << "two rows of 4";
    EXPECT_EQ(window->title_bar()->get_title_text(), "Herbs");
    EXPECT_EQ(grid[0]->get_meta("item_def"), "iron_sword");
    EXPECT_EQ(grid[0]->price_label()->get_text(), "1500");
    EXPECT_EQ(grid[0]->sockets_label()->get_text(), "\u25C61/2");
    EXPECT_EQ(grid[0]->get_meta("item_socketed"), Value::array({"ruby_shard"}));
    EXPECT_EQ(grid[0]->get_meta("tooltip_context"), "Price: 1500");
    EXPECT_NE(grid[0]->icon()->get_texture(), nullptr);
    EXPECT_EQ(grid[7]->price_label()->get_text(), "30") << "no stack count in the grid";
    EXPECT_EQ(grid[3]->get_meta("item_def"), "");
    EXPECT_EQ(grid[3]->icon()->get_texture(), nullptr);
    EXPECT_TRUE(grid[3]->get_tooltip_text().empty());

    // The owner's own offers on the browse tab: names with count or marker, every Buy disabled.
    window->select_tab("shop");
    const std::string sword = game::ItemsDB::get()->get_display_name("iron_sword");
    const std::string potion = game::ItemsDB::get()->get_display_name("health_potion");
    EXPECT_EQ(window->browse_names(), (std::vector<std::string>{potion + " x5", sword + "  \u25C61/2"}));
    for (engine::Button* buy : window->buy_buttons()) EXPECT_TRUE(buy->is_disabled());

    // An entry beyond the grid is listed but not in the grid; an empty list keeps 8 slots.
    ASSERT_TRUE(message("shop_opened", {{"name", "Herbs"},
                                        {"slots", Value::array({entry(0, "torch", 80, 5), entry(9, "torch", 81, 6),
                                                                entry(1, "", 0, 0), entry(2, "", 0, 0)})}}));
    EXPECT_EQ(window->grid_slots().size(), 4u);
    EXPECT_EQ(window->browse_names().size(), 2u);
    ASSERT_TRUE(message("shop_opened", {{"name", "Herbs"}, {"slots", Value::array()}}));
    EXPECT_EQ(window->grid_slots().size(), 4u);
    EXPECT_EQ(window->browse_names().size(), 0u);

    // The job now opens the manage view; the stall closing closes the window.
    window->close_window();
    use_job();
    EXPECT_TRUE(window->is_visible());
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_EQ(window->current_tab(), "manage");
    ASSERT_TRUE(own_shop(false));
    EXPECT_FALSE(window->own_shop_open);
    EXPECT_FALSE(window->is_visible());
}

TEST_F(StallScene, ThePricePromptListsAtLenientlyReadPricesAndUnlists) {
    ASSERT_TRUE(own_shop(true));
    ASSERT_TRUE(message("shop_opened", {{"name", "Herbs"}, {"slots", Value::array({entry(1, "torch", 80, 25)})}}));
    std::vector<game::ShopManageSlot*> grid;
    for (auto* slot : window->grid_slots()) grid.push_back(slot);
    ASSERT_GE(grid.size(), 1u);

    // A payload without an instance id is refused; one with it opens the prompt, empty and without Unlist.
    EXPECT_FALSE(grid[0]->_can_drop_data({}, Value{{"origin", "skill_bar"}, {"slot_index", 2}}));
    ASSERT_TRUE(grid[0]->_can_drop_data({}, item_payload(55)));
    grid[0]->_drop_data({}, item_payload(55));
    ASSERT_TRUE(window->is_price_prompt_shown());
    EXPECT_EQ(window->get_node_as<engine::Control>("PricePrompt/Backdrop")->get_size(), window->get_viewport_rect().size);
    EXPECT_EQ(window->price_field()->get_text(), "");
    EXPECT_FALSE(window->unlist_button()->is_visible());

    struct PriceCase {
        const char* typed;
        std::int64_t sent;  // 0: nothing sent, the prompt stays
    };
    const PriceCase cases[] = {{"0", 0},       {"-5", 0},      {"abc", 0},  {"  ", 0},
                               {"1e6", 0},     {"2x3", 0},     {"1,500", 1500}, {"12.9", 12},
                               {"3 000", 3000}, {"99999999999999999999", INT64_MAX}};
    std::size_t lists = 0;
    for (const PriceCase& c : cases) {
        if (!window->is_price_prompt_shown()) grid[0]->_drop_data({}, item_payload(55));
        window->price_field()->set_text(c.typed);
        window->confirm_price();
        if (c.sent == 0) {
            EXPECT_TRUE(window->is_price_prompt_shown()) << c.typed;
            continue;
        }
        EXPECT_FALSE(window->is_price_prompt_shown()) << c.typed;
        ASSERT_TRUE(arrived("shop_list_item", ++lists)) << c.typed;
        EXPECT_EQ(sent("shop_list_item").back(), (Value{{"iid", 55}, {"slot", 0}, {"price", c.sent}})) << c.typed;
    }

    // A click on an empty slot does nothing; on a listed one the prompt shows its price and Unlist.
    window->on_slot_clicked(0);
    EXPECT_FALSE(window->is_price_prompt_shown());
    window->on_slot_clicked(1);
    ASSERT_TRUE(window->is_price_prompt_shown());
    EXPECT_EQ(window->price_field()->get_text(), "25");
    EXPECT_TRUE(window->unlist_button()->is_visible());
    window->unlist_from_prompt();
    ASSERT_TRUE(arrived("shop_unlist", 1));
    EXPECT_EQ(sent("shop_unlist")[0], (Value{{"slot", 1}}));

    // Escape closes the prompt first, then the window; the stall stays open and the job reopens it.
    window->on_slot_clicked(1);
    escape();
    EXPECT_FALSE(window->is_price_prompt_shown());
    EXPECT_TRUE(window->is_visible());
    escape();
    EXPECT_FALSE(window->is_visible());
    EXPECT_FALSE(scene->is_paused) << "the window took that Escape";
    EXPECT_TRUE(window->own_shop_open);
    EXPECT_TRUE(sent("shop_close").empty());

    // The close-stall button asks the server and closes the window.
    use_job();
    window->close_stall();
    EXPECT_FALSE(window->is_visible());
    EXPECT_TRUE(arrived("shop_close", 1));
}

TEST_F(StallScene, BrowsingAcceptsOnlyTheAskedOwnersViewAndBuysFromIt) {
    ASSERT_TRUE(own_shop(true));
    ASSERT_TRUE(message("shop_opened", {{"name", "Mine"}, {"slots", Value::array({entry(0, "torch", 80, 5)})}}));
    // A view while the own stall is shown is ignored.
    ASSERT_TRUE(message("shop_view", {{"owner_id", 21}, {"name", "Bo's"}, {"slots", Value::array({entry(0, "torch", 9, 4)})}}));
    EXPECT_EQ(window->title_bar()->get_title_text(), "Mine");

    window->open_browse(21);
    ASSERT_TRUE(arrived("shop_browse", 1));
    EXPECT_EQ(sent("shop_browse")[0], (Value{{"owner_id", 21}}));
    // The grid is inert at once.
    window->on_slot_clicked(0);
    EXPECT_FALSE(window->is_price_prompt_shown());
    ASSERT_TRUE(message("shop_view", {{"owner_id", 33}, {"name", "Other"}, {"slots", Value::array()}}));
    EXPECT_EQ(window->title_bar()->get_title_text(), "Mine") << "another owner's view is ignored";
    ASSERT_TRUE(message("shop_view", {{"owner_id", 21}, {"name", "Bo's\nstall"},
                                      {"slots", Value::array({entry(0, "", 0, 0), entry(4, "iron_sword", 90, 700)})}}));
    EXPECT_EQ(window->current_tab(), "shop");
    EXPECT_FALSE(window->manage_tab_button()->is_visible());
    EXPECT_EQ(window->owner_id, 21);
    EXPECT_EQ(window->title_bar()->get_title_text().find('\n'), std::string::npos) << "the name is plain text";
    const auto buys = window->buy_buttons();
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_FALSE(buys[0]->is_disabled());
    // Buy asks first, naming the item, the count and the price.
    buys[0]->pressed.emit();
    ASSERT_TRUE(window->is_buy_prompt_shown());
    EXPECT_EQ(window->buy_prompt_text()->get_text(),
              engine::TextFormat::format(engine::tr("SHOP_BUY_CONFIRM"),
                                         Value::array({game::ItemsDB::get()->get_display_name("iron_sword"), 1, 700})));
    EXPECT_TRUE(sent("shop_buy").empty());
    window->confirm_buy();
    EXPECT_FALSE(window->is_buy_prompt_shown());
    ASSERT_TRUE(arrived("shop_buy", 1));
    EXPECT_EQ(sent("shop_buy")[0], (Value{{"owner_id", 21}, {"slot", 4}}));
    // A view that changes the offer while the question is open: the confirmation buys nothing.
    window->buy_buttons()[0]->pressed.emit();
    ASSERT_TRUE(message("shop_view", {{"owner_id", 21}, {"name", "Bo's"}, {"slots", Value::array({entry(4, "iron_sword", 90, 900)})}}));
    window->confirm_buy();
    EXPECT_TRUE(arrived("shop_buy", 1));
    EXPECT_EQ(log_lines(engine::tr("SHOP_BUY_CHANGED")), 1);

    // A refusal is one warning line; a missing reason reads "invalid".
    ASSERT_TRUE(message("shop_result", {{"ok", false}, {"reason", "no_gold"}}));
    EXPECT_EQ(log_lines(engine::tr("SHOP_ERR_NO_GOLD")), 1);
    ASSERT_TRUE(message("shop_result", {{"ok", true}}));
    ASSERT_TRUE(message("shop_result", Value::object()));
    EXPECT_EQ(log_lines(engine::tr("SHOP_ERR_INVALID")), 1);
    EXPECT_EQ(log_lines("SHOP_ERR_NO_GOLD"), 0) << "the key has a translation";
    // A code that is no plain word, or one without a translation, reads as the generic line.
    ASSERT_TRUE(message("shop_result", {{"ok", false}, {"reason", "%s%n"}}));
    ASSERT_TRUE(message("shop_result", {{"ok", false}, {"reason", "never_heard_of"}}));
    EXPECT_EQ(log_lines(engine::tr("SHOP_ERR_INVALID")), 3);
    EXPECT_EQ(log_lines("SHOP_ERR_NEVER_HEARD_OF"), 0);

    // A refused browse drops the pending owner: its late view is ignored.
    window->open_browse(30);
    ASSERT_TRUE(message("shop_result", {{"ok", false}, {"reason", "not_found"}}));
    EXPECT_EQ(window->pending_browse_owner(), 0);
    ASSERT_TRUE(message("shop_view", {{"owner_id", 30}, {"name", "Late"}, {"slots", Value::array()}}));
    EXPECT_NE(window->title_bar()->get_title_text(), "Late");
    // Later views of the stall shown are taken, and the own stall closing leaves this window open.
    ASSERT_TRUE(message("shop_view", {{"owner_id", 21}, {"name", "Bo"}, {"slots", Value::array()}}));
    EXPECT_EQ(window->title_bar()->get_title_text(), "Bo");
    ASSERT_TRUE(own_shop(false));
    EXPECT_TRUE(window->is_visible());
    // Closed, the window stays closed when a later view of the same stall comes.
    window->close_window();
    ASSERT_TRUE(message("shop_view", {{"owner_id", 21}, {"name", "Bo again"}, {"slots", Value::array()}}));
    EXPECT_FALSE(window->is_visible());
    // A long name from the server is cut as the name dialog cuts it.
    window->open_browse(21);
    ASSERT_TRUE(message("shop_view", {{"owner_id", 21}, {"name", std::string(40, 'b')}, {"slots", Value::array()}}));
    EXPECT_TRUE(window->is_visible());
    const std::string cut = window->title_bar()->get_title_text();
    const auto chars = std::count_if(cut.begin(), cut.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    EXPECT_EQ(static_cast<std::size_t>(chars), ShopWindow::MAX_NAME_CHARS) << cut;

    // The own sign opens the manage view again, with the own record.
    window->on_sign_clicked(SELF);
    EXPECT_TRUE(window->is_owner);
    EXPECT_EQ(window->current_tab(), "manage");
    EXPECT_EQ(window->title_bar()->get_title_text(), "Mine");
}

}  // namespace
