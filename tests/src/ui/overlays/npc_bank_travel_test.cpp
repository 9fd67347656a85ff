// The NPC window's bank and travel pages against the stand-in world, which records what the
// client sent: the balances, the amounts as they go out, a transfer to the companion picked
// by name and confirmed, the refusal lines, the bank's keys; the travel rows, the button
// rule, the journey asked for and its late answer.

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/LineEdit.h"
#include "src/core/global.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/stores/items_db.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/components/travel_map.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/npc_bank_layout.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_dialog_style.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_service_style.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Key;
using engine::Value;
using game::NpcBankLayout;
using game::NPCDialog;
namespace val = engine::val;

// Takes the NPC window's bank and travel pages from the greeting to the server's answers. greet()
// opens the talk with one of two NPCs and delivers its response; open_bank() goes on from there to
// the bank page with known balances. The tests then fire the controls' signals, wait until the
// request has reached the server, and reply with answer(). Recorded requests pile up during a
// test, so each action counts them first and expects one more. The amount parser and the refusal
// keys are tested without a scene.
constexpr std::int64_t BANKER = 61;
constexpr std::int64_t CARRIER = 62;

// Built with the same translation and number format as the page, so expectations hold whatever the
// language's wording is.
std::string gold(std::int64_t amount) {
    return engine::TextFormat::format(engine::tr("NPC_SERVICE_GOLD_AMOUNT"), Value::array({game::NpcServiceStyle::amount(amount)}));
}

class NpcServicePages : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        auto* local = scene->entity_manager()->local_player();
        ASSERT_NE(local, nullptr);
        // Puts the player one cell from each NPC, so that distance does not come into these tests.
        local->authoritative_grid = {SPAWN_X, SPAWN_Y};
        const Value at{{"x", SPAWN_X + 1}, {"y", SPAWN_Y}, {"z", 0}};
        // Each NPC offers one service: the banker has_bank, the carrier has_travel. The talk
        // response in greet() repeats the same split.
        ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", BANKER}, {"npc_id", "banker"}, {"has_bank", true}, {"position", at}},
                                                        {{"id", CARRIER}, {"npc_id", "carrier"}, {"has_travel", true},
                                                         {"position", {{"x", SPAWN_X}, {"y", SPAWN_Y + 1}, {"z", 0}}}}})}}));
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
    }
    // Null means that the talk request did not arrive or that no NPC dialog came up, so callers
    // check the result before using the window.
    NPCDialog* greet(std::int64_t id) {
        game::NPCEntity* npc = scene->entity_manager()->npcs.at(id).get();
        const std::size_t before = sent("npc_talk_request").size();
        scene->npc_dialog_manager()->open_npc_dialog(npc);
        if (!arrived("npc_talk_request", before + 1)) return nullptr;
        // Both NPCs get the banker's name and greeting; the id and the two service flags are what
        // tells their windows apart.
        answer("npc_talk_response", {{"npc_id", id}, {"name_key", "NPC_NAME_BANKER"}, {"text_key", "NPC_BANKER_GREETING"},
                                     {"has_bank", id == BANKER}, {"has_travel", id == CARRIER}, {"topics", Value::array()}});
        auto* talk = scene->npc_dialog_manager();
        return talk ? dynamic_cast<NPCDialog*>(talk->npc_dialog()) : nullptr;
    }
    // Returns void because a gtest ASSERT may only be used in such a function. The frames after
    // the delivery give the window time to act on the message.
    void answer(const std::string& name, const Value& data) {
        ASSERT_TRUE(deliver({{name, data}}));
        settle(4);
    }
    // Tells whether something in the tree took the press. The release is pushed as well, so that
    // no key stays down for the next call.
    bool key(Key code) {
        engine::InputEventKey event(code, true);
        tree->push_input(event);
        engine::InputEventKey release(code, false);
        tree->push_input(release);
        step();
        return event.is_handled();
    }
    engine::Control* focus() const {
        const engine::Gui* gui = engine::Gui::find(tree.get());
        return gui ? gui->get_focus_owner() : nullptr;
    }
    // Compares whole lines with the translated text. The log is kept for the length of a test, so
    // a repeated warning has to be measured against an earlier count.
    [[nodiscard]] std::size_t log_lines(const std::string& key) const {
        return static_cast<std::size_t>(std::count(hud->game_log.begin(), hud->game_log.end(), engine::tr(key)));
    }
    // The bank page shown with the server's balances.
    NpcBankLayout* open_bank(std::int64_t carried, std::int64_t vault) {
        NPCDialog* w = greet(BANKER);
        if (!w) return nullptr;
        // Set before the page is shown, so that the client's own purse and the server's answer
        // below give the same gold.
        global->player_gold = carried;
        const std::size_t before = sent("npc_bank_request").size();
        w->show_page(NPCDialog::BANK);
        // The page must ask for the balances itself, and with the banker's id; anything else ends
        // here as null and fails the caller's ASSERT.
        if (!arrived("npc_bank_request", before + 1) || sent("npc_bank_request").back() != Value({{"npc_id", BANKER}}))
            return nullptr;
        answer("npc_bank_result", {{"ok", true}, {"op", "open"}, {"bank", vault}, {"gold", carried}});
        return w->bank_layout();
    }
    // Types a name into the recipient search, lets the query go out and answers it with `name`.
    void find(NpcBankLayout* bank, const std::string& typed, const std::string& name) {
        engine::LineEdit* field = bank->search_field.get();
        field->set_text("");
        // Letters go in one at a time at the caret, as typing does; they, and not set_text, are
        // meant to start the search.
        for (char c : typed) field->insert_text_at_caret(std::string(1, c));
        const std::size_t before = sent("player_search").size();
        // One long frame of 0.35 s gives the search time to send its query after the last letter.
        step(0.35);
        ASSERT_TRUE(arrived("player_search", before + 1));
        answer("player_search_results", {{"players", Value::array({{{"name", name}, {"level", 12}, {"id", 7}}})}});
        // Callers go on to select row 0, which has to exist.
        ASSERT_EQ(bank->search_results.get()->get_item_count(), 1);
    }

    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
};

TEST(NpcBankAmounts, TypedAmountsAreWholeNumbersKeptWithinOneAndTheGold) {
    struct Case {
        const char* typed;
        std::int64_t most;
        std::optional<std::int64_t> sent;
    };
    // The whole text must be a number, with spaces around it allowed: "12abc" and "1.5" give
    // nothing. A number is then held between 1 and the gold at hand, so "0" becomes 1 and "900"
    // with 500 becomes 500. Digits too long for 64 bits go to the nearer end instead of wrapping.
    // With no gold there is no valid amount, so "10" gives nothing.
    const Case cases[] = {
        {"120", 500, 120},       {"0", 500, 1},     {"-5", 500, 1},          {"abc", 500, std::nullopt},
        {"12abc", 500, std::nullopt}, {"1.5", 500, std::nullopt}, {"", 500, std::nullopt}, {" 42 ", 500, 42},
        {"900", 500, 500},       {"99999999999999999999999", 5'000'000'000'000LL, 5'000'000'000'000LL},
        {"-99999999999999999999999", 500, 1}, {"10", 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(NpcBankLayout::parse_amount(c.typed, c.most), c.sent) << "'" << c.typed << "'";
    // Reasons are matched without regard to case, and an unknown or empty one falls back to the
    // general error, so the player gets a real message instead of a raw key.
    for (const auto& [reason, key] : {std::pair{"no_bank_gold", "NPC_BANK_ERR_NO_BANK_GOLD"}, std::pair{"Too_Far", "NPC_BANK_ERR_TOO_FAR"},
                                      std::pair{"weird", "NPC_BANK_ERR_INVALID"}, std::pair{"", "NPC_BANK_ERR_INVALID"}})
        EXPECT_EQ(NpcBankLayout::refusal_key(reason), key) << reason;
}

TEST_F(NpcServicePages, TheBankShowsBalancesAndSendsAmountsWithinTheGold) {
    NpcBankLayout* bank = open_bank(200, 1234567);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->carried_amount.get()->get_text(), gold(200));
    EXPECT_EQ(bank->vault_amount.get()->get_text(), gold(1234567));
    // gold() uses the page's own formatter, so a grouping mistake would show on both sides above;
    // this literal catches it.
    EXPECT_NE(bank->vault_amount.get()->get_text().find("1 234 567"), std::string::npos);
    // The page's look: the vault in gold, the carried gold in ink, both at 20 px while they fit.
    EXPECT_EQ(bank->vault_amount.get()->get_theme_color("font_color"), game::NpcDialogStyle::GOLD);
    EXPECT_EQ(bank->carried_amount.get()->get_theme_color("font_color"), game::NpcDialogStyle::INK);
    EXPECT_EQ(bank->carried_amount.get()->get_theme_font_size("font_size"), NpcBankLayout::BALANCE_FONT_SIZE);
    EXPECT_EQ(bank->deposit_field.get()->get_theme_color("caret_color"), game::NpcDialogStyle::GOLD);
    EXPECT_EQ(bank->transfer_to_line.get()->get_theme_color("font_color"), game::NpcDialogStyle::MUTED);

    struct Case {
        const char* what;
        bool deposit;
        const char* typed;
        std::optional<std::int64_t> amount;
        const char* warning;
    };
    // An amount means the request goes out with that number; no amount means a warning and no
    // request. Both forms cap at their own source: a deposit of 900 at the 200 carried, a
    // withdrawal of 99999999 at the 1234567 in the vault.
    const Case cases[] = {
        {"a deposit of 0", true, "0", 1, nullptr},
        {"a withdrawal of -5", false, "-5", 1, nullptr},
        {"letters", true, "abc", std::nullopt, "NPC_BANK_ERR_INVALID"},
        {"a deposit above the carried gold", true, "900", 200, nullptr},
        {"a withdrawal above the vault", false, "99999999", 1234567, nullptr},
    };
    for (const Case& c : cases) {
        const char* request = c.deposit ? "npc_bank_deposit" : "npc_bank_withdraw";
        // Deposits and withdrawals are recorded under separate names, so the count is taken for
        // the one this case uses.
        const std::size_t before = sent(request).size();
        const std::size_t warned = c.warning ? log_lines(c.warning) : 0;
        (c.deposit ? bank->deposit_field : bank->withdraw_field).get()->set_text(c.typed);
        (c.deposit ? bank->deposit_button : bank->withdraw_button).get()->pressed.emit();
        if (c.amount) {
            ASSERT_TRUE(arrived(request, before + 1)) << c.what;
            EXPECT_EQ(sent(request).back(), Value({{"npc_id", BANKER}, {"amount", *c.amount}})) << c.what;
        } else {
            // Nothing can be waited for when nothing should be sent, so a few frames pass first;
            // checked at once, a stray request might not have arrived yet.
            settle(4);
            EXPECT_EQ(sent(request).size(), before) << c.what;
            EXPECT_EQ(log_lines(c.warning), warned + 1) << c.what;
        }
    }
    // A refusal is a warning and leaves the vault; an accepted answer without `bank` keeps it too.
    answer("npc_bank_result", {{"ok", false}, {"op", "withdraw"}, {"bank", 5}, {"reason", "no_bank_gold"}});
    EXPECT_EQ(log_lines("NPC_BANK_ERR_NO_BANK_GOLD"), 1u);
    // The refusal carried a bank value of 5, which must be ignored.
    EXPECT_EQ(bank->bank_gold, 1234567);
    answer("npc_bank_result", {{"ok", true}, {"op", "deposit"}, {"gold", 100}});
    // The accepted answer had no bank value, and reading the missing one as 0 would have emptied
    // the vault on screen. Its gold of 100 does replace the carried amount.
    EXPECT_EQ(bank->bank_gold, 1234567);
    EXPECT_EQ(bank->carried_amount.get()->get_text(), gold(100));
    // A vault too wide for its column shrinks the font, never below 12.
    answer("npc_bank_result", {{"ok", true}, {"op", "open"}, {"bank", 9'000'000'000'000'000'000LL}, {"gold", 100}});
    settle(4);
    // The font is chosen by the label's width, so the checks below mean something only once the
    // layout has given it one.
    ASSERT_GT(bank->vault_amount.get()->get_size().x, 0.0f);
    const int size = bank->vault_amount.get()->get_theme_font_size("font_size");
    EXPECT_LT(size, NpcBankLayout::BALANCE_FONT_SIZE);
    EXPECT_GE(size, NpcBankLayout::BALANCE_MIN_FONT_SIZE);
    // The tooltip holds the full amount, so it can be read even when the smallest font is still
    // too wide.
    EXPECT_EQ(bank->vault_amount.get()->get_tooltip_text(), gold(9'000'000'000'000'000'000LL));
}

TEST_F(NpcServicePages, ATransferToThePickedCompanionIsConfirmedBeforeItIsSent) {
    NpcBankLayout* bank = open_bank(500, 0);
    ASSERT_NE(bank, nullptr);
    bank->select_operation(NpcBankLayout::TRANSFER);
    // An em dash stands in the recipient line while nobody is picked.
    const std::string dash = engine::TextFormat::format(engine::tr("NPC_BANK_TRANSFER_TO"), Value::array({"\u2014"}));
    EXPECT_EQ(bank->transfer_to_line.get()->get_text(), dash);
    EXPECT_TRUE(bank->transfer_button.get()->is_disabled());

    // Nobody picked: the client's own refusal, nothing sent.
    bank->_on_transfer_pressed();
    // The handler was called straight, because the disabled button would not fire it. It has to
    // refuse by itself and must not open the confirmation.
    EXPECT_EQ(log_lines("NPC_BANK_ERR_NO_TARGET"), 1u);
    EXPECT_FALSE(bank->confirm_open());

    // Picked, then one more letter typed: the recipient is gone again.
    find(bank, "Ly", "Lyra");
    bank->search_results.get()->item_selected.emit(0);
    EXPECT_EQ(bank->transfer_target_name, "Lyra");
    EXPECT_EQ(bank->search_field.get()->get_text(), "Lyra");
    EXPECT_FALSE(bank->transfer_button.get()->is_disabled());
    // The field now reads "Lyrax", which is not the name that was picked. Keeping the recipient
    // would send gold to someone other than the field shows.
    bank->search_field.get()->insert_text_at_caret("x");
    EXPECT_EQ(bank->transfer_target_name, "");
    EXPECT_EQ(bank->transfer_to_line.get()->get_text(), dash);
    EXPECT_TRUE(bank->transfer_button.get()->is_disabled());

    find(bank, "Lyr", "Lyra");
    bank->search_results.get()->item_selected.emit(0);
    bank->transfer_field.get()->set_text("50");
    // Counted before the button is pressed, so the check further down can show that pressing it
    // sent nothing.
    const std::size_t before = sent("npc_bank_transfer").size();
    bank->transfer_button.get()->pressed.emit();
    settle(4);
    ASSERT_TRUE(bank->confirm_open());
    const std::string asked = bank->confirm_text.get()->get_text();
    // The question has to name both the recipient and the amount, since it is the last step before
    // the gold leaves.
    EXPECT_NE(asked.find("Lyra"), std::string::npos) << asked;
    EXPECT_NE(asked.find("50"), std::string::npos) << asked;
    EXPECT_EQ(sent("npc_bank_transfer").size(), before) << "nothing before the confirmation";
    EXPECT_FALSE(key(Key::ESCAPE)) << "the confirmation holds the keys";
    bank->confirm_yes.get()->pressed.emit();
    ASSERT_TRUE(arrived("npc_bank_transfer", before + 1));
    // The recipient goes out by name; the id 7 and the level from the search result are not part
    // of the request.
    EXPECT_EQ(sent("npc_bank_transfer").back(), Value({{"npc_id", BANKER}, {"to_name", "Lyra"}, {"amount", 50}}));
    EXPECT_FALSE(bank->confirm_open());

    // A refusal keeps the recipient; the success resets the picker with a success line.
    answer("npc_bank_result", {{"ok", false}, {"op", "transfer"}, {"reason", "not_found"}});
    // Keeping the name lets the player correct the amount or try again without a new search.
    EXPECT_EQ(bank->transfer_target_name, "Lyra");
    answer("npc_bank_result", {{"ok", true}, {"op", "transfer"}, {"bank", 0}, {"gold", 450}});
    EXPECT_EQ(bank->transfer_target_name, "");
    EXPECT_EQ(bank->search_field.get()->get_text(), "");
    EXPECT_EQ(log_lines("NPC_BANK_TRANSFER_OK"), 1u);
    // The answer's own figure is shown: 500 less the 50 sent.
    EXPECT_EQ(bank->carried_amount.get()->get_text(), gold(450));
}

TEST_F(NpcServicePages, BankKeysMoveAmongTheOperationsAndEscInTheFieldCloses) {
    NpcBankLayout* bank = open_bank(100, 0);
    ASSERT_NE(bank, nullptr);
    NPCDialog* w = scene->npc_dialog_manager() ? dynamic_cast<NPCDialog*>(scene->npc_dialog_manager()->npc_dialog()) : nullptr;
    ASSERT_NE(w, nullptr);
    // Takes `bank` by reference, so it follows the pointer as it stands when the lambda is called.
    const auto op = [&](int i) { return bank->operation_buttons[static_cast<std::size_t>(i)].get(); };
    struct Case {
        int from;
        Key key;
        bool taken;
        int to;
    };
    // Left and Right go round the three operations: Right from the last leads to the first, Left
    // from the first to the last. Up is left for others to handle.
    for (const Case& c : {Case{0, Key::RIGHT, true, 1}, Case{2, Key::RIGHT, true, 0}, Case{0, Key::LEFT, true, 2},
                          Case{1, Key::UP, false, 1}}) {
        op(c.from)->grab_focus();
        EXPECT_EQ(key(c.key), c.taken) << c.from;
        // For a key that was not taken nothing is said about where the focus ends up.
        if (c.taken) {
            EXPECT_EQ(focus(), op(c.to)) << c.from;
        }
        EXPECT_EQ(bank->selected_operation, 0) << "moving the focus selects nothing";
    }
    op(1)->grab_focus();
    // Space chooses the focused operation, and the focus then moves into its amount field. The
    // Escape that follows is therefore pressed inside a text field and still has to close the
    // window.
    EXPECT_TRUE(key(Key::SPACE));
    EXPECT_EQ(bank->selected_operation, 1);
    EXPECT_EQ(focus(), bank->withdraw_field.get()) << "the chosen form's field takes the focus";
    EXPECT_TRUE(key(Key::ESCAPE));
    EXPECT_FALSE(w->is_dialog_shown());

    // With the buy dialog open Esc in the field closes nothing.
    bank = open_bank(100, 0);
    ASSERT_NE(bank, nullptr);
    bank->deposit_field.get()->grab_focus();
    w->_on_buy_slot_pressed("torch", 10);
    ASSERT_TRUE(w->buy_dialog()->is_visible());
    // The field has the focus again, but now the buy dialog lies over the page, so its Escape must
    // not shut the whole window underneath.
    EXPECT_FALSE(key(Key::ESCAPE));
    EXPECT_TRUE(w->is_dialog_shown());
}

// is_current is added just for the place where the player stands; the others lack the key, so the
// page has to cope with its absence.
Value place(const char* id, std::int64_t price, int x, int y, bool current = false) {
    Value d{{"id", id}, {"label_key", ""}, {"price", price}, {"x", x}, {"y", y}, {"z", 0}, {"map_id", 1}};
    if (current) d["is_current"] = true;
    return d;
}

TEST_F(NpcServicePages, TravelRowsFollowTheGoldAndALateAnswerClosesOnlyItsWindow) {
    NPCDialog* w = greet(CARRIER);
    ASSERT_NE(w, nullptr);
    const std::size_t before = sent("npc_travel_request").size();
    w->show_page(NPCDialog::TRAVEL);
    ASSERT_TRUE(arrived("npc_travel_request", before + 1));
    // Priced around the 100 gold of the answer below: the current place at 15, one too dear at
    // 150, one free and one affordable at 80.
    const Value places = Value::array({place("town_square", 15, 10, 10, true), place("far_hills", 150, 40, 12),
                                       place("north_gate", 0, 12, 30), place("old_mill", 80, 30, 30)});
    answer("npc_travel_response", {{"npc_id", CARRIER}, {"destinations", places},
                                   {"origin", {{"x", 10}, {"y", 10}, {"z", 0}, {"map_id", 1}}}, {"gold", 100}});
    ASSERT_EQ(w->travel_row_buttons().size(), 4u);
    EXPECT_EQ(w->travel_map.get()->get_marker_count(), 4);
    struct Case {
        int row;
        bool travel;
        std::string selection, price;
    };
    // Being the current place wins over the price: row 0 costs 15, which the gold would cover, and
    // still cannot be chosen for travel. Row 1 shows its price together with the reason, 150 being
    // more than 100.
    const Case cases[] = {
        {0, false, engine::tr("NPC_TRAVEL_CURRENT"), engine::tr("NPC_TRAVEL_CURRENT")},
        {1, false, engine::tr("NPC_TRAVEL_UNAFFORDABLE"), gold(150) + "  \u00b7  " + engine::tr("NPC_TRAVEL_UNAFFORDABLE")},
        {2, true, "North Gate", engine::tr("NPC_TRAVEL_FREE")},
        {3, true, "Old Mill", gold(80)},
    };
    for (const Case& c : cases) {
        w->travel_row_buttons()[static_cast<std::size_t>(c.row)]->pressed.emit();
        EXPECT_EQ(w->selected_travel_index, c.row);
        EXPECT_EQ(w->travel_button.get()->is_disabled(), !c.travel) << c.row;
        EXPECT_EQ(w->travel_selection.get()->get_text(), c.selection) << c.row;
        EXPECT_EQ(w->layout()->travel_cost.get()->get_text(), c.price) << c.row;
        EXPECT_EQ(w->travel_map.get()->get_selected_index(), c.row) << "the map follows the list";
        // Exactly one row may look pressed, so the earlier choice has to be released when a new
        // one is made.
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(w->travel_row_buttons()[i]->is_pressed(), static_cast<int>(i) == c.row) << c.row;
    }
    // A marker pressed on the map selects its row.
    w->travel_map.get()->destination_selected.emit(2);
    // The map's marker index and the list's row index are the same number, so the signal works in
    // both directions.
    EXPECT_EQ(w->selected_travel_index, 2);

    std::vector<std::string> announced;
    // Collects the ids the window announces, to check that its signal names the same journey as
    // the request to the server, once and no more.
    [[maybe_unused]] auto link = w->travel_requested.connect([&](std::int64_t, const std::string& id) { announced.push_back(id); });
    const std::size_t asked = sent("npc_travel_to").size();
    w->travel_button.get()->pressed.emit();
    ASSERT_TRUE(arrived("npc_travel_to", asked + 1));
    // The destination goes out by its id, not by the row's index.
    EXPECT_EQ(sent("npc_travel_to").back(), Value({{"npc_id", CARRIER}, {"destination_id", "north_gate"}}));
    EXPECT_EQ(announced, std::vector<std::string>{"north_gate"});

    // A refusal is a warning and the window stays with its selection.
    answer("npc_travel_result", {{"ok", false}, {"reason", "too_far"}});
    EXPECT_EQ(log_lines("NPC_TRAVEL_ERR_TOO_FAR"), 1u);
    answer("npc_travel_result", {{"ok", false}, {"reason", "lost_horse"}});
    // An unknown reason falls back to the general travel error, as on the bank page.
    EXPECT_EQ(log_lines("NPC_TRAVEL_ERR_INVALID"), 1u);
    EXPECT_TRUE(w->is_dialog_shown());
    EXPECT_EQ(w->selected_travel_index, 2);

    // The window reopened for the banker meanwhile: the carrier's late ok leaves it open.
    w->close();
    w = greet(BANKER);
    ASSERT_NE(w, nullptr);
    // The answer carries no NPC id, so the window has to know by itself that the journey was not
    // asked for from the banker.
    answer("npc_travel_result", {{"ok", true}});
    EXPECT_TRUE(w->is_dialog_shown());
    // Asked and answered at the same carrier: the window closes.
    w->close();
    w = greet(CARRIER);
    w->show_page(NPCDialog::TRAVEL);
    answer("npc_travel_response", {{"npc_id", CARRIER}, {"destinations", places}, {"gold", 100}});
    // Row 3 costs 80 of the 100 gold, so the journey can be asked for; the handlers are called
    // directly in place of the row and the button.
    w->_on_travel_destination_selected(3);
    w->_on_travel_pressed();
    answer("npc_travel_result", {{"ok", true}});
    EXPECT_FALSE(w->is_dialog_shown());
}

}  // namespace
