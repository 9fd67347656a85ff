// The client's command line: good lines land in the options, every bad one is refused with a
// line that names the fault, and the help lists the options and the scenes of the registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/client_options.h"
#include "app/client_scenes.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"

namespace {

using client::ClientOptions;

std::string parse(std::vector<const char*> words, ClientOptions& options) {
    words.insert(words.begin(), "client");
    return client::parse_client_options(static_cast<int>(words.size()), words.data(), options);
}

// Each block parses into fresh options, so a field it leaves unset still shows its default.
TEST(ClientOptionsTest, GoodLinesLandInTheOptions) {
    ClientOptions options;
    // Values come both joined with "=" and as the next word, so both spellings are covered in one
    // line.
    ASSERT_EQ(parse({"--headless-render", "--frames=7", "--capture", "out.png", "--scene", "scenes/test/MapTest",
                     "radezedore", "40", "20", "--data-root", "/srv/content"},
                    options),
              "");
    EXPECT_EQ(options.mode, client::DisplayMode::OFFSCREEN);
    EXPECT_EQ(options.frames, 7);
    EXPECT_EQ(options.capture, "out.png");
    EXPECT_EQ(options.scene, "scenes/test/MapTest");
    // The words after the scene path are kept as text and in order. The next option ends the list,
    // so "--data-root" and its folder do not become a fourth and fifth argument.
    EXPECT_EQ(options.scene_args, (std::vector<std::string>{"radezedore", "40", "20"}));
    EXPECT_EQ(options.data_root, "/srv/content");

    ClientOptions touch;
    ASSERT_EQ(parse({"--force-touch", "--touch-from-mouse", "--window-size", "720x1280"}, touch), "");
    EXPECT_TRUE(touch.force_touch);
    EXPECT_TRUE(touch.touch_from_mouse);
    // "720x1280" splits at the x into width, then height. Both lie within the 200 to 8192 that the
    // refusals in the next test quote.
    EXPECT_EQ(touch.window_width, 720);
    EXPECT_EQ(touch.window_height, 1280);

    ClientOptions measured;
    ASSERT_EQ(parse({"--frame-stats=frames.txt"}, measured), "");
    EXPECT_EQ(measured.frame_stats, "frames.txt");

    ClientOptions plain;
    ASSERT_EQ(parse({}, plain), "");
    EXPECT_EQ(plain.mode, client::DisplayMode::WINDOW);
    // -1 means that no count was given. It cannot be mistaken for a typed one, since a negative
    // count such as "--frames=-3" is refused.
    EXPECT_EQ(plain.frames, -1);
    ClientOptions asks;
    // Both requests are only recorded as flags: parsing goes on after "-h", so "--version" is
    // still seen.
    ASSERT_EQ(parse({"-h", "--version"}, asks), "");
    EXPECT_TRUE(asks.help);
    EXPECT_TRUE(asks.version);

    // Words after "--" are the tool's, even ones that look like options.
    ClientOptions tool;
    ASSERT_EQ(parse({"--headless-render", "--tool", "world_lighting_capture", "--", "/abs/out", "--frames"}, tool), "");
    EXPECT_EQ(tool.tool, "world_lighting_capture");
    EXPECT_EQ(tool.tool_args, (std::vector<std::string>{"/abs/out", "--frames"}));
    // Still the default, so the "--frames" after "--" was not taken as the client's own option.
    // Read as one, it would also have failed the line for lack of a value.
    EXPECT_EQ(tool.frames, -1);
    ClientOptions bare_tool;
    ASSERT_EQ(parse({"--tool=bake_tileset_atlas"}, bare_tool), "");
    EXPECT_TRUE(bare_tool.tool_args.empty());
}

// Whole messages are compared, not fragments, so a change to the wording, the quoted value or a
// range has to be made in these rows too.
TEST(ClientOptionsTest, BadLinesAreRefusedNamingTheFault) {
    const struct {
        // Must hold at least one word, because the failure message below reads the first one.
        std::vector<const char*> words;
        std::string fault;
    } cases[] = {
        {{"--frames", "abc"}, "--frames needs a whole number of frames, not \"abc\""},
        {{"--frames", "12x"}, "--frames needs a whole number of frames, not \"12x\""},
        {{"--frames=-3"}, "--frames needs a whole number of frames, not \"-3\""},
        {{"--frames"}, "--frames needs a value: N"},
        {{"--capture", "--headless"}, "--capture needs a value: FILE.png"},
        {{"--bogus"}, "unknown option: --bogus (see --help)"},
        {{"--window-size", "720"}, "--window-size wants WIDTHxHEIGHT from 200 to 8192, not \"720\""},
        {{"--window-size", "720x"}, "--window-size wants WIDTHxHEIGHT from 200 to 8192, not \"720x\""},
        {{"--window-size", "100x1280"}, "--window-size wants WIDTHxHEIGHT from 200 to 8192, not \"100x1280\""},
        {{"--window-size", "720x99999"}, "--window-size wants WIDTHxHEIGHT from 200 to 8192, not \"720x99999\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"stray"}, "unexpected argument: stray (see --help)"},
        {{"--scene="}, "--scene needs a scene path"},
        {{"--headless", "--capture", "x.png"}, "--capture needs a renderer: use --headless-render"},
        {{"--", "/abs/out"}, "-- passes arguments to a tool: give --tool NAME first"},
        {{"--tool"}, "--tool needs a value: NAME [-- ARGS...]"},
        {{"--tool="}, "--tool needs a tool name"},
        {{"--scene", "scenes/test/MapTest", "--tool", "x"}, "--tool runs in place of a scene: drop --scene"},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so what a refused line had already stored cannot sway the next.
        ClientOptions options;
        EXPECT_EQ(parse(c.words, options), c.fault) << c.words.front();
    }
}

class ClientScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        client::register_client_scenes(tree, nullptr, {});
    }
    // The root is not held by the fixture, so it is emptied here; otherwise later tests in the
    // same process would inherit the source tree.
    void TearDown() override { engine::Paths::set_data_root({}); }
    // GoogleTest builds a new fixture object for each test, so every test registers the scenes
    // into an empty tree of its own.
    engine::SceneTree tree;
};

TEST_F(ClientScenesTest, HelpListsEveryOptionAndEveryRegisteredSceneWithItsArguments) {
    const std::string help = client::client_help(tree);
    // The space after "--headless" matters: without it, the entry for "--headless-render" would
    // satisfy the search as well.
    for (const char* option : {"--headless ", "--headless-render", "--frames N", "--capture FILE.png", "--scene PATH",
                               "--data-root DIR", "--version", "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    const std::vector<std::string> scenes = tree.get_scene_paths();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GE(scenes.size(), 5u);
    for (const std::string& path : scenes) {
        const engine::SceneArguments* arguments = tree.get_scene_arguments(path);
        ASSERT_NE(arguments, nullptr) << path;
        // The match runs from line start to line end, for example "\n  scenes/test/GameTest
        // <scenario>\n". The closing newline keeps a longer path or a longer usage text from
        // passing for this one.
        EXPECT_NE(help.find("\n  " + path + (arguments->usage.empty() ? "\n" : " " + arguments->usage + "\n")),
                  std::string::npos)
            << path;
    }
    // The loop only shows that the help agrees with the registry; these literals also pin what the
    // registry says.
    EXPECT_NE(help.find("scenes/test/MapTest <map> <x> <y> [<floor>] [night|close|hour=H|day=D]..."), std::string::npos);
    EXPECT_NE(help.find("scenes/test/GameTest <scenario>"), std::string::npos);
}

TEST_F(ClientScenesTest, SceneArgumentsAreCheckedBeforeAnythingStarts) {
    const struct {
        std::string scene;
        std::vector<std::string> args;
        // Empty for arguments that are accepted. The rows mark the edges: x may be negative ("-4")
        // but "4o" is refused whole, and hour 18.5 passes while 24 and nan do not.
        std::string fault;
    } cases[] = {
        {client::DEFAULT_SCENE, {}, ""},
        {"scenes/test/MapTest", {}, ""},
        {"scenes/test/MapTest", {"radezedore", "40", "20", "0", "night"}, ""},
        {"scenes/test/MapTest", {"radezedore", "-4", "20"}, ""},
        {"scenes/nowhere", {}, "unknown scene: scenes/nowhere"},
        {client::DEFAULT_SCENE, {"extra"}, "scenes/menu/LoginScreen takes no arguments (got extra)"},
        {"scenes/test/MapTest", {"atlantis", "1", "2"}, "scenes/test/MapTest: unknown map: atlantis"},
        {"scenes/test/MapTest", {"../maps", "1", "2"}, "scenes/test/MapTest: unknown map: ../maps"},
        {"scenes/test/MapTest", {"radezedore", "4o", "20"}, "scenes/test/MapTest: x is not a whole number: 4o"},
        {"scenes/test/MapTest", {"radezedore", "40", "20", "top"}, "scenes/test/MapTest: floor is not a whole number: top"},
        {"scenes/test/MapTest", {"radezedore", "40", "20", "0", "noon"},
         "scenes/test/MapTest: unknown word noon; the words after the floor are night, close, hour=H and day=D"},
        {"scenes/test/MapTest", {"quelmark-world", "300", "250", "0", "close", "hour=18.5", "day=84"}, ""},
        {"scenes/test/MapTest", {"radezedore", "40", "20", "0", "hour=24"},
         "scenes/test/MapTest: the hour is a number from 0 to below 24, not 24"},
        {"scenes/test/MapTest", {"radezedore", "40", "20", "0", "hour=nan"},
         "scenes/test/MapTest: the hour is a number from 0 to below 24, not nan"},
        {"scenes/test/MapTest", {"radezedore", "40", "20", "0", "day=-1"},
         "scenes/test/MapTest: the day is a number from 0 to 1000000, not -1"},
        {"scenes/test/MapTest", {"radezedore", "40", "20", "0", "day=6x"},
         "scenes/test/MapTest: the day is a number from 0 to 1000000, not 6x"},
        {"scenes/test/GameTest", {"crowd"}, ""},
        {"scenes/test/render_compare", {"night", "stress"}, ""},
        {"scenes/test/render_compare", {"noon"},
         "scenes/test/render_compare: unknown word noon; the words are night and stress"},
        {"scenes/test/GameTest", {}, "scenes/test/GameTest takes one argument: <scenario>"},
        {"scenes/test/GameTest", {"../crowd"}, "scenes/test/GameTest: a scenario name is letters, digits, '_' and '-'"},
        {"scenes/test/MapTest", {"radezedore", "40", "20", "0", "night", "close", "hour=1", "day=2", "more"},
         "scenes/test/MapTest: too many arguments (more); it takes <map> <x> <y> [<floor>] [night|close|hour=H|day=D]..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree.check_scene_arguments(c.scene, c.args), c.fault) << c.scene << " " << c.args.size();
}

TEST_F(ClientScenesTest, VersionIsThePackagedOne) {
    const std::string version = client::packaged_version();
    EXPECT_FALSE(version.empty());
    // A version read together with its line ending would fail here, as would one with a space in
    // it.
    EXPECT_EQ(version.find_first_of(" \n\r"), std::string::npos) << version;
}

}  // namespace
