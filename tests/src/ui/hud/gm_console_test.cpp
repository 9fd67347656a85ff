// The staff log console: what it reads of a log file (the tail, whole lines, split
// characters, a replaced file), its default place, and the keys and wheel it keeps
// from the rest of the interface.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/platform/FakeClipboard.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"
#include "src/core/global.h"
#include "src/ui/components/log_view.h"
#include "src/ui/hud/gm_console.h"
#include "src/ui/hud/gm_console_reader.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

namespace fs = std::filesystem;
using game::GmConsole;
using game::GmConsoleReader;

// Gives each test a log file in a temporary folder and lets it grow or be replaced the way a
// running program would do it. The reader tests use it directly, and the console tests build a
// scene on top of it.
struct LogFile : ::testing::Test {
    fs::path dir = testfixture::open_user_folder("gm_console");
    // Built from dir, so dir has to stay declared above it.
    fs::path file = dir / "client.log";
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text, bool append = true) const {
        // The stream is local, so every call closes the file and the bytes are on hand for the
        // next poll. Binary mode keeps each line break one byte long on every platform.
        std::ofstream out(file, append ? std::ios::app | std::ios::binary : std::ios::trunc | std::ios::binary);
        out << text;
    }
};

TEST_F(LogFile, PrimingShowsTheLastLinesAndKeepsAnUnfinishedOne) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
    write(text + "half");
    GmConsoleReader reader(file);
    ASSERT_TRUE(reader.prime());
    ASSERT_EQ(reader.lines().size(), GmConsoleReader::MAX_LINES);
    EXPECT_EQ(reader.lines().front(), "line 3500");
    EXPECT_EQ(reader.lines().back(), "line 4999");
    EXPECT_EQ(reader.partial_line(), "half");
    // The rest of the line joins the held part into "half done". The list is already full, so an
    // old line has to make room and the size stays the same.
    write(" done\n");
    EXPECT_TRUE(reader.poll());
    EXPECT_EQ(reader.lines().back(), "half done");
    EXPECT_EQ(reader.lines().size(), GmConsoleReader::MAX_LINES);
}

TEST_F(LogFile, APrimeOfAHugeFileStartsAtALineBreakWithinItsLastBytes) {
    // With its line break each line takes 100 bytes, which makes the largest possible number of
    // lines easy to work out from PRIME_BYTES.
    const std::string line(99, 'x');
    std::string text;
    for (int i = 0; i < 4000; ++i) text += line + "\n";  // 400 000 bytes
    write(text);
    GmConsoleReader reader(file);
    ASSERT_TRUE(reader.prime());
    // A tail cut by bytes can begin in the middle of a line. Such a piece would be shorter than 99
    // characters and fail here, so it has to be dropped.
    for (const std::string& shown : reader.lines()) EXPECT_EQ(shown, line);
    EXPECT_LE(reader.lines().size(), GmConsoleReader::PRIME_BYTES / 100 + 1);
}

TEST_F(LogFile, PollsShowWholeLinesOnceAndCarrySplitCharacters) {
    // Creates an empty file, so priming succeeds with nothing to show and everything after it
    // comes through poll().
    write("");
    GmConsoleReader reader(file);
    ASSERT_TRUE(reader.prime());
    write("first ha");
    // The result says whether a line was completed, not whether bytes were read: "first ha" is
    // kept and turns up later in "first half".
    EXPECT_FALSE(reader.poll());
    EXPECT_TRUE(reader.lines().empty());
    write("lf\nzaż");
    const std::string zolc = "\xC3\xB3\xC5\x82";  // "ół": its second character split over two writes
    // Three of the four bytes end on the first byte of the second character. The reader must hold
    // that byte until its partner comes with the next write.
    write(zolc.substr(0, 3));
    EXPECT_TRUE(reader.poll());
    // Only the escape byte itself is removed from the colour code; the "[31m" after it remains as
    // ordinary text.
    write(zolc.substr(3) + "\x07\tx\x1b[31m\n");
    EXPECT_TRUE(reader.poll());
    ASSERT_EQ(reader.lines().size(), 2u);
    EXPECT_EQ(reader.lines()[0], "first half");
    EXPECT_EQ(reader.lines()[1], "zaż\xC3\xB3\xC5\x82\tx[31m");  // bell and escape removed, tab kept
    EXPECT_FALSE(reader.poll());  // nothing new
}

TEST_F(LogFile, AReplacedShorterFileIsReadFromItsStartAndAMissingOneChangesNothing) {
    write("one\ntwo\nthree\npart");
    GmConsoleReader reader(file);
    ASSERT_TRUE(reader.prime());
    // The file shrinks from 18 bytes to 4, so the old reading position lies past its end. The held
    // "part" belongs to the old file and must not be glued on to give "partnew".
    write("new\n", false);
    EXPECT_TRUE(reader.poll());
    EXPECT_EQ(reader.lines().back(), "new");
    // Three whole lines from the old file and one from the new.
    EXPECT_EQ(reader.lines().size(), 4u);  // the old lines stay above
    fs::remove(file);
    EXPECT_FALSE(reader.poll());
    EXPECT_EQ(reader.lines().size(), 4u);
}

// Puts the console into a small scene with a game master, a 400 by 300 viewport and a clipboard
// the test can read. The console starts closed and reads the log file of the base fixture.
class ConsoleTest : public LogFile {
protected:
    void SetUp() override {
        global = tree.add_autoload_new<game::Global>("Global");
        global->is_gm = true;
        engine::Viewport::of_tree(&tree)->set_size({400, 300});
        engine::Gui::of_tree(&tree)->set_clipboard(&clipboard);
        // Written before the console is ever opened, so these two lines are what priming finds.
        write("alpha\nbeta\n");
        console = tree.get_root()->add_new<GmConsole>(file);
        tree.step(0.0);
    }
    // Sends the press through the whole tree and checks whether somebody claimed it. An unhandled
    // key remains available to the rest of the interface.
    void key(engine::Key code, std::uint8_t mods, bool expect_handled) {
        engine::InputEventKey press(code, true, mods);
        tree.push_input(press);
        EXPECT_EQ(press.is_handled(), expect_handled);
    }

    engine::SceneTree tree;
    engine::FakeClipboard clipboard;
    game::Global* global = nullptr;
    GmConsole* console = nullptr;
};

TEST_F(ConsoleTest, DefaultsCentredAtTheSmallestSizeAndShrinksWithTheViewport) {
    // Half the width would be 200 and 0.32 of the height 96, both under the minimum, so 260 by 130
    // applies. Centred, that leaves (400 - 260) / 2 = 70 on the left.
    EXPECT_EQ(console->get_size(), (engine::Vector2{260.0f, 130.0f}));
    EXPECT_EQ(console->get_position(), (engine::Vector2{70.0f, 24.0f}));
    const GmConsole::Geometry wide = GmConsole::default_geometry({1280.0f, 720.0f});
    // A large viewport goes by proportion: 1280 / 2 = 640 and 720 * 0.32 = 230.4.
    EXPECT_EQ(wide.size, (engine::Vector2{640.0f, 230.4f}));
    console->set_open(true);
    // Now the viewport is smaller than the minimum size. The console gives the minimum up and
    // fills the viewport from its corner.
    engine::Viewport::of_tree(&tree)->set_size({200, 100});
    tree.step(0.0);
    EXPECT_EQ(console->get_size(), (engine::Vector2{200.0f, 100.0f}));
    EXPECT_EQ(console->get_position(), (engine::Vector2{0.0f, 0.0f}));
}

TEST_F(ConsoleTest, ReadsWhileOpenOnlyAndAReopenGoesOnWhereItStopped) {
    EXPECT_FALSE(console->is_visible());
    console->set_open(true);
    ASSERT_EQ(console->reader().lines().size(), 2u);
    write("gamma\n");
    tree.step(0.1);
    EXPECT_EQ(console->reader().lines().size(), 2u);  // the next poll is due at 0.25 s
    // Brings the time since opening to 0.3 s, past the poll that was due.
    tree.step(0.2);
    EXPECT_EQ(console->reader().lines().back(), "gamma");
    console->toggle_open();
    write("delta\n");
    tree.step(1.0);
    EXPECT_EQ(console->reader().lines().back(), "gamma");  // closed: not reading
    // The line is there without a step in between, so opening reads at once and does not wait for
    // the poll timer.
    console->toggle_open();
    EXPECT_EQ(console->reader().lines().back(), "delta");
    EXPECT_EQ(console->reader().lines().size(), 4u);  // no second priming
}

TEST_F(ConsoleTest, CopyKeyIsKeptWithOrWithoutASelectionAndOnlyWhileShown) {
    key(engine::Key::C, engine::MOD_CTRL, false);  // hidden: not the console's
    console->set_open(true);
    key(engine::Key::C, engine::MOD_CTRL, true);
    // Without a selection the key is still claimed, but the clipboard is left as it was.
    EXPECT_EQ(clipboard.get_text(), "");
    // Positions are line and column, with the end column left out: "alpha" from column 2 gives
    // "pha", and "beta" up to column 3 gives "bet".
    console->view()->select({0, 2}, {1, 3});
    key(engine::Key::C, engine::MOD_CTRL, true);
    EXPECT_EQ(clipboard.get_text(), "pha\nbet");
    key(engine::Key::C, engine::MOD_NONE, false);
}

TEST_F(ConsoleTest, TheWheelStopsFollowingAndTheBottomResumesIt) {
    std::string many;
    for (int i = 0; i < 200; ++i) many += "row " + std::to_string(i) + "\n";
    write(many);
    console->set_open(true);
    game::LogView* view = console->view();
    // Makes sure there is enough to scroll before the wheel is tested; otherwise one notch could
    // run into an end.
    ASSERT_GT(view->max_scroll(), 100.0f);
    EXPECT_FLOAT_EQ(view->scroll(), view->max_scroll());
    const engine::Rect2 rect = console->get_global_rect();
    const engine::Vector2 inside = rect.position + rect.size * 0.5f;
    engine::InputEventMouseWheel up({0.0f, 1.0f}, inside);
    tree.push_input(up);
    EXPECT_TRUE(up.is_handled());
    EXPECT_FALSE(view->is_following());
    write("more\n");
    // Long enough for a poll, so the new line is in the view and the bottom has moved further
    // down.
    tree.step(0.3);
    EXPECT_LT(view->scroll(), view->max_scroll() - 1.0f);  // stays where it was scrolled to
    for (int notch = 0; notch < 2; ++notch) {  // a line came meanwhile: one notch falls short of the bottom
        engine::InputEventMouseWheel down({0.0f, -1.0f}, inside);
        tree.push_input(down);
        // The way back is one notch plus the new line. The first notch leaves that line's height
        // to go, and the second reaches the bottom, where following starts again.
        EXPECT_EQ(view->is_following(), notch == 1);
    }
    // The console covers x 70 to 330 and y 24 to 154, so this point lies outside and the wheel is
    // not its own.
    engine::InputEventMouseWheel outside({0.0f, 1.0f}, {1.0f, 299.0f});
    tree.push_input(outside);
    EXPECT_FALSE(outside.is_handled());
}

}  // namespace
