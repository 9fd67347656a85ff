// The chat log lays out only the lines near its view: the scroll range and every line's
// place still come out as a plain list of the same lines gives them, a backfill is laid
// out a few lines a frame, and content changing under a view scrolled up (new heights,
// a trimmed line) leaves the player's lines where they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/chat_log_box.h"
#include "src/ui/components/chat_message.h"
#include "src/ui/components/chat_text.h"
#include "tests/src/ui/hud/hud_chat_kit.h"

namespace {

using game::ChatLogBox;
using game::ChatMessage;

// Every third line is long enough to wrap, so heights differ from line to line.
std::string body_of(int i) {
    std::string body = "line " + std::to_string(i);
    if (i % 3 == 0) body += " and a long tail of words that wraps onto more than one line of the chat panel";
    return body;
}

class ChatLogTest : public chat_test::HudChatTest {
protected:
    void SetUp() override {
        HudChatTest::SetUp();
        // Every read of the budget clock moves it by 700 us: three lines a frame.
        buffer().usec_clock = [this] { return fake_usec += 700; };
    }
    ChatLogBox* log(const std::string& channel) const { return dynamic_cast<ChatLogBox*>(box_of(channel)); }
    engine::ScrollContainer* scroll_of(const std::string& channel) const {
        return dynamic_cast<engine::ScrollContainer*>(box_of(channel)->get_parent());
    }
    void add_lines(const std::string& channel, int n, int from = 0) {
        for (int i = from; i < from + n; ++i)
            buffer()._add_chat_message(box_of(channel), body_of(i), "#FFFFFF", "Ann", "", "#FFD84A");
    }
    void settle(const std::string& channel, int limit = 200) {
        for (int i = 0; i < limit && (buffer().job_count() > 0 || log(channel)->unmeasured_lines() > 0); ++i) frame();
        frame();
        frame();
    }
    // The line whose box holds the view's top edge.
    ChatMessage* line_at_view_top(const std::string& channel) const {
        const float top = scroll_of(channel)->get_global_rect().position.y;
        for (const auto& child : box_of(channel)->children())
            if (auto* line = dynamic_cast<ChatMessage*>(child.get())) {
                const engine::Rect2 r = line->get_global_rect();
                if (r.position.y <= top && r.end().y > top) return line;
            }
        return nullptr;
    }
    std::uint64_t fake_usec = 0;
};

TEST_F(ChatLogTest, LinesStandWhereAPlainListPutsThemAndTheTopOfALongLogShowsItsFirstLine) {
    show_panel_on("Trade");
    frame();
    add_lines("trade", 100);
    settle("trade");
    ChatLogBox* box = log("trade");
    ASSERT_EQ(box->get_child_count(), 100);
    EXPECT_LT(box->laid_out_lines(), 60u) << "only the lines near the view";

    // The same lines in a plain list of the same width and look, every one laid out.
    auto* plain = scroll_of("trade")->add_new<engine::VBoxContainer>("Plain");
    plain->set_size({box->get_size().x, 0});
    for (const auto& child : box->children())
        plain->add_new<ChatMessage>()->show_entry(dynamic_cast<ChatMessage*>(child.get())->entry());
    frame();
    frame();
    ASSERT_EQ(plain->get_child_count(), 100);
    EXPECT_EQ(box->get_combined_minimum_size().y, plain->get_combined_minimum_size().y) << "the scroll range";
    for (int i = 0; i < 100; ++i) {
        const auto* ours = dynamic_cast<engine::Control*>(box->get_child(i));
        const auto* theirs = dynamic_cast<engine::Control*>(plain->get_child(i));
        ASSERT_EQ(ours->get_position().y, theirs->get_position().y) << "line " << i;
        ASSERT_EQ(ours->get_size().y, theirs->get_size().y) << "line " << i;
    }

    engine::ScrollContainer* scroll = scroll_of("trade");
    EXPECT_GT(scroll->get_scroll_vertical(), 0.0f) << "the view followed the newest line";
    scroll->set_scroll_vertical(0);
    frame();
    ChatMessage* first = line_at_view_top("trade");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->message_text(), "Ann: " + body_of(0));
    EXPECT_TRUE(first->is_laid_out());
    EXPECT_EQ(first->get_global_rect().position.y, scroll->get_global_rect().position.y);
    EXPECT_NE(first->label()->get_parsed_text().find("line 0 and a long tail"), std::string::npos);
    EXPECT_FALSE(dynamic_cast<ChatMessage*>(box->get_child(99))->is_laid_out()) << "the newest is far off now";
}

TEST_F(ChatLogTest, ABackfillIsShownWholeAfterItsFramesAndNoFrameLaysOutMoreThanItsShare) {
    add_lines("trade", 100);
    show_panel_on("Trade");
    ChatLogBox* box = log("trade");
    std::size_t before = box->measurements();
    frame();
    const std::size_t first_frame = box->measurements() - before;
    const std::size_t window = box->laid_out_lines();
    // Once before the scroll bar shows and once beside it, at most.
    EXPECT_LE(first_frame, 2 * window + ChatLogBox::MEASURES_PER_FRAME);
    EXPECT_LT(window, 23u + 1u) << "the 20 shown at once and the first 3 of the backfill, at most";
    int frames = 1;
    while ((buffer().job_count() > 0 || box->unmeasured_lines() > 0) && frames < 100) {
        before = box->measurements();
        frame();
        ++frames;
        // Three lines of backfill a frame on this clock, each laid out or measured once, and
        // the spare measurements of lines already there.
        EXPECT_LE(box->measurements() - before, 3u + ChatLogBox::MEASURES_PER_FRAME) << "frame " << frames;
    }
    EXPECT_LE(frames, 30) << "80 lines at three a frame, measured alongside";
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i) expected.push_back("Ann: " + body_of(i));
    EXPECT_EQ(lines_of(box), expected);
    EXPECT_EQ(box->unmeasured_lines(), 0u);
    frame();
    frame();
    EXPECT_TRUE(game::HudChatBuffer::_chat_scrolled_to_bottom(scroll_of("trade"))) << "pinned to the newest line";
}

TEST_F(ChatLogTest, AFastClockStillSpreadsTheBackfillOverFrames) {
    buffer().usec_clock = [] { return std::uint64_t{0}; };  // building costs nothing by the clock
    add_lines("trade", 100);
    show_panel_on("Trade");
    const std::size_t per_frame = game::HudChatBuffer::CHAT_BACKFILL_LINES_PER_FRAME;
    std::vector<std::size_t> built;
    for (int i = 0; i < 10 && (built.empty() || built.back() < 100); ++i) {
        frame();
        built.push_back(buffer().built_lines(box_of("trade")));
    }
    const std::vector<std::size_t> expected{20 + per_frame, 20 + 2 * per_frame, 20 + 3 * per_frame, 100};
    EXPECT_EQ(built, expected) << "20 at once, then the 80 older ones 20 a frame";
    frame();
    EXPECT_EQ(buffer().job_count(), 0u);
}

TEST_F(ChatLogTest, LinesChangingWhileScrolledUpKeepTheViewOnItsLines) {
    show_panel_on("Trade");
    frame();
    add_lines("trade", 100);
    settle("trade");
    engine::ScrollContainer* scroll = scroll_of("trade");
    scroll->set_scroll_vertical(900);
    frame();
    frame();
    ChatMessage* watched = line_at_view_top("trade");
    ASSERT_NE(watched, nullptr);
    const float y = watched->get_global_rect().position.y;

    // A larger font: every line grows, those above the view measured a few a frame.
    global->save_chat_setting("font_size", 20);
    int frames = 0;
    for (; frames < 60 && (frames == 0 || log("trade")->unmeasured_lines() > 0); ++frames) {
        frame();
        ASSERT_EQ(watched->get_global_rect().position.y, y) << "frame " << frames;
    }
    EXPECT_GT(frames, 1) << "the lines away from the view were measured over frames";
    EXPECT_EQ(line_at_view_top("trade"), watched);
    EXPECT_GT(scroll->get_scroll_vertical(), 900.0f) << "the lines above grew";

    // A new line trims the oldest, above the view; until its scroll comes the view stays put.
    add_lines("trade", 1, 100);
    frame();
    EXPECT_EQ(watched->get_global_rect().position.y, y);
    frame();
    frame();
    EXPECT_TRUE(game::HudChatBuffer::_chat_scrolled_to_bottom(scroll)) << "a new line brings the view to the end";
    EXPECT_EQ(lines_of(log("trade")).back(), "Ann: " + body_of(100));
}

}  // namespace
