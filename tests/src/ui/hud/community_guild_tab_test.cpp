// The community window's guild page against the stand-in game server on a manual clock:
// which row actions and blocks each own rank gets, the founding checks, the confirmation
// (and its second look at the rank), the paced refresh, and member rows that are rebuilt
// only when a shown field changed.

#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/i18n/TranslationServer.h"
#include "src/stores/guild_state.h"
#include "src/ui/components/guild_member_row.h"
#include "src/ui/hud/community_panel.h"
#include "src/ui/hud/hud.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::GuildState;

constexpr std::int64_t SELF = 7;

class GuildTab : public testfixture::GameSceneFixture {
protected:
    // GuildState joins the tree before the scene is entered, so it is there when the HUD and the
    // panel come up. The five seconds at the end are far longer than the one-second spacing of
    // refreshes, so a request made during setup can't hold back a test's first one.
    void SetUp() override {
        GameSceneFixture::SetUp();
        guild = tree->add_autoload_new<GuildState>("GuildState");
        ASSERT_TRUE(spawn(SELF));
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        panel = hud->get_node_as<game::CommunityPanel>("Control/CommunityPanel");
        ASSERT_NE(panel, nullptr);
        wait_ms(5000);
    }
    void wait_ms(std::int64_t ms) { step(static_cast<double>(ms) / 1000.0); }
    // Waits until the count has stayed the same for three rounds in a row and returns it. A change
    // starts the rounds over: readings of 2, 3, 3, 3, 3 return 3 after the fourth round. This is
    // how a test shows that nothing was sent, since a count read at once could miss a request
    // still on its way.
    std::size_t settled_count(const std::string& name) {
        std::size_t seen = servers[0]->count(name);
        for (int quiet = 0; quiet < 3;) {
            // The condition is never true, so the pump runs for its full limit each round.
            pump_until([] { return false; }, 40);
            const std::size_t now = servers[0]->count(name);
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
        return seen;
    }
    // One member record as the server sends it. An offline member gets channel 0. The stash right
    // starts as false, and a test that needs it overwrites the field.
    static Value member(std::int64_t id, const std::string& name, int rank, bool online = true, std::int64_t seen = 0) {
        return {{"player_id", id}, {"name", name}, {"level", 5}, {"rank", rank}, {"online", online},
                {"channel_id", online ? 1 : 0}, {"contributed_experience", 10}, {"can_withdraw_stash", false},
                {"last_seen", seen}};
    }
    // Sends an update and returns true once guild_changed has fired; a failed send or a signal
    // that doesn't come gives false. The listener is connected before sending so the signal can't
    // be missed.
    bool guild_update(const Value& payload) {
        int seen = 0;
        const auto link = guild->guild_changed.connect([&] { ++seen; });
        const bool ok = servers[0]->send({{"guild_update_event", payload}}) && pump_until([&] { return seen > 0; });
        // The listener holds a reference to the local counter, so it must be gone before this
        // function returns.
        guild->guild_changed.disconnect(link);
        return ok;
    }
    // my_rank and the rank in the own member record are separate fields, so callers pass the same
    // number for both.
    bool in_guild(int my_rank, const Value& members) {
        return guild_update({{"id", 3}, {"name", "Wolves"}, {"tag", "WLV"}, {"description", "d"}, {"level", 2},
                             {"experience", 50}, {"next_level_experience", 0}, {"capacity", 15},
                             {"my_contribution_percent", 10}, {"my_rank", my_rank}, {"members", members}});
    }
    // Opens the panel only when it is hidden, then picks the guild tab and last the view inside
    // it.
    void show_view(game::CommunityPanel::GuildView view) {
        if (!panel->is_visible()) panel->set_open(true, true);
        panel->tab_container()->set_current_tab(game::CommunityPanel::TAB_GUILD);
        panel->_set_guild_view(view);
    }
    // Finds a member's row by player id, or nullptr. An update may rebuild the rows, so a pointer
    // from before it must not be kept; tests look the row up again.
    game::GuildMemberRow* row_of(std::int64_t id) const {
        for (int i = 0; i < panel->guild_members()->get_child_count(); ++i)
            if (auto* row = dynamic_cast<game::GuildMemberRow*>(panel->guild_members()->get_child(i)); row && row->player_id() == id)
                return row;
        return nullptr;
    }
    // A path that leads to no control also counts as not shown, so a false result doesn't prove
    // that the node exists.
    bool shown(const std::string& path) const {
        const auto* control = panel->guild_page()->get_node_as<engine::Control>(path);
        return control && control->is_visible();
    }
    // Counts log lines that equal the translated text exactly. Older lines stay in the log, so
    // callers compare the count before and after.
    std::size_t log_count(const std::string& key) const {
        return static_cast<std::size_t>(std::count(hud->game_log.begin(), hud->game_log.end(), engine::tr(key)));
    }

    // These point to nodes that belong to the tree; the fixture doesn't delete them.
    GuildState* guild = nullptr;
    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
    game::CommunityPanel* panel = nullptr;
};

TEST_F(GuildTab, EachOwnRankSeesTheRowActionsAndBlocksItsRankAllows) {
    struct Case {
        int own;
        int target;
        const char* row_buttons;  // P promote, D demote, T transfer, K kick, S stash toggle
        bool save_profile, invite, leave, disband;
    };
    // Rank 0 may only leave. Rank 1 may invite, and may kick rank 0 but not an equal. Rank 2
    // promotes a 0 or demotes a 1, may transfer, kick and set the stash right for both, and
    // disbands where the others leave.
    const Case cases[] = {
        {0, 0, "", false, false, true, false},      {0, 1, "", false, false, true, false},
        {0, 2, "", false, false, true, false},      {1, 0, "K", false, true, true, false},
        {1, 1, "", false, true, true, false},       {1, 2, "", false, true, true, false},
        {2, 0, "PTKS", true, true, false, true},    {2, 1, "DTKS", true, true, false, true},
        {2, 2, "", true, true, false, true},
    };
    show_view(game::CommunityPanel::GuildView::MEMBERS);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "own " << c.own << " target " << c.target);
        ASSERT_TRUE(in_guild(c.own, Value::array({member(SELF, "Me", c.own), member(40, "Target", c.target)})));
        // Fetched after the update, because a changed rank replaces the rows.
        game::GuildMemberRow* row = row_of(40);
        ASSERT_NE(row, nullptr);
        std::string seen;
        // Letters are added in the order P, D, T, K, S, so the expected strings in the table have
        // to follow it: "PTKS", not "KPTS".
        for (const auto& [letter, node] : {std::pair{'P', "PromoteButton"}, {'D', "DemoteButton"}, {'T', "TransferButton"},
                                           {'K', "KickButton"}, {'S', "StashPermissionButton"}})
            if (row->get_node_as<engine::Control>(std::string("ActionsBox/") + node)->is_visible()) seen += letter;
        EXPECT_EQ(seen, c.row_buttons);
        // Collects node names rather than a flag, so a failure tells which button appeared.
        std::string own_row;
        for (const char* node : {"PromoteButton", "DemoteButton", "TransferButton", "KickButton", "StashPermissionButton"})
            if (row_of(SELF)->get_node_as<engine::Control>(std::string("ActionsBox/") + node)->is_visible()) own_row += node;
        EXPECT_EQ(own_row, "") << "never on the own row";
        EXPECT_EQ(shown("GuildInfo/ProfileRow/SaveProfileButton"), c.save_profile);
        // Inviting is judged by whether the button is enabled, while the other blocks are judged
        // by being visible.
        EXPECT_EQ(!panel->guild_page()->get_node_as<engine::Button>("MembersPanel/InviteRow/InviteButton")->is_disabled(), c.invite);
        EXPECT_EQ(shown("GuildActionsRow/LeaveButton"), c.leave);
        EXPECT_EQ(shown("GuildActionsRow/DisbandButton"), c.disband);
    }
}

TEST_F(GuildTab, TheStashToggleSendsTheOppositeOfTheMembersRight) {
    show_view(game::CommunityPanel::GuildView::MEMBERS);
    for (const bool may_take : {true, false}) {
        SCOPED_TRACE(may_take);
        Value kit = member(40, "Kit", 0);
        kit["can_withdraw_stash"] = may_take;
        // The own rank is 2, the only one that is given the stash toggle.
        ASSERT_TRUE(in_guild(2, Value::array({member(SELF, "Me", 2), kit})));
        const std::size_t before = settled_count("guild_set_stash_permission");
        row_of(40)->get_node_as<engine::Button>("ActionsBox/StashPermissionButton")->pressed.emit();
        // Waits for a request newer than the settled count, so the one from the previous round
        // can't be taken for this one.
        ASSERT_TRUE(pump_until([&] { return servers[0]->count("guild_set_stash_permission") > before; }));
        // The fallback of 0 differs from 40, so a request without a target fails.
        EXPECT_EQ(servers[0]->last("guild_set_stash_permission")->value("target_id", std::int64_t{0}), 40);
        // A false flag may be left off the wire; the server reads it missing as false.
        EXPECT_EQ(servers[0]->last("guild_set_stash_permission")->value("allowed", false), !may_take);
    }
}

TEST_F(GuildTab, FoundingChecksNameAndTagByLettersAfterTrimming) {
    struct Case {
        const char* name;
        const char* tag;
        const char* refusal;  // nullptr: sent
        const char* sent_name;
        const char* sent_tag;
    };
    // Two letters are too few for a name and the 29 of the long one too many, while three pass.
    // Tags of one and five letters are refused, two and four pass. "ŻÓŁW" takes seven bytes, so a
    // limit counted in bytes would turn it away. The blanks around "Wolves" and "AB" are cut
    // before sending.
    const Case cases[] = {
        {"ab", "ABC", "GUILD_ERR_INVALID_NAME", "", ""},
        {"ab", "ABCDE", "GUILD_ERR_INVALID_NAME", "", ""},  // the name is looked at first
        {"Wolves", "ABCDE", "GUILD_ERR_INVALID_TAG", "", ""},
        {"Wolves", "A", "GUILD_ERR_INVALID_TAG", "", ""},
        {"Wolves of the Very Long North", "WLV", "GUILD_ERR_INVALID_NAME", "", ""},
        {"  Wolves ", " AB ", nullptr, "Wolves", "AB"},
        {"Łoś", "ŻÓŁW", nullptr, "Łoś", "ŻÓŁW"},  // three and four letters of two bytes each
    };
    // Id 0 takes the player out of any guild, which brings up the box with the founding fields.
    ASSERT_TRUE(guild_update({{"id", 0}, {"creation_cost", 300}}));
    show_view(game::CommunityPanel::GuildView::OVERVIEW);
    ASSERT_TRUE(shown("NoGuildBox"));
    auto* name = panel->guild_page()->get_node_as<engine::LineEdit>("NoGuildBox/CreateRow/CreateNameInput");
    auto* tag = panel->guild_page()->get_node_as<engine::LineEdit>("NoGuildBox/CreateRow/CreateTagInput");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for every case, because accepted cases raise the count.
        const std::size_t before = settled_count("guild_create");
        const std::size_t refusals = c.refusal ? log_count(c.refusal) : 0;
        name->set_text(c.name);
        tag->set_text(c.tag);
        panel->_on_guild_create_pressed();
        if (c.refusal) {
            EXPECT_EQ(log_count(c.refusal), refusals + 1);
            // An unwanted request would arrive late, so its absence is checked with a settled
            // count, not an immediate one.
            EXPECT_EQ(settled_count("guild_create"), before);
            continue;
        }
        ASSERT_TRUE(pump_until([&] { return servers[0]->count("guild_create") > before; }));
        EXPECT_EQ(servers[0]->last("guild_create")->value("name", ""), c.sent_name);
        EXPECT_EQ(servers[0]->last("guild_create")->value("tag", ""), c.sent_tag);
        // The name field is emptied once the request is out.
        EXPECT_EQ(name->get_text(), "");
    }
}

TEST_F(GuildTab, KickGoesThroughTheConfirmationWhichLooksAtTheRankAgain) {
    show_view(game::CommunityPanel::GuildView::MEMBERS);
    // Rank 1 against rank 0 is a pair for which the kick button is offered.
    ASSERT_TRUE(in_guild(1, Value::array({member(SELF, "Me", 1), member(40, "Kit", 0)})));
    engine::ConfirmationDialog* dialog = panel->guild_confirm_dialog();
    const std::size_t base = settled_count("guild_kick");
    // Cancel sends nothing.
    row_of(40)->get_node_as<engine::Button>("ActionsBox/KickButton")->pressed.emit();
    // Pressing the button only records what is to be confirmed and opens the dialog; the request
    // waits for OK.
    EXPECT_EQ(panel->guild_pending_confirm(), "kick");
    EXPECT_TRUE(dialog->is_visible());
    dialog->canceled.emit();
    // Still the starting count, so the cancelled kick left nothing behind that the next OK could
    // send twice.
    EXPECT_EQ(settled_count("guild_kick"), base);
    // OK sends the kick by player id.
    row_of(40)->get_node_as<engine::Button>("ActionsBox/KickButton")->pressed.emit();
    dialog->confirmed.emit();
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("guild_kick") == base + 1; }));
    EXPECT_EQ(servers[0]->last("guild_kick")->value("target_id", std::int64_t{0}), 40);
    // The target became the founder while the dialog was open: nothing is sent.
    row_of(40)->get_node_as<engine::Button>("ActionsBox/KickButton")->pressed.emit();
    // The update arrives between the press and the OK. Kit goes from rank 0 to 2, which rank 1 may
    // not kick, so the check made when the button was pressed no longer holds.
    ASSERT_TRUE(in_guild(1, Value::array({member(SELF, "Me", 1), member(40, "Kit", 2)})));
    const std::size_t refusals = log_count("GUILD_ERR_NOT_ALLOWED");
    dialog->confirmed.emit();
    // Only the earlier, confirmed kick is counted; the refusal shows up in the log instead.
    EXPECT_EQ(settled_count("guild_kick"), base + 1);
    EXPECT_EQ(log_count("GUILD_ERR_NOT_ALLOWED"), refusals + 1);
}

TEST_F(GuildTab, RefreshesArePacedAndTheDirectoryButtonIsNot) {
    panel->set_open(true, true);
    wait_ms(2000);
    // Both counts are taken after opening the panel and letting two seconds pass, so requests
    // caused by opening are already included.
    const std::size_t requests = settled_count("guild_request"), lists = settled_count("guild_list_request");
    panel->tab_container()->set_current_tab(game::CommunityPanel::TAB_GUILD);  // a refresh
    wait_ms(400);
    panel->refresh_button()->pressed.emit();  // within the second
    // The tab change sent one request; the press 400 ms later came too early and sent none.
    EXPECT_EQ(settled_count("guild_request"), requests + 1);
    auto* directory = panel->guild_page()->get_node_as<engine::Button>("ViewButtons/DirectoryButton");
    directory->pressed.emit();
    directory->pressed.emit();
    // Three lists: one came with the tab's refresh and two from the directory presses, which went
    // out back to back without any wait between them.
    EXPECT_EQ(settled_count("guild_list_request"), lists + 3);
    // 400 + 700 = 1100 ms after the tab's refresh, just past the second, so the next press goes
    // through.
    wait_ms(700);
    panel->refresh_button()->pressed.emit();
    EXPECT_EQ(settled_count("guild_request"), requests + 2);
}

TEST_F(GuildTab, RowsRebuildOnAShownChangeOnlyAndTheMembersViewFallsBackWithoutAGuild) {
    show_view(game::CommunityPanel::GuildView::MEMBERS);
    ASSERT_TRUE(in_guild(2, Value::array({member(SELF, "Me", 2), member(40, "Kit", 0, false, 1000)})));
    // A running total of rows built, so an unchanged total means the existing rows were kept.
    const std::size_t built = panel->guild_rows_built();
    ASSERT_TRUE(in_guild(2, Value::array({member(SELF, "Me", 2), member(40, "Kit", 0, false, 2000)})));
    // Only last_seen moved, from 1000 to 2000, which the rows don't show, so none is rebuilt even
    // though the update arrived.
    EXPECT_EQ(panel->guild_rows_built(), built) << "last_seen alone";
    ASSERT_TRUE(in_guild(2, Value::array({member(SELF, "Me", 2), member(40, "Kit", 1, false, 2000)})));
    // Kit's new rank rebuilds the whole list, the unchanged own row too, hence 2 and not 1.
    EXPECT_EQ(panel->guild_rows_built(), built + 2) << "a new rank";
    ASSERT_TRUE(guild_update({{"id", 0}, {"creation_cost", 300}}));
    // The members view makes no sense without a guild, so the panel switches to the overview by
    // itself and drops the rows.
    EXPECT_EQ(panel->guild_view(), game::CommunityPanel::GuildView::OVERVIEW);
    EXPECT_TRUE(shown("NoGuildBox"));
    EXPECT_EQ(panel->guild_members()->get_child_count(), 0);
}

}  // namespace
