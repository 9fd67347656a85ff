// The pop-ups of chat links: placement at the mouse inside the view, the quest panel's
// size and text, the item tooltip's smallest size, and the hover texts.

#include <gtest/gtest.h>

#include "engine/ui/PopupPanel.h"
#include "src/ui/components/chat_link_popups.h"
#include "src/ui/components/chat_text.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using game::ChatLinkPopups;
using chat_test::quest_token;

// Checks where a chat link's pop-up lands and what opening a link does. The placement test calls
// the static rect_at_mouse with plain numbers and needs no tree. The other puts a real message
// into the global chat box, takes that line's pop-ups and opens tokens through them, stepping a
// frame before it reads sizes and text.
const std::string ITEM = "[[item:v1|dawn_blade|common|epic|0|1||-1|0]]";

TEST(ChatLinkPopupPlacementTest, AtTheMouseInsideTheView) {
    const Vector2 view{1280, 720};
    const Vector2 quest = ChatLinkPopups::QUEST_POPUP_SIZE;
    // The pop-up starts 12 pixels right of and below the mouse, so 100 becomes 112.
    EXPECT_EQ(ChatLinkPopups::rect_at_mouse({100, 100}, quest, view), Rect2({112, 112}, quest));
    // 1200 + 12 would run past the right edge, so the corner is pulled back to 1280 - 370 = 910,
    // and likewise to 720 - 190 = 530 downwards.
    EXPECT_EQ(ChatLinkPopups::rect_at_mouse({1200, 700}, quest, view), Rect2({1280 - 370, 720 - 190}, quest));
    // Larger than the view: the top-left corner stays.
    EXPECT_EQ(ChatLinkPopups::rect_at_mouse({50, 50}, {2000, 900}, view).position, Vector2(0, 0));
}

class ChatLinkPopupsTest : public chat_test::HudChatTest {};

TEST_F(ChatLinkPopupsTest, QuestAndItemLinksOpenTheirPopupsAndTheRestNothing) {
    show_panel_on("Global");
    buffer()._add_chat_message(box_of("global"), "see " + quest_token(1, 3) + " and " + ITEM, "#FFFFFF", "Ann", "",
                               "#FFD84A");
    frame();
    auto* line = dynamic_cast<game::ChatMessage*>(box_of("global")->get_child(0));
    ASSERT_NE(line, nullptr);
    // One meta for the quest and one for the item: both tokens were drawn as links.
    ASSERT_EQ(line->label()->metas().size(), 2u);
    ChatLinkPopups& popups = line->ensure_link_popups();
    EXPECT_TRUE(popups.open(quest_token(1, 3), line));
    frame();
    EXPECT_TRUE(popups.quest_popup()->is_visible());
    EXPECT_EQ(popups.quest_popup()->get_size(), ChatLinkPopups::QUEST_POPUP_SIZE);
    // The token counts stages from zero, so stage 1 reads as "Stage 2".
    EXPECT_NE(popups.quest_preview()->get_parsed_text().find("Stage 2 of 3"), std::string::npos);

    EXPECT_TRUE(popups.open(ITEM, line));
    frame();
    EXPECT_TRUE(popups.item_popup()->is_visible());
    EXPECT_GE(popups.item_popup()->get_size().x, ChatLinkPopups::ITEM_POPUP_MIN_SIZE.x);
    EXPECT_GE(popups.item_popup()->get_size().y, ChatLinkPopups::ITEM_POPUP_MIN_SIZE.y);
    EXPECT_EQ(popups.item_popup()->get_child_count(), 1);
    EXPECT_TRUE(popups.open(ITEM, line));  // a second item replaces the first
    EXPECT_EQ(popups.item_popup()->get_child_count(), 1);

    // Well formed, but the catalog has no such item, so open refuses it just as it refuses plain
    // words.
    EXPECT_FALSE(popups.open("[[item:v1|no_such_item|common|epic|0|1||-1|0]]", line));
    EXPECT_FALSE(popups.open("plain words", line));
    // rfind from position 0 that returns 0 means "starts with".
    EXPECT_EQ(ChatLinkPopups::hover_tooltip(ITEM).rfind("Click to see ", 0), 0u);
    EXPECT_EQ(ChatLinkPopups::hover_tooltip(quest_token()), game::ChatText::quest_link_tooltip(*quests->parse_chat_link(quest_token())));
    EXPECT_EQ(ChatLinkPopups::hover_tooltip("nothing"), "");
}

}  // namespace
