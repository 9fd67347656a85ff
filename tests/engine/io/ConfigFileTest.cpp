#include <gtest/gtest.h>

#include "engine/core/Messages.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Files.h"
#include "tests/engine/io/TempDir.h"

using namespace engine;

TEST(ConfigFile, EveryLiteralTypeRoundTripsWithItsType) {
    const std::vector<std::pair<std::string, Value>> values = {
        {"flag", true},
        {"off", false},
        {"count", 144},
        {"negative", -7},
        {"scale", 1.0},
        {"tiny", 0.125},
        {"text", "Zażółć \"gęślą\" \\ jaźń\nnew line\ttab"},
        {"empty", ""},
        {"list", {1, 2.5, "three", false}},
        {"dict", {{"b", 1}, {"a", {{"nested", "x"}}}}},
        {"nothing", nullptr},
    };
    ConfigFile out;
    for (const auto& [key, value] : values) ASSERT_TRUE(out.set_value("general", key, value));
    TempDir dir;
    ASSERT_FALSE(out.save(dir.path() / "settings.cfg"));

    ConfigFile in;
    ASSERT_FALSE(in.load(dir.path() / "settings.cfg"));
    for (const auto& [key, value] : values) {
        Value back = in.get_value("general", key);
        EXPECT_EQ(back, value) << key;
        EXPECT_EQ(back.type(), value.type()) << key;
    }
    EXPECT_EQ(in.get_section_keys("general").front(), "flag");  // order kept
}

TEST(ConfigFile, UnknownKeysSurviveARewrite) {
    ConfigFile file;
    file.parse("[general]\nlanguage=\"pl\"\nlegacy_key=3\n\n[custom]\nwhatever=[1,2]\n");
    file.set_value("general", "language", "en");
    ConfigFile again;
    again.parse(file.to_text());
    EXPECT_EQ(again.get_value("general", "language"), "en");
    EXPECT_EQ(again.get_value("general", "legacy_key"), 3);
    EXPECT_EQ(again.get_value("custom", "whatever"), Value({1, 2}));
}

TEST(ConfigFile, BrokenLinesAreReportedWithTheirNumberAndSkipped) {
    MessageCapture capture;
    ConfigFile file;
    int broken = file.parse(
        "; comment\n"
        "[general]\n"
        "ui_scale=1.5\n"
        "this line has no equals\n"   // 4
        "name=\"unterminated\n"        // 5
        "=5\n"                         // 6
        "[broken\n"                    // 7
        "fps_limit = 60 \r\n"
        "bare=word\n"                  // 9
        "# done\n");
    EXPECT_EQ(broken, 5);
    auto warnings = capture.warnings();
    ASSERT_EQ(warnings.size(), 5u);
    const char* lines[] = {":4:", ":5:", ":6:", ":7:", ":9:"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NE(warnings[i].find(lines[i]), std::string::npos) << warnings[i];
    EXPECT_EQ(file.get_value("general", "ui_scale"), 1.5);
    EXPECT_EQ(file.get_value("general", "fps_limit"), 60);
    EXPECT_FALSE(file.has_section_key("general", "name"));
}

TEST(ConfigFile, HugeOrDeepLinesAreSkippedNotFatal) {
    MessageCapture capture;
    std::string text = "[a]\nbig=\"" + std::string(ConfigFile::MAX_LINE_BYTES + 10, 'x') + "\"\n";
    text += "deep=" + std::string(200000, '[') + "\n";
    text += "ok=1\n";
    ConfigFile file;
    EXPECT_EQ(file.parse(text), 2);
    EXPECT_EQ(file.get_value("a", "ok"), 1);
    EXPECT_LT(capture.warnings().front().size(), 200u);  // the line itself is not echoed
}

TEST(ConfigFile, MissingFileIsEmptyAndKeysThatCannotBeWrittenAreRefused) {
    TempDir dir;
    ConfigFile file;
    EXPECT_EQ(file.load(dir.path() / "absent.cfg"), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(file.get_sections().empty());
    EXPECT_EQ(file.get_value("general", "x", 5), 5);
    MessageCapture capture;
    EXPECT_FALSE(file.set_value("general", "a=b", 1));
    EXPECT_FALSE(file.set_value("general", "line\nbreak", 1));
    EXPECT_FALSE(file.set_value("sec]tion", "k", 1));
    EXPECT_EQ(capture.warnings().size(), 3u);
    EXPECT_TRUE(file.get_sections().empty());
}

TEST(ConfigFile, KeysOutsideSectionsAndErasing) {
    ConfigFile file;
    file.set_value("graphics", "vsync", true);
    file.set_value("", "top", "level");
    ConfigFile back;
    back.parse(file.to_text());
    EXPECT_EQ(back.get_value("", "top"), "level");
    EXPECT_EQ(back.get_value("graphics", "vsync"), true);
    back.erase_section_key("graphics", "vsync");
    EXPECT_FALSE(back.has_section_key("graphics", "vsync"));
    back.erase_section("");
    EXPECT_EQ(back.get_sections(), std::vector<std::string>{"graphics"});
}
