/*
 * Checks how a setting is looked up, when a change is announced and what typed reads do with a
 * value of another type. The tests share one process-wide settings object, so the fixture resets
 * it before and after each of them.
 */
#include <gtest/gtest.h>

#include "engine/io/ProjectSettings.h"

using namespace engine;

namespace {
struct ProjectSettingsTest : ::testing::Test {
    void SetUp() override { ProjectSettings::get().reset(); }
    void TearDown() override { ProjectSettings::get().reset(); }
    ProjectSettings& settings = ProjectSettings::get();
};
}  // namespace

TEST_F(ProjectSettingsTest, ValueThenDefaultThenFallback) {
    EXPECT_EQ(settings.get_setting("game/chat/bubbles", true), true);
    settings.set_default("game/chat/bubbles", false);
    EXPECT_EQ(settings.get_setting("game/chat/bubbles", true), false);
    settings.set_setting("game/chat/bubbles", true);
    EXPECT_TRUE(settings.get_bool("game/chat/bubbles"));
    settings.clear_setting("game/chat/bubbles");
    // Clearing removes the set value but not the default, so the default false shows again and
    // wins over the fallback true.
    EXPECT_FALSE(settings.get_bool("game/chat/bubbles", true));
}

TEST_F(ProjectSettingsTest, ChangedFiresOnlyOnRealChanges) {
    std::vector<std::string> seen;
    auto id = settings.changed.connect([&](const std::string& name) { seen.push_back(name); });
    // Going from unset to false counts as a change, while setting false again does not. With the
    // switch to true and the clearing, four calls give three signals.
    settings.set_setting("game/general/reduced_motion", false);
    settings.set_setting("game/general/reduced_motion", false);
    settings.set_setting("game/general/reduced_motion", true);
    settings.clear_setting("game/general/reduced_motion");
    EXPECT_EQ(seen, (std::vector<std::string>{"game/general/reduced_motion", "game/general/reduced_motion",
                                              "game/general/reduced_motion"}));
    // The handler holds a reference to the local vector, so it has to go before the vector does.
    settings.changed.disconnect(id);
}

TEST_F(ProjectSettingsTest, TypedReadsToleratesOtherTypes) {
    settings.set_setting("game/general/ui_scale", "big");
    EXPECT_EQ(settings.get_float("game/general/ui_scale", 1.0), 1.0);
    settings.set_setting("game/graphics/fps_limit", 144.0);
    EXPECT_EQ(settings.get_int("game/graphics/fps_limit"), 144);
    settings.set_setting("game/graphics/fps_limit", 1e300);
    // 1e300 fits no integer type, so the fallback 60 is returned and the value is not cast.
    EXPECT_EQ(settings.get_int("game/graphics/fps_limit", 60), 60);
    settings.set_setting("game/audio/master", 0.5);
    EXPECT_EQ(settings.names("game/audio/"), std::vector<std::string>{"game/audio/master"});
}
