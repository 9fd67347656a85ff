// The chat tab line buffer: hidden tabs keep entries, showing builds the newest 20 and
// backfills the rest under the frame budget, repeats fold, and no tab holds more than
// 100 lines and waiting entries together.

#include <gtest/gtest.h>

#include "src/ui/components/chat_text.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using engine::Value;
using game::ChatText;
using game::HudChatBuffer;

class ChatBufferTest : public chat_test::HudChatTest {
protected:
    void SetUp() override {
        HudChatTest::SetUp();
        // Every read of the budget clock moves it by 700 us: three lines a frame.
        buffer().usec_clock = [this] { return fake_usec += 700; };
    }
    void add_channel_lines(const std::string& channel, int n, int from = 0) {
        for (int i = from; i < from + n; ++i)
            buffer()._add_chat_message(box_of(channel), "line " + std::to_string(i), "#FFFFFF", "Ann", "", "#FFD84A");
    }
    std::uint64_t fake_usec = 0;
};

TEST_F(ChatBufferTest, HiddenTabKeepsTheNewestHundredAndBackfillsThemWhenShown) {
    add_channel_lines("trade", 150);
    auto* box = box_of("trade");
    EXPECT_EQ(buffer().built_lines(box), 0u);
    EXPECT_EQ(buffer().pending_entries(box).size(), 100u);
    show_panel_on("Trade");
    frame();
    EXPECT_EQ(buffer().built_lines(box), 20u + 3u);  // 20 at once, then the first frame of backfill
    EXPECT_EQ(lines_of(box).back(), "Ann: line 149");
    for (int i = 0; i < 40 && buffer().job_count() > 0; ++i) frame();
    const auto lines = lines_of(box);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front(), "Ann: line 50");
    EXPECT_EQ(lines.back(), "Ann: line 149");
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(10)) < std::stoi(b.substr(10));
    }));
}

TEST_F(ChatBufferTest, RepeatsFoldOnlyIntoTheNewestLine) {
    auto& log = chat().game_log();
    for (int i = 0; i < 5; ++i) log.add_game_log("Hidden repeat");
    auto pending = buffer().pending_entries(box_of("__log__"));
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]["count"], 5);

    for (const char* line : {"A", "A", "B", "A", "A"}) log.add_game_log(line);
    pending = buffer().pending_entries(box_of("__log__"));
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[1]["count"], 2);
    EXPECT_EQ(pending[2]["count"], 1);
    EXPECT_EQ(pending[3]["count"], 2);

    show_panel_on("Log");
    frame();
    for (int i = 0; i < 150; ++i) log.add_game_log("Visible repeat");
    auto* last = dynamic_cast<game::ChatMessage*>(box_of("__log__")->get_child(box_of("__log__")->get_child_count() - 1));
    EXPECT_EQ(last->duplicate_count(), ChatText::MAX_DUPLICATE_COUNT);
    EXPECT_TRUE(last->label()->get_parsed_text().ends_with(" (x99+)")) << last->label()->get_parsed_text();
    // Channel lines never fold.
    add_channel_lines("global", 1);
    add_channel_lines("global", 1);
    EXPECT_EQ(buffer().pending_entries(box_of("global")).size(), 2u);
}

TEST_F(ChatBufferTest, LiveLinesDropWaitingBackfillFirstAndClosingDropsTheJob) {
    add_channel_lines("trade", 70);
    show_panel_on("Trade");
    buffer().process();  // the flush only: 20 built, 50 waiting in a job
    auto* box = box_of("trade");
    EXPECT_EQ(buffer().built_lines(box), 20u);
    EXPECT_EQ(buffer().job_entries(box), 50u);
    add_channel_lines("trade", 60, 1000);
    EXPECT_LE(buffer().built_lines(box) + buffer().job_entries(box), 100u);
    EXPECT_EQ(buffer().built_lines(box), 80u);
    EXPECT_EQ(buffer().job_entries(box), 20u);  // the oldest 30 waiting went first
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(lines_of(box).front(), "Ann: line 30");

    add_channel_lines("global", 60);
    show_panel_on("Global");
    buffer().process();
    ASSERT_EQ(buffer().job_count(), 1u);
    tabs()._on_chat_tab_close_pressed(tab_index("Global"));  // unsubscribes nothing while offline
    frame();
    EXPECT_EQ(buffer().job_count(), 0u);
}

TEST_F(ChatBufferTest, ScrolledUpViewStaysWhileBackfillPinsAViewAtItsEnd) {
    show_panel_on("Trade");
    chat().chat_panel()->set_size({540, 210});
    add_channel_lines("trade", 40);
    for (int i = 0; i < 5; ++i) frame();
    auto* scroll = tabs()._find_channel_tab("trade");
    EXPECT_TRUE(HudChatBuffer::_chat_scrolled_to_bottom(scroll));
    scroll->set_scroll_vertical(0);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(scroll->get_scroll_vertical(), 0.0f);
    // A new line brings the view to its end even when scrolled up.
    add_channel_lines("trade", 1, 40);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(HudChatBuffer::_chat_scrolled_to_bottom(scroll));
}

}  // namespace
