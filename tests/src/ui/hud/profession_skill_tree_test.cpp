// The profession skill tree: the gate of a node, row by row in its order; the press path with
// one request in flight, kept across a statistics update that changes nothing it waits for
// (a health tick), released by the server, by the node's rank, or by the time-out; novice
// presses that always reach the window; a failed send; the layout warning given once.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Label.h"
#include "src/core/log.h"
#include "src/ui/hud/profession_skill_tree.h"

namespace {

using engine::Value;
using game::ProfessionSkillTree;

// bash: three ranks, Job 5, needs slash and guard at rank 3, costs 2 points.
const Value KNIGHT = Value::parse(R"({"id": " Knight ", "branches": [
  {"id": "guard", "order": 1, "nodes": [
    {"skill_id": "bash", "tier": 2, "max_rank": 3, "unlock_job_level": 5, "point_cost": 2,
     "prerequisites": ["slash", {"skill_id": "guard", "rank": 3}]}]},
  {"id": "blade", "order": 0, "nodes": [
    {"skill_id": "slash", "max_rank": 5}, {"skill_id": "guard", "max_rank": 5}, {"skill_id": "dash"}]}]})");

// The first three numbers are skill ranks. The health value plays no part in an upgrade, so a test
// can change it alone to imitate an update that has nothing to do with the pending request.
Value stats(std::int64_t slash, std::int64_t guard, std::int64_t bash, std::int64_t job, std::int64_t points,
            std::int64_t hp = 100) {
    return {{"skills", {{"slash", slash}, {"guard", guard}, {"bash", bash}}},
            {"job_level", job}, {"profession_points", points}, {"hp", hp}};
}

// Holds a skill tree with the test profession and one novice skill, and records what the tree
// sends out: upgrades in sent, novice presses in novice_presses.
class SkillTree : public ::testing::Test {
protected:
    void SetUp() override {
        auto& texts = engine::TranslationServer::get();
        texts.clear();
        texts.load_folder(std::filesystem::path(SOURCE_ROOT) / "translations");
        texts.set_locale("en");
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Viewport::of_tree(&tree)->set_size({1280, 720});
        tree.add_autoload_new<game::Log>("Log");
        skill_tree = tree.get_root()->add_new<ProfessionSkillTree>();
        // The sender notes the id before it answers, so sent counts failed attempts too. It reads
        // sender_answers at each call, which lets a test switch from failure to success halfway.
        skill_tree->set_upgrade_sender([this](const std::string& id) {
            sent.push_back(id);
            return sender_answers;
        });
        skill_tree->novice_skill_pressed.connect([this](std::string id) { novice_presses.push_back(std::move(id)); });
        tree.step(0.0);
        // The profession id is written with blanks and a capital letter, yet the board test
        // expects the knight's main skills, so the id has to be tidied before it is looked up.
        skill_tree->set_profession(KNIGHT);
        game::SkillGridEntry roll{"roll", "", "", false};
        skill_tree->set_novice_skills({roll}, {}, false);
    }
    void TearDown() override { engine::Paths::set_data_root({}); }

    // Returns a reference into the constant profession, which stays valid for the whole run. An
    // unknown id throws, so a typing mistake in a test does not pass as an empty node.
    [[nodiscard]] const Value& node(const char* id) const {
        for (const auto& branch : KNIGHT["branches"])
            for (const auto& n : branch["nodes"])
                if (n["skill_id"] == id) return n;
        throw std::runtime_error("no node");
    }
    // Emits the grid's signal directly, past the mouse and past any disabled button. A press that
    // must be refused is therefore refused by the tree's own gate.
    void press(const std::string& id) { skill_tree->grid()->skill_pressed.emit(id); }
    [[nodiscard]] engine::Label* status() const { return skill_tree->get_node_as<engine::Label>("UpgradeStatus"); }

    engine::SceneTree tree;
    ProfessionSkillTree* skill_tree = nullptr;
    std::vector<std::string> sent;
    std::vector<std::string> novice_presses;
    bool sender_answers = true;
};

// Several rows break more than one rule at once, and the expected text shows which is checked
// first. Read-only beats the highest rank, which beats unsaved novice points. The later rows sit
// on the limits: job 4 fails against 5, 1 point fails against a cost of 2, and job 5 with exactly
// 2 points and rank 2 of 3 is ready. A prerequisite given as a bare name asks for rank 1.
TEST_F(SkillTree, TheGateTriesItsRowsInOrder) {
    struct Case {
        const char* what;
        Value stats;
        bool read_only;
        bool dirty;
        bool can_upgrade;
        std::string text;
        engine::Color color;
    };
    const std::vector<Case> cases = {
        {"read-only wins even at the highest rank", stats(1, 3, 3, 9, 9), true, true, false,
         "Unavailable for this character", ProfessionSkillTree::MUTED_TEXT},
        {"highest rank wins over unsaved novice points", stats(1, 3, 3, 9, 9), false, true, false, "Maximum rank",
         ProfessionSkillTree::GOLD_TEXT},
        {"unsaved novice points", stats(1, 3, 0, 9, 9), false, true, false, "Save / Cancel \u2014 Novice",
         ProfessionSkillTree::MUTED_TEXT},
        {"job level", stats(1, 3, 0, 4, 9), false, false, false, "Unlocks at Job Lv. 5", ProfessionSkillTree::MUTED_TEXT},
        {"prerequisites, missing ones only", stats(0, 2, 0, 5, 9), false, false, false,
         "Requires: slash (rank 1), guard (rank 3)", ProfessionSkillTree::MUTED_TEXT},
        {"points", stats(1, 3, 0, 5, 1), false, false, false, "Not enough profession points",
         ProfessionSkillTree::MUTED_TEXT},
        {"ready", stats(1, 3, 2, 5, 2), false, false, true, "Ready to learn", game::SkillGrid::READY_COLOR},
    };
    for (const auto& c : cases) {
        // All three inputs are set again for each row, so nothing carries over from the row
        // before.
        skill_tree->set_read_only(c.read_only);
        skill_tree->set_novice_preview_dirty(c.dirty);
        skill_tree->update_stats(c.stats);
        const auto gate = skill_tree->gate_for(node("bash"));
        EXPECT_EQ(gate.can_upgrade, c.can_upgrade) << c.what;
        EXPECT_EQ(gate.text, c.text) << c.what;
        EXPECT_EQ(gate.color, c.color) << c.what;
    }
}

// The second press comes before any update, so the pending state has to be set during the first
// press and not on a later step.
TEST_F(SkillTree, OnePressSendsOneUpgradeThatStaysPendingUntilTheServerAnswers) {
    skill_tree->update_stats(stats(1, 3, 0, 5, 4));
    press("bash");
    press("bash");
    EXPECT_EQ(sent, std::vector<std::string>{"bash"});
    EXPECT_EQ(skill_tree->pending_skill_id(), "bash");
    // One pending request shuts the gate of the other nodes too, although slash itself was not
    // pressed.
    EXPECT_EQ(skill_tree->gate_for(node("slash")).text, "Waiting for the server…");

    // A health tick: nothing the upgrade waits for moved, so the gate stays shut.
    skill_tree->update_stats(stats(1, 3, 0, 5, 4, 80));
    // The flag that marks an update as the server's own is not enough to release the request; rank
    // and points are still the same as when it was sent.
    skill_tree->update_stats(stats(1, 3, 0, 5, 4, 75), true);  // even as the server's own
    tree.step(0.016);
    press("bash");
    press("slash");
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(skill_tree->is_waiting_for_server());
    EXPECT_TRUE(status()->is_visible());
    EXPECT_EQ(status()->get_text(), "Waiting for the server…");

    // Novice presses reach the window whatever is pending.
    press("roll");
    EXPECT_EQ(novice_presses, std::vector<std::string>{"roll"});

    // The server's answer raises bash from 0 to 1 and lowers the points from 4 to 2. That clears
    // the wait, and the 2 points left pay for one more rank, so the next press is sent.
    skill_tree->update_stats(stats(1, 3, 1, 5, 2), true);
    EXPECT_FALSE(skill_tree->is_waiting_for_server());
    EXPECT_FALSE(status()->is_visible());
    press("bash");
    EXPECT_EQ(sent, (std::vector<std::string>{"bash", "bash"}));
}

// Each release is tried alone. First only the rank rises, from 0 to 1 with the points still at 4;
// then only the points fall, from 4 to 2 with the rank still at 1; the last time nothing arrives
// and the clock decides.
TEST_F(SkillTree, APendingUpgradeIsReleasedByItsRankItsPointsOrTheTimeOut) {
    skill_tree->update_stats(stats(1, 3, 0, 5, 4));
    press("bash");
    skill_tree->update_stats(stats(1, 3, 1, 5, 4));  // the rank rose, though not marked authoritative
    EXPECT_FALSE(skill_tree->is_waiting_for_server());

    press("bash");
    skill_tree->update_stats(stats(1, 3, 1, 5, 2));  // the points were spent
    EXPECT_FALSE(skill_tree->is_waiting_for_server());

    press("bash");
    // Nine seconds must not be enough, and 9 + 1.1 = 10.1 must be, which places the time-out
    // between the two. Without it a lost answer would block upgrades for good.
    for (int i = 0; i < 9; ++i) tree.step(1.0);
    EXPECT_TRUE(skill_tree->is_waiting_for_server());
    tree.step(1.1);
    EXPECT_FALSE(skill_tree->is_waiting_for_server());
    EXPECT_EQ(sent.size(), 3u);
}

// A failed send leaves nothing pending, since no answer will come, but the player has to see the
// message. An ordinary update, here a health change, and a step leave it up; only an update marked
// as the server's own takes it down.
TEST_F(SkillTree, AFailedSendShowsTheDangerLineUntilTheServerSpeaks) {
    skill_tree->update_stats(stats(1, 3, 0, 5, 4));
    sender_answers = false;
    press("bash");
    EXPECT_FALSE(skill_tree->is_waiting_for_server());
    EXPECT_EQ(status()->get_text(), "The upgrade could not be sent. Try again.");
    EXPECT_EQ(status()->get_theme_color("font_color"), ProfessionSkillTree::DANGER_TEXT);
    skill_tree->update_stats(stats(1, 3, 0, 5, 4, 70));
    tree.step(0.016);
    EXPECT_TRUE(status()->is_visible());
    skill_tree->update_stats(stats(1, 3, 0, 5, 4), true);
    EXPECT_FALSE(status()->is_visible());
    sender_answers = true;
    press("bash");
    // The failed attempt was recorded as well, so the retry makes two entries.
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(skill_tree->is_waiting_for_server());
}

// The cells come from three sources: the novice list, the profession's main skills and the nodes
// of its branches.
TEST_F(SkillTree, TheBoardShowsNoviceMainAndBranchSkillsOnce) {
    tree.step(0.016);
    auto* grid = skill_tree->grid();
    for (const char* cell : {"Skill_roll", "Skill_dash", "Skill_slash", "Skill_guard", "Skill_bash"}) {
        EXPECT_NE(grid->find_child(cell, false), nullptr) << cell;
    }
    // dash is both the knight's main skill and a node: the main entry stands for it.
    auto* dash = grid->find_child("Skill_dash", false);
    EXPECT_EQ(dash->get_node_as<engine::Label>("RankLabel")->get_text(), "1/1");
    // The main entry takes the node's place, so the cell is shown as already learned and offers no
    // upgrade.
    EXPECT_FALSE(dash->get_node_as<engine::Control>("UpgradeButton")->is_visible());
    // The packaged knight's main skill (charge) holds the centre; the default one has the cell beside it.
    EXPECT_EQ(grid->find_child("Skill_dash", false)->get_meta("slot_index"), 7);
}

// Sixty nodes with different ids in one branch are more than the grid can place. Refreshing the
// language goes over the same board again, and the fallback warning must not be repeated, or it
// would fill the log at each refresh.
TEST_F(SkillTree, LayoutProblemsAreWarnedOncePerTree) {
    Value many = {{"id", "knight"}, {"branches", Value::array()}};
    Value nodes = Value::array();
    for (int i = 0; i < 60; ++i) nodes.push_back({{"skill_id", "extra_" + std::to_string(i)}});
    many["branches"].push_back({{"id", "all"}, {"nodes", nodes}});
    // The capture has to exist before the profession is set, because the first layout is what
    // gives the warnings.
    engine::MessageCapture capture;
    skill_tree->set_profession(many);
    skill_tree->refresh_i18n();
    const auto warnings = capture.warnings();
    const auto count = std::count_if(warnings.begin(), warnings.end(),
                                     [](const std::string& w) { return w.find("skill_layout_fallback") != std::string::npos; });
    EXPECT_EQ(count, 1);
    // The list must be known to have an entry before back() reads it. The overflow message is
    // expected last, after the fallback warning.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("skill grid overflow: no free slot for"), std::string::npos) << warnings.back();
}

}  // namespace
