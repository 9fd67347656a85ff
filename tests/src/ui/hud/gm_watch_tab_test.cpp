// The staff window's watching tab on a manual clock, its commands caught: row texts with
// their tags in order, the search over tags, the enable rules of Watch and Stop, the
// refusal line, and the 3-second refresh of the players list only while players show.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "src/ui/hud/gm_watch_tab.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::GmWatchTab;
namespace val = engine::val;

// Puts a real watching tab into a scene tree, feeds it lists and watch states, and emits its
// controls' signals as a user's clicks would. The results are read back from the row texts, the
// button states and the commands that the fixture's callback collects. Time moves only when a test
// steps the tree, so refreshes can be counted exactly. The records built here share level,
// profession and map, so rows differ only by id, name, combat and death.
Value player(std::int64_t id, const char* name, bool combat = false, bool dead = false) {
    return {{"id", id},         {"name", name},      {"level", 3},        {"profession", "mage"},
            {"channel_id", 1},  {"map_name", "Town"}, {"in_combat", combat}, {"in_dungeon", false},
            {"is_dead", dead},  {"ghost", false}};
}

class GmWatchTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locale is fixed because the tests build their expected texts with tr and search for
        // them in the rows.
        testfixture::load_packaged_translations().set_locale("en");
        // The callback takes the place of the connection: it notes each command and answers true,
        // so a command that could not be handed over is not covered here.
        tab = tree.get_root()->add_new<GmWatchTab>([this](const std::string& command, const Value& params) {
            sent.push_back({command, params});
            return true;
        });
        // When a test body starts, the tab has already asked for the players once, so counts of
        // "list_online" begin at 1.
        tree.step(0.0);
    }
    // The translation server is shared by the whole process, so texts left in it would reach later
    // tests.
    void TearDown() override { engine::TranslationServer::get().clear(); }

    int count(const std::string& command) const {
        int n = 0;
        for (const auto& [c, p] : sent) n += c == command ? 1 : 0;
        return n;
    }
    void step(double seconds) {
        // Adding 0.1 ten times gives slightly less than 1.0, which would cause an eleventh step;
        // the small slack prevents that. Short steps also let a timer fire several times within
        // one call.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) tree.step(0.1);
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < tab->list()->get_item_count(); ++i) out.push_back(tab->list()->get_item_text(i));
        return out;
    }

    engine::SceneTree tree;
    GmWatchTab* tab = nullptr;
    // Commands in the order sent, so back() is the newest one.
    std::vector<std::pair<std::string, Value>> sent;
};

TEST_F(GmWatchTabTest, RowsCarryTheirTagsInOrderAndTheSearchFindsThem) {
    tab->set_players(Value::array({player(7, "Seven", true, true), player(9, "Nine")}));
    tab->on_watch_state({{"active", true}, {"player_id", 7}, {"npc", ""}, {"name", "Seven"}, {"reason", ""}});
    const std::vector<std::string> listed = rows();
    ASSERT_EQ(listed.size(), 2u);
    const std::string tags = "  [" + engine::tr("GM_SPECTATE_TAG_COMBAT") + ", " + engine::tr("GM_SPECTATE_TAG_DEAD") + ", " +
                             engine::tr("GM_SPECTATE_TAG_WATCHING") + "]";
    // Only the end of the row is compared, which leaves the wording before the tags free to
    // change.
    EXPECT_EQ(listed[0].substr(listed[0].size() - tags.size()), tags);
    EXPECT_EQ(listed[1].find('['), std::string::npos) << "no tags, no brackets";
    // The first query shows that spaces around it are ignored and that tags are searched, "NINE"
    // that case does not matter, and "town" that the map name counts, which both players share.
    const std::pair<std::string, std::size_t> searches[] = {
        {"  " + engine::tr("GM_SPECTATE_TAG_DEAD") + " ", 1}, {"NINE", 1}, {"town", 2}, {"nobody", 0}, {"", 2}};
    for (const auto& [query, expected] : searches) {
        tab->search_edit()->set_text(query);
        // The signal is emitted by hand, so the filter runs whether or not set_text announces the
        // change.
        tab->search_edit()->text_changed.emit(query);
        EXPECT_EQ(rows().size(), expected) << query;
    }
}

TEST_F(GmWatchTabTest, WatchIsForASelectionNotWatchedAndStopForAWatch) {
    tab->set_players(Value::array({player(7, "Seven"), player(9, "Nine")}));
    EXPECT_TRUE(tab->watch_button()->is_disabled());
    EXPECT_TRUE(tab->stop_button()->is_disabled());
    tab->list()->select(0);
    tab->list()->item_selected.emit(0);
    EXPECT_FALSE(tab->watch_button()->is_disabled());
    tab->watch_button()->pressed.emit();
    // This must stop the test on failure, because the next line reads the last command sent.
    ASSERT_EQ(count("spectate_start"), 1);
    EXPECT_EQ(val::get_int(sent.back().second, "player_id"), 7);
    tab->on_watch_state({{"active", true}, {"player_id", 7}, {"npc", ""}, {"name", "Seven"}, {"reason", ""}});
    EXPECT_TRUE(tab->watch_button()->is_disabled()) << "the row already watched";
    EXPECT_FALSE(tab->stop_button()->is_disabled());
    // A refusal shows in red and changes nothing else.
    tab->on_watch_state({{"active", false}, {"reason", "offline"}});
    EXPECT_EQ(tab->result_label()->get_text(), engine::tr("GM_SPECTATE_REASON_OFFLINE"));
    // A refusal and the end of a watch both arrive with "active" false, and only the reason tells
    // them apart: "offline" leaves player 7 watched, "stopped" clears the watch.
    EXPECT_EQ(tab->watched_id(), "7");
    tab->on_watch_state({{"active", false}, {"reason", "stopped"}});
    EXPECT_TRUE(tab->watched_id().empty());
    EXPECT_TRUE(tab->result_label()->get_text().empty());
    EXPECT_TRUE(tab->stop_button()->is_disabled());
    // Activating a row watches it at once.
    tab->list()->item_activated.emit(1);
    EXPECT_EQ(val::get_int(sent.back().second, "player_id"), 9);
}

TEST_F(GmWatchTabTest, ThePlayersListIsRefreshedEveryThreeSecondsOnlyWhilePlayersShow) {
    EXPECT_EQ(count("list_online"), 1) << "asked for when it became visible";
    // The request at the start plus one at 3 and one at 6 seconds makes three.
    step(6.0);
    EXPECT_EQ(count("list_online"), 3);
    tab->npcs_button()->pressed.emit();
    EXPECT_EQ(tab->kind(), GmWatchTab::Kind::NPCS);
    EXPECT_EQ(count("list_npcs"), 1);
    // Nine seconds would bring three more player requests if the refresh still ran; the NPC list
    // is asked for once and not repeated.
    step(9.0);
    EXPECT_EQ(count("list_online"), 3);
    EXPECT_EQ(count("list_npcs"), 1);
    tab->set_npcs(Value::array({Value{{"key", "elder"}, {"name_key", "NPC_NAME_ELDER"}, {"map_name", "Town"}, {"x", 1}, {"y", -2}, {"z", 0}}}));
    ASSERT_EQ(rows().size(), 1u);
    tab->list()->item_activated.emit(0);
    // An NPC is watched by its text key under "npc", where a player is named by a number under
    // "player_id".
    EXPECT_EQ(val::get_string(sent.back().second, "npc"), "elder");
    tab->hide();
    step(0.1);
    tab->players_button()->pressed.emit();
    // The count is taken after the press, so it does not matter whether the press itself asks for
    // the list; only the refresh over time is tested.
    const int before = count("list_online");
    step(6.0);
    EXPECT_EQ(count("list_online"), before) << "hidden: no refresh";
}

}  // namespace
