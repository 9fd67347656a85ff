// The per-frame figures a measuring run reads: a column line, then one line per frame whose
// work leaves the present out and whose interval runs from one frame's beginning to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_stats_file.h"

namespace {

std::vector<std::vector<double>> frame_lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::vector<double>> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("#")) continue;
        std::istringstream words(line);
        std::vector<double> columns;
        for (double value = 0; words >> value;) columns.push_back(value);
        lines.push_back(columns);
    }
    return lines;
}

TEST(FrameStatsFileTest, EachFrameIsALineOfItsWorkWithoutThePresentAndItsInterval) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "frame_stats_test.txt";
    {
        std::string error;
        auto stats = client::FrameStatsFile::open(file, &error);
        ASSERT_TRUE(stats) << error;
        const std::uint64_t cpu = client::FrameStatsFile::thread_cpu_usec();
        stats->note(1000000, cpu, 1012000, 2000.0);  // 12 ms, 2 of them presenting
        stats->note(1016500, cpu, 1020500, 9000.0, 53);  // a present said longer than the frame is cut to it
        EXPECT_EQ(stats->frames(), 2u);
    }
    std::ifstream in(file);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "# wall_ms cpu_ms work_ms present_ms interval_ms draws");
    const auto lines = frame_lines(file);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 6u);
    EXPECT_GT(lines[0][0], 1.6e12);  // the Unix epoch in ms
    EXPECT_GE(lines[0][1], 0.0);
    EXPECT_DOUBLE_EQ(lines[0][2], 10.0);
    EXPECT_DOUBLE_EQ(lines[0][3], 2.0);
    EXPECT_DOUBLE_EQ(lines[0][4], 0.0);  // no frame before the first
    EXPECT_DOUBLE_EQ(lines[1][2], 0.0);
    EXPECT_DOUBLE_EQ(lines[1][3], 4.0);
    EXPECT_DOUBLE_EQ(lines[1][4], 16.5);
    EXPECT_DOUBLE_EQ(lines[0][5], 0.0);  // draws not given
    EXPECT_DOUBLE_EQ(lines[1][5], 53.0);
    EXPECT_LE(lines[0][0], lines[1][0]);
    std::filesystem::remove(file);
}

TEST(FrameStatsFileTest, AFileThatCannotBeWrittenIsSaidWithItsPath) {
    std::string error;
    EXPECT_FALSE(client::FrameStatsFile::open("/nonexistent-folder/frames.txt", &error));
    EXPECT_NE(error.find("cannot write /nonexistent-folder/frames.txt"), std::string::npos) << error;
}

}  // namespace
