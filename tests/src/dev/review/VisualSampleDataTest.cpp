// The sample data an interface capture puts into the real scenes: the HUD's chat at the narrow
// and the wide view, the settings page the words choose and the character cards.

#include "src/dev/review/visual_sample_data.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Paths.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/OptionButton.h"
#include "src/menu/player_select.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/player_panel.h"
#include "src/ui/overlays/settings_menu.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using game::VisualFixture;
using game::VisualSampleData;

class VisualSampleDataTest : public engine::testing::UiTest {
protected:
    // The data root is shared by the whole process, not held by the fixture, so it must be set
    // before a test builds its first scene. Clearing it in TearDown keeps it from leaking into
    // tests that run later.
    void SetUp() override { engine::Paths::set_data_root(SOURCE_ROOT); }
    void TearDown() override { engine::Paths::set_data_root({}); }
};

TEST_F(VisualSampleDataTest, TheChatSampleMovesTheStatisticsOnlyUpTo1100PixelsWide) {
    // The two widths stand right on either side of the limit, and each gets a new HUD so that the
    // first seeding cannot affect the second.
    for (const int width : {1100, 1101}) {
        SCOPED_TRACE(width);
        game::HUD hud;
        // Read before seeding, because at 1101 pixels the expected offset is whatever the scene
        // itself came with.
        const float before = hud.get_node_as<engine::Control>("Control/PlayerStatsContainer")->get_offset(engine::SIDE_LEFT);
        std::vector<std::string> missing;
        VisualSampleData::seed(VisualFixture::Case::HUD_CHAT, hud, {width, 620}, "/out/hud-chat.png", &missing);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(missing.empty()) << missing.front();
        const float left = hud.get_node_as<engine::Control>("Control/PlayerStatsContainer")->get_offset(engine::SIDE_LEFT);
        EXPECT_FLOAT_EQ(left, width <= 1100 ? VisualFixture::NARROW_STATS_LEFT : before);
        // The sample swaps the two chats: the floating one is hidden and the full panel is shown
        // in its place.
        EXPECT_FALSE(hud.get_node_as<engine::CanvasItem>("Control/FloatingChat")->is_visible());
        EXPECT_TRUE(hud.get_node_as<engine::CanvasItem>("Control/ChatPanel")->is_visible());
        auto* selector = hud.get_node_as<engine::OptionButton>("Control/ChatPanel/ChatVBox/InputRow/ChannelSelector");
        ASSERT_EQ(selector->get_item_count(), 3);
        EXPECT_EQ(selector->get_item_text(0), "OGÓLNY");
        EXPECT_EQ(selector->get_item_text(2), "+ KANAŁ");
        engine::Node* messages = hud.get_node("Control/ChatPanel/ChatVBox/ChatTabs/General/Messages");
        // The count must be checked first, since the last message is fetched below by count minus
        // one.
        ASSERT_GE(messages->get_child_count(), 3);
        const auto* last = dynamic_cast<engine::Label*>(messages->get_child(messages->get_child_count() - 1));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->get_text(), "[System] Ukończono zadanie: Uderzenie Topora.");
    }
}

TEST_F(VisualSampleDataTest, TheSettingsWordsShowOnePageAndGraphicsWinsOverTest) {
    struct Row {
        const char* output;
        const char* shown;
    };
    // The first path holds both words and must still give one case, the graphics page. The second
    // holds only test, which shows that the test page can be reached at all.
    for (const Row& row : {Row{"/out/settings-graphics-test.png", "GraphicsPage"}, Row{"/out/test.png", "TestPage"}}) {
        SCOPED_TRACE(row.output);
        game::SettingsMenu menu;
        const auto cases = VisualFixture::cases(VisualFixture::Scene::SETTINGS_MENU, row.output);
        ASSERT_EQ(cases.size(), 1u);
        // No list for missing nodes is passed here, so a page that was not switched shows up only
        // in the visibility checks below.
        VisualSampleData::seed(cases[0], menu, {1280, 720}, row.output, nullptr);
        engine::Node* pages = menu.get_node("Panel/MainContent/ContentArea/PageContainer");
        ASSERT_NE(pages, nullptr);
        // Every page is checked, not just the wanted one, so a page left visible behind it fails
        // as well.
        for (int i = 0; i < pages->get_child_count(); ++i) {
            const auto* page = dynamic_cast<engine::CanvasItem*>(pages->get_child(i));
            EXPECT_EQ(page->is_visible(), page->get_name() == row.shown) << page->get_name();
        }
    }
}

TEST_F(VisualSampleDataTest, ThePlayerSelectionGetsThreeCardsInOrder) {
    game::PlayerSelect select;
    std::vector<std::string> missing;
    VisualSampleData::seed(VisualFixture::Case::PLAYER_CARDS, select, {1280, 720}, "/out/select.png", &missing);
    EXPECT_TRUE(missing.empty());
    // The list is looked up by name rather than by its path, so the test does not depend on where
    // the container sits in the scene.
    engine::Node* list = select.find_child("PlayerContainer");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    // Children that are not player panels are skipped, so only cards count. The names come from
    // the data each card holds, not from its labels.
    for (int i = 0; i < list->get_child_count(); ++i)
        if (auto* card = dynamic_cast<game::PlayerPanel*>(list->get_child(i)))
            names.push_back(engine::val::get_string(card->get_player_data(), "name"));
    EXPECT_EQ(names, (std::vector<std::string>{"Aldric", "Lyra", "Koel"}));
}

}  // namespace
