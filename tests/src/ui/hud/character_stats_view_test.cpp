// The character page's body drawn from what it is given: empty maps, the text
// comparison that marks a changed row, the lock, the budget check of Save, the
// points line, and that a render only rewrites the controls it built once.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/ui/hud/character_stats_view.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::CharacterStatsView;

// Counts the node itself and everything below it, so a node without children gives 1. Comparing
// two counts shows whether a render added or removed controls.
int count_nodes(const engine::Node* node) {
    int n = 1;
    for (int i = 0; i < node->get_child_count(); ++i) n += count_nodes(node->get_child(i));
    return n;
}

// The view gets everything through render: the character, base attributes, draft, current and
// pending details, points left, the lock and a status text. The tests need no store or server for
// that reason.
class StatsView : public ::testing::Test {
protected:
    void SetUp() override {
        testfixture::load_packaged_translations().set_locale("en");
        view = tree.get_root()->add_new<CharacterStatsView>();
    }
    // The translation server is shared by all tests in the process, so the loaded texts are
    // removed again.
    void TearDown() override { engine::TranslationServer::get().clear(); }
    engine::SceneTree tree;
    CharacterStatsView* view = nullptr;
};

TEST_F(StatsView, EmptyMapsShowZerosAndTheReadyStatus) {
    // Empty maps are valid input: missing numbers read as 0, and an empty status text lets the
    // view choose its own, here "Ready".
    view->render(Value::object(), Value::object(), Value::object(), Value::object(), Value::object(), 0, false, "");
    EXPECT_EQ(view->detail_texts("Max HP").current, "0");
    EXPECT_EQ(view->detail_texts("Max HP").marker, "");
    EXPECT_EQ(view->status_label()->get_text(), "Ready");
    // Nothing is drafted, so there is nothing to save or cancel, although the view is not locked.
    EXPECT_TRUE(view->save_button()->is_disabled());
    EXPECT_TRUE(view->cancel_button()->is_disabled());
    EXPECT_TRUE(view->plus_button("luck")->is_disabled()) << "no point to spend";
    auto* identity = view->get_node_as<engine::Label>("Summary/Identity");
    EXPECT_NE(identity->get_text().find("Novice"), std::string::npos) << "no profession reads as the novice";
}

// A row counts as changed when the two texts it would show differ. The number 10 and the text "10"
// look the same and are unchanged, while "10.50%" and "10.5%" differ although the value is equal.
TEST_F(StatsView, RowsChangeWhenTheirTextsDiffer) {
    struct Case {
        Value now, after;
        bool changed;
    };
    const Case cases[] = {
        {10, "10", false},          {"10.50%", "10.5%", true}, {148, 154, true},
        {"0 / 600", "0 / 610", true}, {7, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.dump() + " / " + c.after.dump());
        Value pending = Value::object();
        // A null in the table stands for a key left out of the pending map, which is not the same
        // as a pending value that is empty.
        if (!c.after.is_null()) pending["Defense"] = c.after;  // absent: unchanged
        view->render(Value::object(), Value::object(), Value::object(), {{"Defense", c.now}}, pending, 0, false, "");
        const CharacterStatsView::DetailTexts texts = view->detail_texts("Defense");
        EXPECT_EQ(texts.marker, c.changed ? "›" : "");
        // Marker and colour have to agree: a changed row gets both the arrow and the gain colour,
        // an unchanged one neither.
        EXPECT_EQ(texts.pending_colour, c.changed ? CharacterStatsView::GAIN : CharacterStatsView::MUTED);
    }
}

TEST_F(StatsView, ButtonsFollowTheDraftTheLockAndTheBudget) {
    // Two points on strength, used by three renders in which only the server's points, the points
    // left and the lock differ.
    const Value draft = {{"strength", 2}};
    const Value base = {{"strength", 20}};
    // Points drafted and none left: plus off everywhere, minus on the drafted row.
    view->render({{"stat_points", 2}}, base, draft, Value::object(), Value::object(), 0, false, "");
    EXPECT_TRUE(view->plus_button("strength")->is_disabled());
    EXPECT_FALSE(view->minus_button("strength")->is_disabled());
    // Minus takes back drafted points only, so it stays off for luck, which has none in the draft.
    EXPECT_TRUE(view->minus_button("luck")->is_disabled());
    EXPECT_FALSE(view->save_button()->is_disabled());
    EXPECT_EQ(view->status_label()->get_text(), "Unsaved points: 2");
    // A draft above the server's points: Save off even unlocked.
    view->render({{"stat_points", 1}}, base, draft, Value::object(), Value::object(), 0, false, "");
    // Two drafted points against one on the server cannot be paid for. Cancel stays on, as it is
    // the way out of such a draft.
    EXPECT_TRUE(view->save_button()->is_disabled());
    EXPECT_FALSE(view->cancel_button()->is_disabled());
    // Locked: every button off.
    view->render({{"stat_points", 5}}, base, draft, Value::object(), Value::object(), 3, true, "Saving… 0 of 2");
    // Points are left and strength has a draft, so without the lock these buttons would be usable;
    // the lock alone has to turn them off.
    for (const char* key : {"strength", "luck"}) {
        EXPECT_TRUE(view->plus_button(key)->is_disabled());
        EXPECT_TRUE(view->minus_button(key)->is_disabled());
    }
    EXPECT_TRUE(view->save_button()->is_disabled());
    EXPECT_TRUE(view->cancel_button()->is_disabled());
    // A status text passed in wins over the view's own line about unsaved points.
    EXPECT_EQ(view->status_label()->get_text(), "Saving… 0 of 2");
    // A negative remainder shows 0.
    view->render(Value::object(), base, Value::object(), Value::object(), Value::object(), -3, false, "");
    EXPECT_EQ(view->get_node_as<engine::Label>("AllocationAndPreview/Attributes/Points")->get_text(), "Available points: 0");
}

TEST_F(StatsView, RendersOnlyRewriteTheControlsBuiltOnce) {
    view->render(Value::object(), Value::object(), Value::object(), Value::object(), Value::object(), 0, false, "");
    // Counted after the first render, so controls that are built at that point are already
    // included.
    const int built = count_nodes(view);
    view->render({{"stat_points", 3}}, {{"luck", 4}}, {{"luck", 1}}, {{"Max HP", 1}}, {{"Max HP", 2}}, 2, false, "");
    view->render(Value::object(), Value::object(), Value::object(), Value::object(), Value::object(), 0, true, "");
    // Filled maps, then empty ones with the lock on, must reuse the same controls. Building rows
    // per render would make this number grow.
    EXPECT_EQ(count_nodes(view), built);
    // Rows are found by fixed node names without spaces, so renaming one breaks lookups by path
    // like this.
    EXPECT_NE(view->get_node("AllocationAndPreview/DetailedStats/AttackPower"), nullptr);
    EXPECT_NE(view->get_node("AllocationAndPreview/Attributes/Rows/Intelligence"), nullptr);
}

}  // namespace
