// Timed light items: charge states, the local count-down, charge texts and the
// shared animated picture of each state.

#include "engine/render/AtlasTexture.h"
#include "tests/src/stores/items_test_kit.h"

namespace {

using engine::Value;
using game::ItemsDB;
using items_test::ItemsFixture;

// SetUp() writes four light kinds: "torch" with a strip picture, "stub" and "pair" with very short
// state lists, and "odd" with a light_source of the wrong type. The tests pass in a charge, or an
// item's own data with its receive time, and move engine::Clock or call _process() by hand, so
// count-down and animation give exact results without waiting.
class LightItemsTest : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        write_def(torch_def());
        write_icon("torch", 16, 6);  // two frames fewer than the states name
        write_def({{"id", "stub"}, {"light_source", {{"states", Value::array({{{"id", "only"}}})}}}});
        write_def({{"id", "pair"},
                   {"light_source",
                    {{"states", Value::array({{{"id", "on"}, {"duration_ms", 500}}, {{"id", "off"}}})}}}});
        write_def({{"id", "odd"}, {"light_source", "not an object"}});
        start_items();
    }
    std::string state_at(std::int64_t remaining, bool lit, const char* id = "torch") const {
        return engine::val::get_string(items->light_state_for(id, remaining, lit), "id");
    }
    static std::uint64_t now() { return engine::Clock::ticks_msec(); }
};

TEST_F(LightItemsTest, TheStateFollowsTheChargeCountedBackFromTheEnd) {
    EXPECT_EQ(items->light_total_ms("torch"), 3670000);
    EXPECT_EQ(items->light_frame_size("torch"), 16);
    // Each bound belongs to the later state: "dying" covers the last 10000 ms and "low" the 60000
    // before that, so 70000 is already "low" while 70001 is still "lit".
    const std::pair<std::int64_t, const char*> lit[] = {
        {3670000, "lit"}, {70001, "lit"}, {70000, "low"}, {10001, "low"}, {10000, "dying"}, {1, "dying"},
        {0, "out"},       {-5, "out"},
    };
    for (const auto& [remaining, state] : lit) EXPECT_EQ(state_at(remaining, true), state) << remaining;
    // Unlit, an item shows its last state however much charge is left; with a single state, as in
    // "stub", lit and unlit look alike.
    EXPECT_EQ(state_at(3670000, false), "out");
    EXPECT_EQ(state_at(5, true, "pair"), "on");
    EXPECT_EQ(state_at(5, false, "pair"), "off");
    EXPECT_EQ(state_at(5, true, "stub"), "only");
    EXPECT_EQ(state_at(5, false, "stub"), "only");
    EXPECT_TRUE(items->light_state_for("odd", 5, true).empty());
    EXPECT_EQ(items->light_frame_size("odd"), 32);
    EXPECT_EQ(items->light_state_id("odd", {{"remaining_ms", 5}}), "");
}

TEST_F(LightItemsTest, ALitItemCountsDownOnTheClockAndAnUnlitOneKeepsItsCharge) {
    EXPECT_EQ(items->charge_left_ms("torch", Value::object()), 3670000);
    EXPECT_TRUE(items->is_fully_charged("torch", items->charge_left_ms("torch", Value::object())));
    const Value unlit = {{"remaining_ms", 5000}, {"active", false}, {"received_msec", now()}};
    const Value lit = {{"remaining_ms", 5000}, {"active", true}, {"received_msec", now()}};
    const Value unstamped = {{"remaining_ms", 5000}, {"active", true}};
    engine::Clock::advance_seconds(2.0);
    // 5000 less the 2 s since the stamp leaves 3000, which lies in the "dying" stretch.
    EXPECT_EQ(items->charge_left_ms("torch", lit), 3000);
    EXPECT_EQ(items->light_state_id("torch", lit), "dying");
    engine::Clock::advance_seconds(58.0);
    EXPECT_EQ(items->charge_left_ms("torch", unlit), 5000);
    // After 60 s in all the difference would be -55000; the charge stops at 0.
    EXPECT_EQ(items->charge_left_ms("torch", lit), 0);
    EXPECT_EQ(items->light_state_id("torch", lit), "out");
    // Without a stamp there is no moment to count from, so the stored charge is returned
    // unchanged.
    EXPECT_EQ(items->charge_left_ms("torch", unstamped), 5000);
    EXPECT_EQ(items->charge_left_ms("torch", {{"remaining_ms", -40}}), 0);
    // "stub" has no timed state, so its total is 0; a plain comparison with the total would call
    // it full at any charge.
    EXPECT_FALSE(items->is_fully_charged("stub", 0));
    EXPECT_FALSE(items->is_fully_charged("stub", 1000000));
    EXPECT_FALSE(items->is_fully_charged("torch", 3669999));
}

TEST_F(LightItemsTest, ChargeTexts) {
    translate("ITEM_CHARGE_SECONDS", "{seconds} s");
    // Seconds are rounded up before the form is chosen: 59001 ms becomes 60 s and reads 1:00,
    // while 59000 stays 59 s. Minutes do not roll over into hours, and a negative charge reads as
    // 0.
    const std::pair<std::int64_t, const char*> cases[] = {
        {59001, "1:00"}, {61000, "1:01"}, {3600000, "60:00"}, {500, "1 s"}, {0, "0 s"}, {-300, "0 s"}, {59000, "59 s"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(ItemsDB::format_charge(ms), text) << ms;
}

TEST_F(LightItemsTest, EachStateHasOneSharedPictureThatAnimatesInStep) {
    const engine::TextureRef lit = items->get_icon("torch", "lit");
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit, items->get_icon("torch", "lit"));
    EXPECT_EQ(items->get_icon("torch", "nonsense"), items->get_icon("torch", "out"));
    EXPECT_EQ(items->get_icon("torch", ""), items->get_icon("torch", "out"));
    EXPECT_EQ(items->icon_for("torch", {{"remaining_ms", 5000}, {"active", true}, {"received_msec", now()}}),
              items->get_icon("torch", "dying"));
    // Left edge of the strip part shown now; frames are 16 wide, so 32 means frame 2.
    auto region = [](const engine::TextureRef& t) {
        return static_cast<const engine::AtlasTexture&>(*t).get_region().position.x;
    };
    EXPECT_EQ(lit->get_size(), engine::Vector2(16, 16));
    EXPECT_EQ(region(lit), 0.0f);
    // The strip has six frames: "out" (frame 7) is clamped to frame 5.
    EXPECT_EQ(region(items->get_icon("torch", "out")), 80.0f);
    EXPECT_EQ(region(items->get_icon("torch", "low")), 64.0f);

    EXPECT_TRUE(items->is_processing());
    // 10 frames a second: one frame per 0.1 s, and never more than one per callback.
    items->_process(0.05);
    EXPECT_EQ(region(lit), 0.0f);
    items->_process(0.06);
    EXPECT_EQ(region(lit), 16.0f);
    // 5 s would be 50 frames at this rate, yet the picture moves on by one.
    items->_process(5.0);
    EXPECT_EQ(region(lit), 32.0f);
    items->_process(0.1);
    items->_process(0.1);
    EXPECT_EQ(region(lit), 0.0f);  // frames 0..3 wrap
    // "low" runs frames 4..5 only (strip clamp keeps 5); "dying" is a still frame.
    const engine::TextureRef dying = items->get_icon("torch", "dying");
    for (int i = 0; i < 10; ++i) items->_process(0.25);
    EXPECT_EQ(region(dying), 80.0f);
}

TEST_F(LightItemsTest, AKindWithoutItsPictureShowsNothingAndIsWarnedAboutOnce) {
    EXPECT_EQ(items->get_icon("pair", "on"), nullptr);
    EXPECT_EQ(items->get_icon("pair", "off"), nullptr);
    // Both states share one strip, so the missing file is reported per kind, not per state.
    EXPECT_EQ(warnings_with("asset_missing path=assets/items/pair.png"), 1);
    EXPECT_EQ(items->ground_bottom_padding("torch"), 0);
}

}  // namespace
