// Trading against the stand-in world, which records what the client sent: the invite
// dialog (latest sender only, the accept lock, expiry, repeats of a declined sender),
// the trade window's offers placed by slot, refusals of what cannot be shown, the gold
// field's reading, the status rows and the lock after a change of the partner's offer,
// the lines of results and closings, and a cancel that could not be sent.

#include <algorithm>
#include <cstdint>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"

#include "engine/input/InputEventKey.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/ui/components/exchange_text.h"
#include "src/ui/handlers/trade_offer_slot.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/trade_invite_dialog.h"
#include "src/ui/overlays/trade_window.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::TradeInviteDialog;
using game::TradeWindow;

// The player's own character, spawned under this id. It differs from the partner and from the
// senders of the invites, so an id in a sent message shows whom it means.
constexpr std::int64_t SELF = 7;
constexpr std::int64_t PARTNER = 42;

// One filled slot as the server describes it. The extra fields are written last, so they add to
// the basic three or replace them.
Value entry(std::int64_t slot, const std::string& item, std::int64_t iid, Value extra = Value::object()) {
    Value e{{"slot", slot}, {"item_id", item}, {"iid", iid}};
    for (auto& [key, value] : extra.items()) e[key] = value;
    return e;
}

// One side of a trade_update. The gold here is the amount offered, not what the player carries.
Value offer(Value slots, std::int64_t gold = 0, bool confirmed = false) {
    return {{"slots", std::move(slots)}, {"gold", gold}, {"confirmed", confirmed}};
}

// Gives the tests the HUD's trade window and invite dialog and plays the server for them. The
// helpers deliver a message and let the scene settle, so a test can check the widgets on the next
// line. What the client answers is read back through arrived() and sent().
class TradeScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        ASSERT_TRUE(spawn(SELF));
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        // The cast gives null when the node is missing or of another type, so the check below
        // covers both.
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        window = hud->get_node_as<TradeWindow>(std::string(TradeWindow::NODE_NAME));
        dialog = hud->get_node_as<TradeInviteDialog>(std::string(TradeInviteDialog::NODE_NAME));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(dialog, nullptr);
    }
    ::testing::AssertionResult message(const std::string& name, const Value& body) {
        ::testing::AssertionResult delivered = deliver({{name, body}});
        // Runs after a failed delivery too. The result was taken before and is what the caller
        // asserts on.
        settle();
        return delivered;
    }
    ::testing::AssertionResult invite(std::int64_t from, const std::string& name = "Bo") {
        return message("trade_invite", {{"from_id", from}, {"from_name", name}});
    }
    ::testing::AssertionResult open_trade() { return message("trade_opened", {{"partner_id", PARTNER}, {"partner_name", "Bo"}}); }
    ::testing::AssertionResult update(const Value& mine, const Value& theirs, std::int64_t gold = 500) {
        // The third value is the gold the player carries, which the purse shows. It is separate
        // from the amounts inside the two offers.
        return message("trade_update", {{"mine", mine}, {"theirs", theirs}, {"gold", gold}});
    }
    // Sent through the tree and not to a widget, so the scene's own input handling decides who
    // takes the key: the dialog, the window or the pause.
    void escape() {
        engine::InputEventKey press(engine::Key::ESCAPE, true);
        tree->push_input(press);
        engine::InputEventKey release(engine::Key::ESCAPE, false);
        tree->push_input(release);
        step();
    }
    // Counts only lines equal to the whole text, so a line that merely contains it is left out.
    [[nodiscard]] int log_lines(const std::string& text) const {
        return static_cast<int>(std::count(hud->game_log.begin(), hud->game_log.end(), text));
    }
    // What a drag from the inventory carries. Only the iid varies, since that is what the offer
    // message names.
    static Value item_payload(std::int64_t iid) {
        return {{"origin", "container"}, {"slot_index", 0}, {"container_tab", 0},
                {"loc", {{"loc", "inv"}, {"tab", 0}, {"slot", 0}}}, {"item_data", {{"def", "torch"}, {"iid", iid}}}};
    }

    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
    TradeWindow* window = nullptr;
    TradeInviteDialog* dialog = nullptr;
};

TEST_F(TradeScene, TheInviteAnswersOnlyItsLatestSenderAfterTheLockAndDeclinesEveryOtherWay) {
    ASSERT_TRUE(invite(0));
    EXPECT_FALSE(dialog->is_visible()) << "no sender: nothing shown";
    ASSERT_TRUE(invite(5, "Ann"));
    ASSERT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->get_node_as<engine::Control>("Backdrop")->get_size(), dialog->get_viewport_rect().size);
    EXPECT_NE(dialog->prompt()->get_text().find("Ann"), std::string::npos);
    dialog->accept();
    EXPECT_TRUE(dialog->is_visible()) << "accept waits half a second";
    EXPECT_TRUE(dialog->accept_button()->is_disabled());
    // Replaced before the lock ran out: the lock starts again for the new sender.
    step(0.4);
    ASSERT_TRUE(invite(6, "Cy"));
    // It is now 0.7 s since Ann's invite but 0.3 s since Cy's. A lock that had kept running from
    // the first invite would be over, and the accept below would go through.
    step(0.3);
    dialog->accept();
    EXPECT_TRUE(dialog->is_visible());
    // Cy's invite is now 0.6 s old, past the half second.
    step(0.3);
    EXPECT_FALSE(dialog->accept_button()->is_disabled());
    dialog->accept();
    EXPECT_FALSE(dialog->is_visible());
    ASSERT_TRUE(arrived("trade_respond", 1));
    EXPECT_EQ(sent("trade_respond")[0], (Value{{"from_id", 6}, {"accept", true}}));

    struct Way {
        const char* what;
        std::function<void()> answer;
    };
    const Way declines[] = {
        {"Decline", [&] { dialog->decline(); }},
        {"the close button", [&] { dialog->get_node_as<game::PanelTitleBar>("Panel/Rows/TitleBar")->close_requested.emit(); }},
        {"Escape", [&] { escape(); }},
        {"thirty seconds unanswered", [&] { step(31.0); }},
    };
    std::int64_t from = 20;
    // Every way gets a new sender, 21 to 24, because a sender who was just declined would not be
    // shown again.
    for (const Way& way : declines) {
        ASSERT_TRUE(invite(++from)) << way.what;
        ASSERT_TRUE(dialog->is_visible()) << way.what;
        way.answer();
        EXPECT_FALSE(dialog->is_visible()) << way.what;
        // The accept above was the first answer, so sender 21 brings the count to 2 and sender 24
        // to 5.
        ASSERT_TRUE(arrived("trade_respond", static_cast<std::size_t>(from - 20 + 1))) << way.what;
        // A false flag travels as an absent one.
        EXPECT_EQ(engine::val::get_int(sent("trade_respond").back(), "from_id"), from) << way.what;
        EXPECT_FALSE(engine::val::get_bool(sent("trade_respond").back(), "accept")) << way.what;
    }
    // With no dialog open, Escape would have reached the scene and paused it.
    EXPECT_FALSE(scene->is_paused) << "the dialog took that Escape";

    // A sender just declined is not shown again for ten seconds.
    ASSERT_TRUE(invite(from));
    // This is sender 24, whose invite ran out unanswered, so an expiry silences a sender just as a
    // click on Decline does.
    EXPECT_FALSE(dialog->is_visible());
    step(10.5);
    ASSERT_TRUE(invite(from));
    EXPECT_TRUE(dialog->is_visible());
    // The trade opening closes it unanswered.
    ASSERT_TRUE(open_trade());
    EXPECT_FALSE(dialog->is_visible());
    // Still the five answers from before: one accept and four declines. Closing for the trade adds
    // none.
    EXPECT_TRUE(arrived("trade_respond", 5));
}

TEST_F(TradeScene, OffersArePlacedBySlotAndWhatCannotBeShownBlocksAccept) {
    // Set before the trade opens, because until the first update the purse shows this amount. The
    // update below then replaces it with 500.
    if (game::Global* global = game::Global::get()) global->player_gold = 321;
    ASSERT_TRUE(open_trade());
    settle(3);
    ASSERT_TRUE(window->is_visible());
    EXPECT_EQ(window->get_modulate().a, 1.0f) << "opaque once centred";
    EXPECT_GE(window->panel()->get_size().x, TradeWindow::MIN_PANEL.x);
    EXPECT_GE(window->panel()->get_size().y, TradeWindow::MIN_PANEL.y);
    EXPECT_EQ(window->gold_field()->get_text(), "0");
    EXPECT_NE(window->purse()->get_text().find("321"), std::string::npos);
    EXPECT_NE(window->their_header()->get_text().find("Bo"), std::string::npos);

    ASSERT_TRUE(update(offer(Value::array({entry(11, "health_potion", 80, {{"count", 3}})})),
                       offer(Value::array({entry(0, "leather_cap", 90, {{"sockets", 9}, {"socketed", Value::array({"ruby", ""})}})}), 75)));
    // Slot 11 is the last cell of the third row of four.
    game::TradeOfferSlot* last = window->own_slot(11);
    EXPECT_EQ(last->get_meta("item_def"), "health_potion");
    EXPECT_EQ(last->count_label()->get_text(), "3");
    // Slot 11 is 2 * 4 + 3, so it shares its column with slots 3 and 7 and lies one row below 7
    // and two below 0. Columns are compared by x and rows by y, so the test does not depend on
    // cell sizes.
    const engine::Rect2 first_rect = window->own_slot(0)->get_rect();
    EXPECT_FLOAT_EQ(last->get_rect().position.x, window->own_slot(3)->get_rect().position.x);
    EXPECT_GT(last->get_rect().position.y, window->own_slot(7)->get_rect().position.y);
    EXPECT_GT(window->own_slot(7)->get_rect().position.y, first_rect.position.y);
    game::TradeOfferSlot* cap = window->their_slot(0);
    EXPECT_EQ(cap->get_meta("item_sockets"), 6) << "held to six";
    // One of the two socketed entries is an empty string and does not count as filled, which
    // leaves one of six.
    EXPECT_EQ(cap->sockets_label()->get_text(), "◆1/6");
    EXPECT_EQ(cap->count_label()->get_text(), "");
    EXPECT_EQ(window->their_gold()->get_text(), "75");
    EXPECT_NE(window->purse()->get_text().find("500"), std::string::npos) << "the update's carried gold";

    // Drops: own cells take an item payload, the partner's nothing.
    EXPECT_FALSE(window->own_slot(2)->_can_drop_data({}, Value{{"origin", "skill_bar"}}));
    EXPECT_TRUE(window->own_slot(2)->_can_drop_data({}, item_payload(55)));
    EXPECT_FALSE(window->their_slot(2)->_can_drop_data({}, item_payload(55)));
    window->own_slot(2)->_drop_data({}, item_payload(55));
    // Dropped without asking _can_drop_data first, so the handler itself must refuse. The single
    // message checked below carries iid 55, not 56.
    window->their_slot(2)->_drop_data({}, item_payload(56));
    ASSERT_TRUE(arrived("trade_offer_item", 1));
    EXPECT_EQ(sent("trade_offer_item")[0], (Value{{"iid", 55}, {"slot", 2}}));
    // Clicks: a filled own cell withdraws, a free one or the partner's sends nothing.
    window->on_offer_slot_clicked(3);
    window->their_slot(0)->trade_window->on_offer_slot_clicked(0);
    // On the player's own side 3 and 0 are free and 11 holds the potions, so one withdrawal goes
    // out and it names slot 11.
    window->on_offer_slot_clicked(11);
    ASSERT_TRUE(arrived("trade_remove_item", 1));
    EXPECT_EQ(sent("trade_remove_item")[0], (Value{{"slot", 11}}));

    // An offer of the partner and whether it holds something the window cannot place. If it does,
    // Accept must stay shut, since the player would be agreeing to an item that is not visible.
    struct Hidden {
        const char* what;
        Value theirs;
        bool blocks;
    };
    // The cells run from 0 to 11, so 12 is the first number without one. In the last case the
    // second entry for slot 3 has no item, so it is passed over and does not count as a double.
    const Hidden cases[] = {
        {"slot 12", Value::array({entry(12, "torch", 1)}), true},
        {"no slot", Value::array({Value{{"item_id", "torch"}, {"iid", 1}}}), true},
        {"slot 3 twice", Value::array({entry(3, "torch", 1), entry(3, "torch", 2)}), true},
        {"an empty entry beside", Value::array({entry(3, "torch", 1), entry(3, "", 0)}), false},
    };
    for (const Hidden& c : cases) {
        ASSERT_TRUE(update(offer(Value::array()), offer(c.theirs)));
        // Without this wait Accept would be disabled in every case and the check below would say
        // nothing about hidden entries.
        step(2.1);  // past the lock a change brings
        EXPECT_EQ(window->has_hidden_entries(), c.blocks) << c.what;
        EXPECT_EQ(window->accept_button()->is_disabled(), c.blocks) << c.what;
        // Compares two truths: the warning must be there in the blocking cases and absent in the
        // other.
        EXPECT_EQ(window->status()->get_text() == engine::tr("TRADE_HIDDEN_ENTRIES"), c.blocks) << c.what;
    }
}

TEST_F(TradeScene, TheGoldFieldReadsDigitsOnlyAndIsSentBeforeTheConfirmation) {
    ASSERT_TRUE(open_trade());
    // Fixes the own offer at 40 gold. No further update comes during the table, so 40 stays the
    // amount that typed values are compared with.
    ASSERT_TRUE(update(offer(Value::array(), 40), offer(Value::array())));
    EXPECT_EQ(window->gold_field()->get_text(), "40") << "follows the own offer";
    struct Typed {
        const char* text;
        std::int64_t sent;  // -1: nothing sent
    };
    // Commas and spaces are dropped, a fraction is cut off, a negative amount becomes 0 and one
    // too large for 64 bits stops at the maximum. "1e6" is unreadable, not a million. "40" sends
    // nothing because it equals the offer, although the last amount sent was 0.
    const Typed cases[] = {{"1,500", 1500}, {" 2 000 ", 2000}, {"12.9", 12}, {"-5", 0},      {"40", -1},
                           {"1e6", -1},     {"2x3", -1},       {"abc", -1}, {"99999999999999999999", INT64_MAX}};
    // The expected number of messages so far. A case that sends nothing leaves it as it was.
    std::size_t sends = 0;
    for (const Typed& c : cases) {
        window->gold_field()->set_text(c.text);
        // Stands for pressing Enter in the field, which is what submits the text.
        window->gold_field()->text_submitted.emit(c.text);
        if (c.sent >= 0) ++sends;
        ASSERT_TRUE(arrived("trade_set_gold", sends)) << c.text;
        if (c.sent >= 0) {
            EXPECT_EQ(sent("trade_set_gold").back(), (Value{{"amount", c.sent}})) << c.text;
        }
    }
    // Typing is never overwritten by an update while the field has focus.
    window->gold_field()->grab_focus();
    window->gold_field()->set_text("77");
    // The update brings the offer's 40 again, which would replace the 77 if the field did not have
    // focus.
    ASSERT_TRUE(update(offer(Value::array(), 40), offer(Value::array())));
    EXPECT_EQ(window->gold_field()->get_text(), "77");
    // Accept submits the changed amount first; unreadable text confirms nothing.
    window->accept();
    ASSERT_TRUE(arrived("trade_confirm", 1));
    EXPECT_EQ(sent("trade_set_gold").back(), (Value{{"amount", 77}}));
    const auto& order = servers[0]->received();
    // Both searches run from the newest message back, so a smaller distance means a later message.
    // With the confirmation last and the gold just before it, the distances are 0 and 1.
    const auto gold_at = std::find_if(order.rbegin(), order.rend(), [](const auto& m) { return m.first == "trade_set_gold"; });
    const auto confirm_at = std::find_if(order.rbegin(), order.rend(), [](const auto& m) { return m.first == "trade_confirm"; });
    EXPECT_LT(confirm_at - order.rbegin(), gold_at - order.rbegin()) << "gold, then the confirmation";
    window->gold_field()->set_text("5 gold");
    window->accept();
    EXPECT_TRUE(arrived("trade_confirm", 1));
    // The player is told why nothing happened, by one line in the log.
    EXPECT_EQ(log_lines(engine::tr("TRADE_GOLD_UNREADABLE")), 1);
}

TEST_F(TradeScene, TheStatusFollowsBothConfirmationsAndAChangeOfTheirsLocksAcceptAndIsHighlighted) {
    ASSERT_TRUE(open_trade());
    // Both confirmations as the server reports them, and the status line and Accept button they
    // must lead to. Only the player's own confirmation disables the button.
    struct Row {
        bool own, theirs;
        std::string status;
        bool disabled;
        const char* caption;
    };
    const std::string bo = "Bo";
    const Row rows[] = {
        {false, false, engine::tr("TRADE_STATUS_NONE"), false, "TRADE_ACCEPT"},
        {true, false, engine::TextFormat::format(engine::tr("TRADE_STATUS_WAITING_THEM"), Value::array({bo})), true, "TRADE_ACCEPTED"},
        {false, true, engine::TextFormat::format(engine::tr("TRADE_STATUS_WAITING_YOU"), Value::array({bo})), false, "TRADE_ACCEPT"},
        {true, true, engine::tr("TRADE_STATUS_BOTH"), true, "TRADE_ACCEPTED"},
        {false, false, engine::tr("TRADE_STATUS_NONE"), false, "TRADE_ACCEPT"},  // the server withdrew both
    };
    for (const Row& r : rows) {
        // The offers stay empty and only the flags change. A flag is no change of the offer, so
        // the two second lock does not start, and the third row finds Accept enabled right after
        // the partner confirmed.
        ASSERT_TRUE(update(offer(Value::array(), 0, r.own), offer(Value::array(), 0, r.theirs)));
        EXPECT_EQ(window->status()->get_text(), r.status) << r.own << r.theirs;
        EXPECT_EQ(window->accept_button()->is_disabled(), r.disabled) << r.own << r.theirs;
        EXPECT_EQ(window->accept_button()->get_text(), engine::tr(r.caption)) << r.own << r.theirs;
    }

    // The partner puts in an item: its cell lights up and Accept waits two seconds.
    ASSERT_TRUE(update(offer(Value::array()), offer(Value::array({entry(5, "torch", 9)}))));
    EXPECT_TRUE(window->their_slot(5)->is_highlighted());
    EXPECT_FALSE(window->their_slot(4)->is_highlighted());
    EXPECT_TRUE(window->accept_button()->is_disabled());
    // Pressed during the lock. The check at the end of this block makes sure that nothing was sent
    // then and nothing is made up for after the lock ends.
    window->accept();
    step(1.0);
    EXPECT_TRUE(window->accept_button()->is_disabled());
    // 2.1 s in all, just past the lock. The highlight goes out within the same time.
    step(1.1);
    EXPECT_FALSE(window->accept_button()->is_disabled());
    EXPECT_FALSE(window->their_slot(5)->is_highlighted());
    EXPECT_TRUE(sent("trade_confirm").empty()) << "nothing confirmed while locked";

    // An own confirmation that survives a change of theirs is pointed out.
    ASSERT_TRUE(update(offer(Value::array(), 0, true), offer(Value::array({entry(5, "torch", 9)}))));
    EXPECT_EQ(log_lines(engine::tr("TRADE_CONFIRM_KEPT")), 0) << "no change of theirs";
    // The partner's item is the same as before and only 10 gold is new, so gold alone counts as a
    // change of the offer.
    ASSERT_TRUE(update(offer(Value::array(), 0, true), offer(Value::array({entry(5, "torch", 9)}), 10)));
    EXPECT_EQ(log_lines(engine::tr("TRADE_CONFIRM_KEPT")), 1);
}

TEST_F(TradeScene, ResultsAndClosingsWriteTheirLinesAndACancelClosesOnlyOnceSent) {
    // A closing message or result and the log line it must produce. A result with no reason, a
    // malformed one or an unknown one gets the general error, while a closing without a reason
    // reads as cancelled.
    const struct {
        const char* message;
        Value body;
        std::string line;
    } lines[] = {
        {"trade_result", {{"ok", false}}, engine::tr("TRADE_ERR_INVALID")},
        {"trade_result", {{"ok", false}, {"reason", "busy"}}, engine::tr("TRADE_ERR_BUSY")},
        {"trade_result", {{"ok", false}, {"reason", "Bad Key!"}}, engine::tr("TRADE_ERR_INVALID")},
        {"trade_result", {{"ok", false}, {"reason", "no_such_reason"}}, engine::tr("TRADE_ERR_INVALID")},
        {"trade_closed", Value::object(), engine::tr("TRADE_CLOSED_CANCELLED")},
        {"trade_closed", {{"reason", "completed"}}, engine::tr("TRADE_CLOSED_COMPLETED")},
    };
    for (const auto& l : lines) {
        // Three of the rows write the same line, so the count is compared with the one from just
        // before the message.
        const int before = log_lines(l.line);
        ASSERT_TRUE(message(l.message, l.body));
        EXPECT_EQ(log_lines(l.line), before + 1) << l.body.dump();
    }
    // The reason becomes part of a translation key, so text that does not look like a key falls
    // back to the given default. So does one of 65 characters.
    EXPECT_EQ(game::exchange_text::reason_key("TRADE_ERR_", "../x", "invalid"), "TRADE_ERR_INVALID");
    EXPECT_EQ(game::exchange_text::reason_key("TRADE_ERR_", std::string(65, 'a'), "invalid"), "TRADE_ERR_INVALID");

    // Escape cancels; the window waits hidden for the server's word.
    ASSERT_TRUE(open_trade());
    ASSERT_TRUE(update(offer(Value::array({entry(0, "torch", 3)})), offer(Value::array())));
    // Hiding the window is not the end of the trade. The offers and the partner stay until the
    // server's closing message, so the window can come back with everything in it.
    escape();
    ASSERT_TRUE(arrived("trade_cancel", 1));
    EXPECT_FALSE(window->is_visible());
    EXPECT_TRUE(window->cancel_pending());
    // Just past the five seconds the window waits for an answer.
    step(5.1);
    EXPECT_TRUE(window->is_visible()) << "no answer within five seconds: back, with a warning";
    EXPECT_EQ(log_lines(engine::tr("TRADE_CANCEL_UNANSWERED")), 1);
    ASSERT_TRUE(message("trade_closed", {{"reason", "cancelled"}}));
    EXPECT_FALSE(window->is_visible());
    // The closing clears the state as well as the view. The torch offered above must be gone, or
    // it would show up in the next trade.
    EXPECT_EQ(window->partner_id, 0);
    EXPECT_TRUE(engine::val::get_array(window->mine(), "slots").empty());

    // A cancel that cannot go out keeps the window.
    ASSERT_TRUE(open_trade());
    // The socket is closed before the cancel, so the send itself fails. The window must not wait
    // for an answer then, which is why no cancel is pending and the player gets a different line
    // from the one for a missing answer.
    ws->disconnect_from_server();
    window->cancel();
    EXPECT_TRUE(window->is_visible());
    EXPECT_FALSE(window->cancel_pending());
    EXPECT_EQ(log_lines(engine::tr("TRADE_CANCEL_NOT_SENT")), 1);
}

}  // namespace
