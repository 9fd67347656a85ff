/*
 * Checks that messages are copied to a log file, by writing through the message calls and reading
 * the file back from disk. The sink is shared static state, so the fixture closes it after each
 * test and keeps its files in a folder named by process id.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/MessageFileSink.h"
#include "engine/core/Messages.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct SinkFolder : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("message_sink_" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    // Close comes before the delete, so the folder isn't removed under an open file and the next
    // test starts with the sink off.
    void TearDown() override {
        MessageFileSink::close();
        fs::remove_all(dir);
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

TEST_F(SinkFolder, EveryChannelIsCopiedEvenWhileCapturedAndTheFileIsPrivate) {
    const fs::path log = dir / "logs" / "client.log";
    ASSERT_TRUE(MessageFileSink::open(log));
    {
        MessageCapture capture;  // the terminal sees nothing, the file still does
        Messages::print("hello %s");
        Messages::warning("careful");
        Messages::error("broken");
    }
    EXPECT_EQ(read(log), "hello %s\nWARNING: careful\nERROR: broken\n");
    struct stat info {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    MessageFileSink::close();
    MessageCapture quiet;
    Messages::print("after close");
    EXPECT_EQ(read(log).find("after close"), std::string::npos);
}

TEST_F(SinkFolder, AFullFileMovesAsideAndANewOneStarts) {
    const fs::path log = dir / "client.log";
    ASSERT_TRUE(MessageFileSink::open(log, 64));
    MessageCapture quiet;
    for (int i = 0; i < 10; ++i) Messages::print("line " + std::to_string(i) + " of the rotation test");  // 27 bytes each
    const std::string current = read(log), rotated = read(MessageFileSink::rotated_path(log));
    EXPECT_EQ(MessageFileSink::rotated_path(log).filename(), "client.1.log");
    EXPECT_LE(current.size(), 64u);
    EXPECT_LE(rotated.size(), 64u);
    EXPECT_NE(current.find("line 9 "), std::string::npos);
    EXPECT_NE(rotated.find("line 7 "), std::string::npos);
}

TEST_F(SinkFolder, AnUnopenablePathLeavesTheSinkOff) {
    fs::create_directories(dir);
    // A plain file stands where a folder is needed, so client.log can't be created below it.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(MessageFileSink::open(dir / "file" / "client.log"));
    EXPECT_FALSE(MessageFileSink::is_open());
}
