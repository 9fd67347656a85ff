// The party window's wiring against the stand-in game server: requests sent from the
// window, errors shown only for the pending request within its 5 s, snapshots that
// settle create and leave, the support target's mark and its warning, no connection;
// and every new text of the menu bar and the party in Polish and English.

#include <functional>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/toast.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_party.h"
#include "src/ui/hud/party_member_row.h"
#include "src/ui/hud/party_panel.h"
#include "tests/src/ui/hud/hud_test_kit.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

std::vector<std::string> toast_texts() {
    std::vector<std::string> out;
    const game::Toast* toast = game::Toast::get();
    if (!toast || !toast->column()) return out;
    for (int i = 0; i < toast->column()->get_child_count(); ++i)
        if (auto* text = toast->column()->get_child(i)->get_node_as<engine::Label>("Text")) out.push_back(text->get_text());
    return out;
}

// The toasts outlive a single case, so old ones would be counted again in the next. Child 0 is
// taken each time because the others move down after a removal.
void clear_toasts() {
    if (game::Toast* toast = game::Toast::get())
        while (toast->column()->get_child_count() > 0) toast->column()->remove_child(toast->column()->get_child(0));
}

class PartyWiring : public testfixture::GameSceneFixture {
protected:
    // The order matters: the toast service is in place before the scene is entered, the scene gets
    // a few frames to settle, and only then are the HUD and the panel looked up. A failed ASSERT
    // here keeps the test's body from running with null pointers.
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        panel = hud->get_node_as<game::PartyPanel>("Control/PartyPanel");
        ASSERT_NE(panel, nullptr);
        // Counts every arrival, whatever the HUD makes of it, so the helpers can also wait for
        // answers that the HUD ignores.
        ws->error_received.connect([this](const std::string&, const std::string&) { ++errors_seen; });
        ws->party_updated.connect([this](const Value&) { ++snapshots_seen; });
    }
    // The counter is read before sending, so the wait ends on this answer and not on an earlier
    // one. False means that the message could not be sent or did not arrive in time.
    bool server_error(const std::string& code) {
        const int before = errors_seen;
        // The message holds markup on purpose: a party toast must show its own translated text
        // instead, and the game log must show these characters as they stand.
        return servers[0]->send({{"error", {{"code", code}, {"message", "<b>raw server text</b>"}}}}) &&
               pump_until([&] { return errors_seen > before; });
    }
    // Used with a full party as well as with an id of 0, which stands for having no party.
    bool snapshot(const Value& party) {
        const int before = snapshots_seen;
        return servers[0]->send({{"party_update_event", party}}) && pump_until([&] { return snapshots_seen > before; });
    }
    // Emits what the window's dialogs and buttons would; an action other than these three sends
    // nothing, so a misspelt row fails at the pending check.
    void request(const std::string& action) {
        if (action == "create") panel->create_party_requested.emit("Wolves");
        if (action == "invite") panel->invite_party_requested.emit("Bob");
        if (action == "leave") panel->leave_party_requested.emit();
    }
    // Moves the clock forward instead of sleeping: 4900 becomes 4.9 s, just short of the 5 s
    // limit.
    void wait_ms(std::int64_t ms) { engine::Clock::advance_seconds(static_cast<double>(ms) / 1000.0); }
    // Ann, id 7, is the leader and the player's own character; Bob, id 41, is the other member.
    // The rows of the window follow this order.
    static Value party_of(std::int64_t id) {
        return {{"id", id}, {"name", "Wolves"}, {"leader_id", 7},
                {"members", Value::array({{{"player_id", 7}, {"name", "Ann"}, {"level", 6}},
                                          {{"player_id", 41}, {"name", "Bob"}, {"level", 3}}})}};
    }

    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
    game::PartyPanel* panel = nullptr;
    int errors_seen = 0;
    int snapshots_seen = 0;
};

TEST_F(PartyWiring, AnErrorIsThePendingRequestsOnlyWithinItsWindowAndUntilASnapshotSettlesIt) {
    struct Row {
        const char* action;
        std::int64_t wait;
        // No value means that no snapshot is sent, which differs from a snapshot with id 0, the
        // news that the player has no party.
        std::optional<Value> snapshot;  // arriving before the errors
        std::vector<std::string> codes;
        std::vector<std::string> shown;  // translation keys of the toasts
    };
    // 4900 and 5100 ms lie on either side of the limit. INVALID_REQUEST gets a different text
    // depending on the pending action. A snapshot with a party settles create, and one with id 0
    // settles leave, so the errors after them stay silent. A snapshot with a party does not settle
    // an invite. In the last row TRADE_BUSY is no party error: it shows nothing and must not use
    // up the request, so NOT_LEADER still gets its toast.
    const std::vector<Row> rows = {
        {"create", 4900, std::nullopt, {"PARTY_FULL"}, {"PARTY_ERR_FULL"}},
        {"create", 5100, std::nullopt, {"PARTY_FULL"}, {}},
        {"invite", 100, std::nullopt, {"INVALID_REQUEST"}, {"PARTY_ERR_INVALID_INVITE"}},
        {"leave", 100, std::nullopt, {"INVALID_REQUEST"}, {"PARTY_ERR_GENERIC"}},
        {"create", 100, std::nullopt, {"INVALID_REQUEST"}, {"PARTY_ERR_INVALID_CREATE"}},
        {"create", 100, party_of(3), {"NOT_LEADER"}, {}},
        {"leave", 100, Value{{"id", 0}}, {"NO_PARTY"}, {}},
        {"invite", 100, party_of(3), {"TRADE_BUSY", "NOT_LEADER"}, {"PARTY_ERR_NOT_LEADER"}},
    };
    for (const Row& row : rows) {
        const std::string label = std::string(row.action) + " after " + std::to_string(row.wait) + " ms";
        clear_toasts();
        request(row.action);
        // Checked straight after the signal, before any answer: the action is noted as soon as it
        // is requested.
        EXPECT_EQ(hud->party()._pending_party_action, row.action) << label;
        // Delivered before the clock moves and before the errors, since it is the snapshot that
        // has to make them harmless.
        if (row.snapshot) {
            ASSERT_TRUE(snapshot(*row.snapshot)) << label;
        }
        wait_ms(row.wait);
        for (const std::string& code : row.codes) {
            ASSERT_TRUE(server_error(code)) << label;
        }
        std::vector<std::string> expected;
        for (const std::string& key : row.shown) expected.push_back(engine::tr(key));
        // Compares the whole list, so an extra toast fails as surely as a missing one.
        EXPECT_EQ(toast_texts(), expected) << label;
        // Holds after every row, the one that ran out included, and lets the next row begin with
        // nothing pending.
        EXPECT_TRUE(hud->party()._pending_party_action.empty()) << label << ": settled, shown or run out";
    }
    // Create stands in rows 1, 2, 5 and 6, leave in rows 4 and 7. A row added to the table changes
    // these counts.
    EXPECT_EQ(servers[0]->count("party_create"), 4u);
    EXPECT_EQ(servers[0]->last("party_invite_request")->value("target_name", ""), "Bob");
    EXPECT_EQ(servers[0]->count("party_leave"), 2u);
}

// Every error answer is a line of the game log: the code's own text when it has one, else the
// server's words as they stand (never read as markup or a pattern).
TEST_F(PartyWiring, EveryErrorAnswerIsAnErrorLineInTheGameLog) {
    // The first code has a translation of its own. The second has none, so its line is the general
    // pattern filled with the server's message.
    struct Case {
        const char* code;
        std::string line;
    };
    const Case cases[] = {
        {"NOT_SUPPORTED", engine::tr("SERVER_ERR_NOT_SUPPORTED")},
        {"target_refused", engine::TextFormat::format(engine::tr("SERVER_ERROR_LINE"),
                                                      Value::array({"<b>raw server text</b>"}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(server_error(c.code));
        ASSERT_FALSE(hud->game_log.empty());
        EXPECT_EQ(hud->game_log.back(), c.line);
        EXPECT_EQ(hud->game_log_kinds.back(), "error");
    }
    // A missing translation gives back the key itself. Without this check the first case could
    // compare the bare key with itself and pass.
    EXPECT_NE(engine::tr("SERVER_ERR_NOT_SUPPORTED"), "SERVER_ERR_NOT_SUPPORTED");
}

TEST_F(PartyWiring, SnapshotsFillTheWindowAndAMemberOutOfViewCannotBeTheSupportTarget) {
    ASSERT_TRUE(snapshot(party_of(3)));
    EXPECT_TRUE(panel->has_party());
    // Has to stop the test on a mismatch, because the rows are fetched by index below.
    ASSERT_EQ(panel->members()->get_child_count(), 2);
    // Looks the row up on each call, so a list rebuilt by a snapshot or a change of target leaves
    // no stale pointer behind.
    const auto row = [this](int i) { return dynamic_cast<game::PartyMemberRow*>(panel->members()->get_child(i)); };
    // Hands the press straight to the row, so neither the row's place on the screen nor anything
    // drawn above it matters.
    const auto click = [&](int i) {
        engine::InputEventMouseButton press(engine::MouseButton::LEFT, true);
        row(i)->_gui_input(press);
    };
    ASSERT_NE(row(0), nullptr);
    ASSERT_NE(row(1), nullptr);
    EXPECT_FALSE(row(0)->selectable()) << "the own row cannot be chosen";
    EXPECT_TRUE(row(1)->selectable());
    clear_toasts();
    // Bob is in the party but no player with id 41 has been sent to the scene yet, so the click is
    // refused with a toast and the target stays 0, meaning none.
    click(1);
    EXPECT_EQ(toast_texts(), (std::vector<std::string>{engine::tr("PARTY_SUPPORT_TARGET_UNAVAILABLE")}));
    EXPECT_EQ(panel->support_target_id(), 0);

    // Once Bob is in view the same click chooses him: the game root's change marks his row.
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 41}, {"name", "Bob"},
                                                         {"position", {{"x", SPAWN_X + 1}, {"y", SPAWN_Y}, {"z", SPAWN_Z}}}}})}}));
    // Nothing clears the toasts after this, so the empty check further down covers both the
    // choosing and the clearing click.
    clear_toasts();
    click(1);
    // The scene and the panel each report the target, and both have to agree after the click.
    EXPECT_EQ(scene->support_target_id(), 41);
    EXPECT_EQ(panel->support_target_id(), 41);
    EXPECT_TRUE(row(1)->selected());
    EXPECT_EQ(row(1)->get_node_as<engine::ColorRect>("SupportSelection")->get_color(), game::PartyPanel::SUPPORT_BLUE);
    click(1);
    EXPECT_EQ(panel->support_target_id(), 0) << "chosen again, the target is cleared";
    EXPECT_FALSE(row(1)->selected());
    EXPECT_TRUE(toast_texts().empty());

    // An id of 0 takes the player out of the party, and the member rows have to go with it.
    ASSERT_TRUE(snapshot({{"id", 0}}));
    EXPECT_FALSE(panel->has_party());
    EXPECT_EQ(panel->members()->get_child_count(), 0);
}

// A game socket that was never opened.
class PartyOffline : public hud_test::HudFixture {
protected:
    // The socket service is present but nothing connects it, so a request gets as far as the
    // sending and fails there. The toast service is needed to see the message.
    void add_services() override {
        tree->add_autoload_new<game::WebSocketServiceNew>("WebSocketServiceNew");
        tree->add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
    }
};

TEST_F(PartyOffline, WithoutAConnectionARequestShowsTheConnectionToastAndLeavesNothingPending) {
    auto* panel = node<game::PartyPanel>("Control/PartyPanel");
    ASSERT_NE(panel, nullptr);
    panel->create_party_requested.emit("Wolves");
    EXPECT_EQ(toast_texts(), (std::vector<std::string>{engine::tr("PARTY_ERR_CONNECTION")}));
    // A request that was not sent must not stay pending, or the next error from the server would
    // be taken for its answer.
    EXPECT_TRUE(hud->party()._pending_party_action.empty());
    EXPECT_EQ(hud->party()._pending_party_action_until_msec, 0);
}

TEST(MenuAndPartyTexts, EveryKeyInPolishAndEnglish) {
    auto& texts = engine::TranslationServer::get();
    // The translation server is shared by the whole test program. Clearing it first means that
    // each text found below was loaded from the folder here.
    texts.clear();
    texts.load_folder(std::filesystem::path(SOURCE_ROOT) / "translations");
    std::vector<std::string> keys = {"LOGOUT_CONFIRM_TITLE", "LOGOUT_CONFIRM_TEXT", "ERROR_LOGOUT_IN_COMBAT",
                                     "PARTY_ERR_INVALID_CREATE", "PARTY_ERR_INVALID_INVITE", "PARTY_ERR_CONNECTION",
                                     "PARTY_SUPPORT_TARGET_UNAVAILABLE", "PARTY_PANEL_EMPTY", "PARTY_CREATE",
                                     "PARTY_INVITE", "PARTY_INVITE_LEADER_ONLY", "PARTY_LEAVE", "PARTY_NAME_PLACEHOLDER",
                                     "PARTY_CREATE_TITLE", "PARTY_CREATE_PROMPT", "PARTY_INVITE_TITLE",
                                     "PARTY_INVITE_PROMPT", "PARTY_INVITE_PLACEHOLDER", "PARTY_DIALOG_CANCEL",
                                     "PARTY_MEMBER_OFFLINE", "PARTY_SUPPORT_TARGET_HINT", "HUD_TOOLTIP_MENU",
                                     "HUD_TOOLTIP_PLAYER", "HUD_TOOLTIP_EQUIPMENT", "HUD_TOOLTIP_BATTLE",
                                     "HUD_TOOLTIP_MINIMAP", "HUD_TOOLTIP_COMMUNITY", "HUD_TOOLTIP_PARTY",
                                     "HUD_TOOLTIP_LIBRARY", "HUD_TOOLTIP_PREMIUM", "HUD_TOOLTIP_GM",
                                     "HUD_TOOLTIP_QUEST_TRACKER", "HUD_TOOLTIP_DUNGEON", "HUD_TOOLTIP_LOGOUT"};
    // The error keys are taken from the party code's own table, so a code added there needs its
    // texts in both languages to pass.
    for (const auto& [code, key] : game::HudParty::PARTY_ACTION_ERROR_KEYS) keys.emplace_back(key);
    for (const char* locale : {"pl", "en"}) {
        texts.set_locale(locale);
        for (const std::string& key : keys) {
            const std::string text = texts.tr(key);
            // A missing key comes back unchanged, so a text equal to its key counts as missing
            // just like an empty one.
            EXPECT_FALSE(text.empty() || text == key) << locale << " " << key;
        }
    }
    // Leaves no loaded texts to later tests. The checks above are EXPECTs, which do not end the
    // test, so this line is reached even when some fail.
    texts.clear();
}

}  // namespace
