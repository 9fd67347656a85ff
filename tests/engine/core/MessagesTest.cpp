/*
 * Checks the message channels through MessageCapture, which records what print, warning and error
 * receive while it is in scope. Captures nest: the latest takes the messages, and the one before
 * resumes when it is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Messages.h"

using namespace engine;

TEST(Messages, CaptureSeesEachChannelInOrder) {
    MessageCapture capture;
    Messages::print("hello");
    Messages::warning("careful");
    Messages::error("broken");
    auto all = capture.messages();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].channel, MessageChannel::PRINT);
    EXPECT_EQ(all[1].channel, MessageChannel::WARNING);
    EXPECT_EQ(all[2].channel, MessageChannel::ERROR);
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{"careful"});
    EXPECT_TRUE(capture.contains(MessageChannel::ERROR, "brok"));
    EXPECT_FALSE(capture.contains(MessageChannel::WARNING, "brok"));
    capture.clear();
    EXPECT_TRUE(capture.messages().empty());
}

TEST(Messages, InnermostCaptureWinsAndOuterResumes) {
    MessageCapture outer;
    {
        MessageCapture inner;
        Messages::warning("inner");
        EXPECT_EQ(inner.warnings().size(), 1u);
    }
    Messages::warning("outer");
    // The outer capture holds just its own message, so nothing leaked out of the inner one.
    EXPECT_EQ(outer.warnings(), std::vector<std::string>{"outer"});
}

TEST(Messages, TextWithFormatDirectivesIsWrittenLiterally) {
    MessageCapture capture;
    // A printf-style call would look for arguments that aren't there, so the text must be handled
    // as data.
    Messages::error("%s%n%d");
    EXPECT_EQ(capture.errors(), std::vector<std::string>{"%s%n%d"});
}
