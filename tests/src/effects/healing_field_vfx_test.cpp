// Healing fields against the host on a manual clock: what a field accepts from the
// server's records, how the registry reconciles each update's list with the fields
// it holds, when an activation bursts (and where it is refused), and how often an
// idle field redraws whatever the frame rate.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/effects/healing_field_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace {

using engine::Value;
using game::HealingFieldVFX;
using game::TransientVFXHost;

// The coordinates go in as whole numbers, and that matters: configure refuses a tile whose x is
// the real 1.0, and one without z, so a tile built here differs from the refused ones only in what
// a case changes on purpose.
Value cell(std::int64_t x, std::int64_t y, std::int64_t z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }
// The defaults make a record configure accepts, so a case spells out just the value it breaks. The
// time comes before the owner in the argument list: a case for owner 0 has to pass a time as well.
Value field(std::int64_t id, Value tile, std::int64_t remaining = 5000, std::int64_t owner = 7) {
    return {{"id", id}, {"owner_id", owner}, {"tile", std::move(tile)}, {"remaining_ms", remaining}};
}
// An activation is a field record with no time left plus the target, so the same id, owner and
// tile keys serve both.
Value activation(std::int64_t id, Value tile, std::int64_t target = 20) {
    Value a = field(id, std::move(tile), 0);
    a["target_id"] = target;
    return a;
}

// Tiles are 32 px with their centre at 16, so the 320 px view shows cells 0 to 9 each way: cell
// (4, 4) has its centre at (144, 144), in view, and cell (40, 40) at (1296, 1296), far outside.
class HealingFields : public ::testing::Test {
protected:
    void SetUp() override {
        view = engine::Viewport::of_tree(&tree);
        view->set_size({320, 320});
        host = tree.get_root()->add_new<TransientVFXHost>();
    }
    engine::SceneTree tree;
    engine::Viewport* view = nullptr;
    TransientVFXHost* host = nullptr;
};

TEST(HealingFieldRecords, ConfigureTakesOnlyWholeRecordsAndSnapshotsKeepWhatTheyLeaveOut) {
    struct Case {
        const char* name;
        Value record;
        bool accepted;
    };
    // The helper writes remaining_ms whatever it is given, so a record without it has to be made
    // by erasing the key.
    Value no_time = field(5, cell(1, 2));
    no_time.erase("remaining_ms");
    const Case cases[] = {
        {"whole record", field(5, cell(1, 2)), true},
        {"no time left", field(5, cell(1, 2), 0), true},
        {"no remaining_ms", no_time, false},
        {"negative time", field(5, cell(1, 2), -1), false},
        {"id 0", field(0, cell(1, 2)), false},
        {"owner 0", field(5, cell(1, 2), 100, 0), false},
        {"a 2D cell", field(5, Value{{"x", 1}, {"y", 2}}), false},
        {"a real coordinate", field(5, Value{{"x", 1.0}, {"y", 2}, {"z", 0}}), false},
        {"a list as tile", field(5, Value::array({1, 2, 0})), false},
        {"no record", Value::array(), false},
    };
    // A new effect for each case: field_id starts at 0, so a 0 after a refusal shows that nothing
    // was stored, and no earlier accepted record can hide it.
    for (const Case& c : cases) {
        HealingFieldVFX fx;
        EXPECT_EQ(fx.configure(c.record), c.accepted) << c.name;
        EXPECT_EQ(fx.field_id, c.accepted ? 5 : 0) << c.name << ": a refusal changes nothing";
    }

    HealingFieldVFX fx;
    ASSERT_TRUE(fx.configure(field(5, cell(1, 2))));
    // The centre of cell (1, 2): 1 * 32 + 16 = 48 and 2 * 32 + 16 = 80.
    EXPECT_EQ(fx.get_position(), (engine::Vector2{48, 80}));
    EXPECT_EQ(fx.get_z_index(), 2);
    EXPECT_EQ(fx.get_name(), "HealingField_5");
    // Looser than configure: the -30 that would be refused in a first record is taken here and
    // clamped. The z index moves by 100 a floor, so floor 2 gives 2 * 100 + 2 = 202, and the
    // tile's y has no part in it.
    EXPECT_TRUE(fx.apply_snapshot(field(5, cell(3, 4, 2), -30, 9)));
    EXPECT_EQ(fx.get_position(), (engine::Vector2{112, 144}));
    EXPECT_EQ(fx.get_z_index(), 202) << "another floor's band at once";
    EXPECT_EQ(fx.remaining_ms, 0) << "a negative time is stored as 0";
    EXPECT_EQ(fx.owner_id, 9);
    EXPECT_TRUE(fx.apply_snapshot(Value{{"id", 5}, {"tile", cell(3, 4, 2)}}));
    EXPECT_EQ(fx.owner_id, 9) << "kept without owner_id";
    EXPECT_FALSE(fx.apply_snapshot(field(6, cell(0, 0)))) << "another field";
    EXPECT_FALSE(fx.apply_snapshot(field(5, cell(0, 0), 100, 0))) << "owner 0";
    // Activation comes last because it closes the field to further snapshots; the refusals before
    // it have to fail for their own reasons.
    ASSERT_TRUE(fx.activate(20));
    EXPECT_FALSE(fx.apply_snapshot(field(5, cell(0, 0)))) << "refused once bursting";
    EXPECT_FALSE(fx.activate(21)) << "one burst";
    EXPECT_EQ(fx.activation_target_id, 20);
    // A square reaching 26 px each way from the centre: 48 - 26 = 22 and 48 + 26 = 74.
    const engine::Rect2 bounds = HealingFieldVFX::visual_bounds({48, 48});
    EXPECT_EQ(bounds.position, (engine::Vector2{22, 22}));
    EXPECT_EQ(bounds.end(), (engine::Vector2{74, 74}));
}

TEST_F(HealingFields, AnIdleFieldRedrawsAtMostThirtyTimesASecondOnlyOnScreenAndNeverEndsByItself) {
    // One rate above the limit of 30 and one below it. Two seconds at 144 fps are 288 frames but
    // at most 60 redraws; at 20 fps all 40 frames must redraw.
    for (const double fps : {144.0, 20.0}) {
        host->sync_healing_fields(Value::array({field(5, cell(2, 2), 0)}));
        HealingFieldVFX* fx = host->healing_field_effect(5);
        ASSERT_NE(fx, nullptr);
        // The counter runs on over the effect's life, so the rate is taken from the difference.
        const std::uint64_t before = fx->redraw_requests();
        const int frames = static_cast<int>(fps) * 2;
        for (int i = 0; i < frames; ++i) tree.step(1.0 / fps);
        const double per_second = static_cast<double>(fx->redraw_requests() - before) / 2.0;
        EXPECT_LE(per_second, 30.0) << fps << " fps";
        EXPECT_GE(per_second, fps >= 30 ? 29.0 : fps) << fps << " fps: every frame below 30";
        EXPECT_EQ(host->healing_field_effect(5), fx) << "remaining_ms 0 does not end an idle field";
        // Cleared so that the next rate starts with a newly made field 5.
        host->clear_healing_fields();
        EXPECT_EQ(host->healing_field_count(), 0);
    }
    host->sync_healing_fields(Value::array({field(6, cell(40, 40))}));
    HealingFieldVFX* unseen = host->healing_field_effect(6);
    ASSERT_NE(unseen, nullptr);
    const std::uint64_t before = unseen->redraw_requests();
    for (int i = 0; i < 30; ++i) tree.step(1.0 / 20.0);
    EXPECT_EQ(unseen->redraw_requests(), before) << "off the view: not redrawn";
}

TEST_F(HealingFields, EachUpdateKeepsTheListedFieldsFreesTheStaleAndBurstsTheActivated) {
    host->sync_healing_fields(Value::array({field(5, cell(2, 2)), field(6, cell(3, 2))}));
    HealingFieldVFX* five = host->healing_field_effect(5);
    ASSERT_NE(five, nullptr);
    // A reference that turns null when the object is freed; the raw pointer would dangle after the
    // next sync and could not be asked.
    engine::ObjectRef<HealingFieldVFX> six(host->healing_field_effect(6));
    EXPECT_EQ(host->active_effect_count(), 0) << "idle fields stay outside the budget";

    // The list is the whole state, not a change to it: leaving field 6 out is what removes it.
    host->sync_healing_fields(Value::array({field(5, cell(2, 2), 1200)}));
    EXPECT_EQ(host->healing_field_effect(5), five) << "the same field, given the new record";
    EXPECT_EQ(five->remaining_ms, 1200);
    EXPECT_EQ(six.get(), nullptr) << "no longer listed: freed at once";

    // Field 5 is both listed and activated, and the activation wins. The second one, for target
    // 21, starts nothing and does not replace target 20.
    host->sync_healing_fields(Value::array({field(5, cell(2, 2))}),
                              Value::array({activation(5, cell(2, 2)), activation(5, cell(2, 2), 21)}));
    EXPECT_EQ(host->healing_field_count(), 0) << "activated: it left the registry";
    EXPECT_EQ(host->healing_field_activation_count(), 1) << "one burst for two activations";
    EXPECT_EQ(five->phase, HealingFieldVFX::Phase::ACTIVATING);
    EXPECT_EQ(five->activation_target_id, 20);
    EXPECT_EQ(host->activate_healing_field(activation(5, cell(2, 2))), five) << "the playing burst answers";

    engine::ObjectRef<HealingFieldVFX> burst(five);
    // 0.37 s is just short of the end and 0.39 s just past it, so the two steps pin the length
    // from both sides.
    tree.step(0.37);
    ASSERT_NE(burst.get(), nullptr);
    tree.step(0.02);
    EXPECT_EQ(burst.get(), nullptr) << "the burst ends after 0.38 s";
}

TEST_F(HealingFields, ActivationsAreRefusedOffTheHeldTileAndUnknownFieldsOnlyBurstOnScreen) {
    host->sync_healing_fields(Value::array({field(5, cell(2, 2))}));
    struct Case {
        const char* name;
        Value activation;
        bool bursts;
    };
    // The order counts: the refusals run while field 5 is still idle, and the last case uses it
    // up. The two that burst, 8 and 5, make the count of 2 below.
    const Case cases[] = {
        {"held field, another tile", activation(5, cell(3, 2)), false},
        {"target 0", activation(5, cell(2, 2), 0), false},
        {"unknown field off the view", activation(9, cell(40, 40)), false},
        {"unknown field on the view", activation(8, cell(4, 4)), true},
        {"held field, its tile", activation(5, cell(2, 2)), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host->activate_healing_field(c.activation) != nullptr, c.bursts) << c.name;
    EXPECT_EQ(host->healing_field_activation_count(), 2);
    EXPECT_EQ(host->healing_field_count(), 0);
}

TEST_F(HealingFields, AListOfThreeHundredKeepsTheNearestTwoHundredFiftySix) {
    Value fields = Value::array();
    // Cells run along one row, so distance grows with the id: field 300 sits at x = 299 * 32 + 16
    // = 9584. Of the 300, 44 must be left out.
    for (int i = 0; i < 300; ++i) fields.push_back(field(i + 1, cell(i, 0)));  // field 1 is nearest the view
    host->sync_healing_fields(fields);
    EXPECT_EQ(host->healing_field_count(), 256);
    EXPECT_NE(host->healing_field_effect(1), nullptr);
    EXPECT_EQ(host->healing_field_effect(300), nullptr) << "the farthest are ignored";
    host->sync_healing_fields(Value::array());
    EXPECT_EQ(host->healing_field_count(), 0);
}

}  // namespace
