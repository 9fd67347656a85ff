// The party window's frame: the roster's height against the screen (all rows while
// they fit, then scrolling, never under one row), the embedded form that leaves out
// the own row and reports each fit, and the create and invite dialogs that send only
// a trimmed name.

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/hud/party_member_row.h"
#include "src/ui/hud/party_panel.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Value;
using game::PartyPanel;

// Builds parties of plain members and checks how the panel sizes its roster and which rows,
// signals and dialogs follow. The height rule is tested first as bare arithmetic through a static
// function, then on real panels that are opened after the viewport has its size. Fits are
// deferred, so heights and fit counts are read after a flush. The local player has id 1, which is
// also the default leader here, so that player may invite unless another leader is passed.
Value party_of(int members, std::int64_t leader = 1) {
    Value list = Value::array();
    for (int i = 1; i <= members; ++i)
        list.push_back(Value{{"player_id", i}, {"name", "M" + std::to_string(i)}, {"level", 3}, {"hp", 50}, {"max_hp", 90}});
    return {{"id", 9}, {"name", "Wolves"}, {"leader_id", leader}, {"members", list}};
}

class PartyWindow : public engine::testing::UiTest {
protected:
    // The player id is in place before a panel is opened, because the own row and the right to
    // invite depend on it. Translations are emptied so that texts left by another test cannot
    // change label sizes.
    void SetUp() override {
        engine::Clock::set_manual(true);
        engine::TranslationServer::get().clear();
        global = tree.add_autoload_new<game::Global>("Global");
        global->player_id = 1;
    }
    // The clock mode is shared by the whole process, so it is handed back after each test.
    void TearDown() override { engine::Clock::set_manual(false); }
    // The screen height is set before the panel exists, so its first fit already uses the screen
    // under test. The flushes around opening let deferred work finish, and callers get a panel
    // that has settled.
    PartyPanel* open_panel(int screen_height, bool embedded = false) {
        engine::Viewport::of_tree(&tree)->set_size({1280, screen_height});
        auto* panel = add<PartyPanel>(embedded);
        flush();
        panel->set_open(true, true);
        flush();
        return panel;
    }
    game::Global* global = nullptr;
};

TEST(PartyRoster, AllRowsWhileTheyFitThenTheRestOfTheLimitButNeverLessThanOneRow) {
    struct Case {
        const char* label;
        float members, screen, chrome, roster;
    };
    // The limit is the smaller of 414 and the screen less 126. The chrome comes off that, the rest
    // is raised to 76 if it is lower, and the result is cut to the height of the members. At 400
    // px, 274 less 60 leaves 214, well under the 780 of ten rows. At 200 px only 14 would remain,
    // so 76 wins, but a single row of 40 still gives 40 because the roster does not grow past its
    // content.
    const Case cases[] = {
        {"three rows fit a tall screen", 3 * 78.0f, 1080.0f, 60.0f, 234.0f},
        {"the window limit binds", 10 * 78.0f, 1080.0f, 60.0f, 414.0f - 60.0f},
        {"the safe height binds", 10 * 78.0f, 400.0f, 60.0f, 400.0f - 126.0f - 60.0f},
        {"at 720 px the limit binds", 5 * 78.0f, 720.0f, 120.0f, 414.0f - 120.0f},
        {"a short screen still shows one row", 5 * 78.0f, 200.0f, 60.0f, 76.0f},
        {"one row shorter than the least", 40.0f, 200.0f, 60.0f, 40.0f},
        {"no rows", 0.0f, 720.0f, 60.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PartyPanel::roster_height(c.members, c.screen, c.chrome), c.roster) << c.label;
}

TEST_F(PartyWindow, ARosterTallerThanTheScreenAllowsScrollsAndTheWindowStaysInTheSafeArea) {
    struct Case {
        int screen;
        int members;
        bool scrolls;
    };
    const Case cases[] = {{1080, 3, false}, {720, 5, true}, {720, 10, true}, {300, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.members) + " at " + std::to_string(c.screen));
        PartyPanel* panel = open_panel(c.screen);
        // Grown as a party forms, one and then several at once: each fit measures the window as it is then.
        for (const int members : {1, 2, c.members}) {
            panel->set_party(party_of(members));
            flush();
        }
        step();
        flush();
        // The first number is what the rows ask for, the second what the scroll area was given; a
        // smaller second number means that the roster scrolls.
        const float rows = panel->members()->get_combined_minimum_size().y;
        const float roster = panel->roster_scroll()->get_custom_minimum_size().y;
        EXPECT_EQ(roster < rows, c.scrolls) << roster << " of " << rows;
        EXPECT_GE(roster, c.members > 0 ? std::min(rows, PartyPanel::MEMBER_ROW_HEIGHT) : 0.0f);
        const float limit = std::min(PartyPanel::MAX_PANEL_HEIGHT,
                                     c.screen - game::window_bounds::TOP_SAFE_Y - game::window_bounds::BOTTOM_SAFE_Y);
        // A roster held at its one-row minimum may push the window past the limit, so the height
        // is checked only above that. The half pixel takes up rounding.
        if (roster > PartyPanel::MEMBER_ROW_HEIGHT) {
            EXPECT_LE(panel->get_combined_minimum_size().y, limit + 0.5f);
        }
        if (c.screen >= 720) {
            // Clear of the bottom margin, where the HUD's own bars are.
            EXPECT_LE(panel->get_position().y + panel->get_size().y, c.screen - game::window_bounds::BOTTOM_SAFE_Y + 0.5f);
        }
        // An empty object takes the party away. The roster must then drop to 0 and not stay at the
        // one-row minimum.
        panel->set_party(Value::object());
        flush();
        EXPECT_FLOAT_EQ(panel->roster_scroll()->get_custom_minimum_size().y, 0.0f) << "no party, no roster";
        // The panel is also taken out of the root here, without waiting for the queued free, so
        // the next case has the tree to itself.
        panel->queue_free();
        tree.get_root()->remove_child(panel);
    }
}

TEST_F(PartyWindow, EmbeddedItLeavesOutTheOwnRowAndReportsEveryFitOncePerFrame) {
    PartyPanel* panel = open_panel(720, true);
    int fits = 0;
    // Connected only after open_panel, so the fits made while opening are not counted.
    panel->layout_changed.connect(panel, [&fits] { ++fits; });
    panel->set_party(party_of(1));
    panel->set_open(true);
    flush();
    EXPECT_EQ(fits, 1) << "requests within one frame fold into one fit";
    EXPECT_EQ(panel->members()->get_child_count(), 0) << "a party of only oneself";
    EXPECT_TRUE(panel->roster_scroll()->is_visible()) << "an empty roster, not the empty state";
    EXPECT_FALSE(panel->get_node_as<engine::Control>("Column/Content/Body/EmptyState")->is_visible());
    panel->set_party(party_of(3));
    flush();
    EXPECT_EQ(fits, 2);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < panel->members()->get_child_count(); ++i)
        ids.push_back(dynamic_cast<game::PartyMemberRow*>(panel->members()->get_child(i))->player_id());
    // Member 1 is the local player, so a party of three leaves rows for 2 and 3, in party order.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3}));
    EXPECT_FALSE(panel->set_collapsed(true)) << "nothing to collapse";
    EXPECT_FALSE(panel->is_collapsed());
}

TEST_F(PartyWindow, TheDialogsSendOnlyATrimmedNameAndCloseOnlyThen) {
    struct Case {
        const char* typed;
        bool by_enter;
        std::vector<std::string> sent;
    };
    // Blank names are tried by Enter and by OK because these arrive as separate signals. The blank
    // OK case emits pressed although the button is disabled, so the handler itself has to refuse
    // the name.
    const Case cases[] = {
        {"", true, {}}, {"   ", true, {}}, {"   ", false, {}}, {"  Wolf Pack ", true, {"Wolf Pack"}}, {"Lyra", false, {"Lyra"}},
    };
    PartyPanel* panel = open_panel(720);
    std::vector<std::string> created, invited;
    panel->create_party_requested.connect(panel, [&created](const std::string& n) { created.push_back(n); });
    panel->invite_party_requested.connect(panel, [&invited](const std::string& n) { invited.push_back(n); });
    // Both dialogs must obey the same rules, so one helper drives them. The list passed as sent is
    // the one that the dialog's signal fills, and it is cleared per case so that an earlier name
    // cannot satisfy a later check.
    const auto run = [&](const char* button, engine::ConfirmationDialog* dialog, engine::LineEdit* input,
                         std::vector<std::string>& sent) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(button) + " '" + c.typed + "'" + (c.by_enter ? " by Enter" : " by OK"));
            sent.clear();
            // Old text is planted so that the empty check after opening proves that opening clears
            // the field.
            input->set_text("left over");
            panel->get_node_as<engine::Button>(button)->pressed.emit();
            EXPECT_TRUE(dialog->is_visible());
            EXPECT_TRUE(input->get_text().empty()) << "opened clear";
            EXPECT_TRUE(dialog->get_ok_button()->is_disabled());
            input->set_text(c.typed);
            input->text_changed.emit(c.typed);
            EXPECT_EQ(dialog->get_ok_button()->is_disabled(), c.sent.empty());
            if (c.by_enter) input->text_submitted.emit(c.typed);
            else dialog->get_ok_button()->pressed.emit();
            EXPECT_EQ(sent, c.sent);
            EXPECT_EQ(dialog->is_visible(), c.sent.empty()) << "closes only once a name went out";
            if (!c.sent.empty()) {
                EXPECT_TRUE(input->get_text().empty());
            }
            // A refused name leaves the dialog open. Without hiding it, the next case would find
            // it visible even if the button had done nothing.
            dialog->hide();
        }
    };
    // The create button sits in the empty state, so this run comes before a party is set, while
    // the invite run needs a party led by player 1.
    run("Column/Content/Body/EmptyState/CreatePartyButton", panel->create_dialog(), panel->create_input(), created);
    panel->set_party(party_of(2, 1));
    run("Column/Content/Body/Actions/InviteButton", panel->invite_dialog(), panel->invite_input(), invited);
    // Only the leader invites: for the others the button opens nothing.
    panel->set_party(party_of(2, 2));
    panel->get_node_as<engine::Button>("Column/Content/Body/Actions/InviteButton")->pressed.emit();
    EXPECT_FALSE(panel->invite_dialog()->is_visible());
}

}  // namespace
