// What an interface capture is asked for: its words, the scene it names, whether the scene keeps
// its behaviour and which sample data the output path picks.

#include "src/dev/review/visual_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::VisualFixture;
using Case = VisualFixture::Case;
using Scene = VisualFixture::Scene;

TEST(VisualFixtureTest, TakesTwoOrFourWordsWithAnAbsolutePngAndWholeSizes) {
    struct Row {
        std::vector<std::string> args;
        bool ok;
        engine::Vector2i size;
    };
    // Two words give the default size of 1280 × 720. A width without a height is refused, as is a
    // fifth word. Each side must be a whole number from 1 to 8192, so 8192 passes and 8193, 0 and
    // 11x0 do not. The output must be absolute and end in a .png file name, which refuses a bare
    // folder.
    const Row rows[] = {
        {{"scenes/ui/HUD", "/out/hud.png"}, true, {1280, 720}},
        {{"scenes/ui/HUD", "/out/hud.png", "1100", "620"}, true, {1100, 620}},
        {{"scenes/ui/HUD"}, false, {}},
        {{"scenes/ui/HUD", "/out/hud.png", "1100"}, false, {}},
        {{"scenes/ui/HUD", "/out/hud.png", "1100", "620", "x"}, false, {}},
        {{"scenes/ui/HUD", "out/hud.png"}, false, {}},
        {{"scenes/ui/HUD", "/out/hud.jpg"}, false, {}},
        {{"scenes/ui/HUD", "/out/"}, false, {}},
        {{"scenes/ui/HUD", "/out/hud.png", "0", "620"}, false, {}},
        {{"scenes/ui/HUD", "/out/hud.png", "1100", "-1"}, false, {}},
        {{"scenes/ui/HUD", "/out/hud.png", "11x0", "620"}, false, {}},
        {{"scenes/ui/HUD", "/out/hud.png", "8193", "620"}, false, {}},
        {{"scenes/ui/HUD", "/out/hud.png", "8192", "1"}, true, {8192, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.args.size()) + " " + row.args.back());
        const auto request = VisualFixture::parse(row.args);
        // ASSERT is used because a request is read below whenever one came back; a wrong answer
        // here ends the whole test.
        ASSERT_EQ(request.has_value(), row.ok);
        if (!request) continue;
        EXPECT_EQ(request->scene, row.args[0]);
        EXPECT_EQ(request->output, row.args[1]);
        EXPECT_EQ(request->size, row.size);
    }
}

TEST(VisualFixtureTest, KnowsFiveScenesByTheirFileName) {
    // Only the last part of the path decides, so the folder in front may differ from scene to
    // scene.
    EXPECT_EQ(VisualFixture::scene_of("scenes/menu/LoginScreen"), Scene::LOGIN_SCREEN);
    EXPECT_EQ(VisualFixture::scene_of("scenes/ui/SettingsMenu"), Scene::SETTINGS_MENU);
    EXPECT_EQ(VisualFixture::scene_of("scenes/ui/HUD"), Scene::HUD);
    EXPECT_EQ(VisualFixture::scene_of("scenes/ui/LibraryPanel"), Scene::LIBRARY_PANEL);
    EXPECT_EQ(VisualFixture::scene_of("scenes/menu/PlayerSelect"), Scene::PLAYER_SELECT);
    // The name must match as a whole: HUD with a letter after it or letters before it is a
    // different scene.
    EXPECT_EQ(VisualFixture::scene_of("scenes/ui/HUDX"), Scene::OTHER);
    EXPECT_EQ(VisualFixture::scene_of("scenes/ui/MyHUD"), Scene::OTHER);
    EXPECT_EQ(VisualFixture::scene_of("scenes/menu/RegisterScreen"), Scene::OTHER);
    // The path holds both chat and graphics, yet a scene outside the five gets no sample data,
    // because the words count only for the scenes that know them.
    EXPECT_TRUE(VisualFixture::cases(Scene::OTHER, "/out/chat-graphics.png").empty());
}

TEST(VisualFixtureTest, TheOutputPathPicksTheSampleDataInItsOrder) {
    struct Row {
        Scene scene;
        const char* output;
        std::vector<Case> cases;
        bool keeps;
    };
    // The settings menu takes one case at most, and graphics wins over test wherever the words
    // stand. The HUD can take several, in a fixed order: item-tooltip-chat gives the chat first
    // although the word comes last. The whole path is searched, so the folder /chat adds the chat
    // case too. The login screen and the player selection get their one case whatever the path
    // says.
    const Row rows[] = {
        {Scene::LOGIN_SCREEN, "/out/chat.png", {Case::VERSION_LABEL}, false},
        {Scene::SETTINGS_MENU, "/out/settings.png", {}, false},
        {Scene::SETTINGS_MENU, "/out/graphics-test.png", {Case::SETTINGS_GRAPHICS}, false},
        {Scene::SETTINGS_MENU, "/out/test-graphics.png", {Case::SETTINGS_GRAPHICS}, false},
        {Scene::SETTINGS_MENU, "/out/test.png", {Case::SETTINGS_TEST}, false},
        {Scene::HUD, "/out/hud.png", {}, false},
        {Scene::HUD, "/out/hud-chat.png", {Case::HUD_CHAT}, false},
        {Scene::HUD, "/out/item-tooltip-chat.png", {Case::HUD_CHAT, Case::HUD_ITEM_TOOLTIP}, false},
        {Scene::HUD, "/out/hud-exp.png", {Case::HUD_EXP}, true},
        {Scene::HUD, "/chat/hud-exp-skill-tooltip.png", {Case::HUD_CHAT, Case::HUD_EXP, Case::HUD_SKILL_TOOLTIP}, true},
        {Scene::LIBRARY_PANEL, "/out/library.png", {}, false},
        {Scene::LIBRARY_PANEL, "/out/library-stats-empty.png", {Case::LIBRARY_STATS}, true},
        {Scene::LIBRARY_PANEL, "/out/library-skills-dense.png", {Case::LIBRARY_SKILLS}, true},
        {Scene::PLAYER_SELECT, "/out/graphics.png", {Case::PLAYER_CARDS}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output);
        EXPECT_EQ(VisualFixture::cases(row.scene, row.output), row.cases);
        // Behaviour is kept in the rows with the experience case and in those with the library's
        // statistics or skills. The chat or a tooltip alone does not keep it.
        EXPECT_EQ(VisualFixture::keeps_behaviour(row.scene, row.output), row.keeps);
    }
}

TEST(VisualFixtureTest, TheLibraryTakesTheLastProfessionOfItsListAndTheLanguageFromMinusPl) {
    struct Row {
        const char* output;
        const char* profession;
        const char* language;
    };
    // Several professions may match, and the order of the list decides, not the order in the path:
    // cleric-mage and mage-cleric both give cleric. With none in the path the knight is used. The
    // language is English unless the path holds -pl.
    const Row rows[] = {
        {"/out/library-skills.png", "knight", "en"},
        {"/out/library-skills-mage.png", "mage", "en"},
        {"/out/library-skills-cleric-mage.png", "cleric", "en"},
        {"/out/library-skills-mage-cleric-pl.png", "cleric", "pl"},
        {"/image/library-skills.png", "mage", "en"},  // "image" holds "mage": folders count too
        {"/out/archer/library-skills-novice-pl.png", "archer", "pl"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output);
        EXPECT_EQ(VisualFixture::library_profession(row.output), row.profession);
        EXPECT_EQ(VisualFixture::library_language(row.output), row.language);
    }
}

TEST(VisualFixtureTest, AChatCaptureMovesTheStatisticsUpTo1100PixelsWide) {
    EXPECT_TRUE(VisualFixture::moves_stats_for_chat(800));
    // The limit itself still moves the statistics; 1101 is the first width that leaves them where
    // they are.
    EXPECT_TRUE(VisualFixture::moves_stats_for_chat(1100));
    EXPECT_FALSE(VisualFixture::moves_stats_for_chat(1101));
}

}  // namespace
