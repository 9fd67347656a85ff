// Golden-image test of the interface: the gallery (one of every control in
// its states) drawn headless must match the committed picture within a
// tolerance. Set UPDATE_REFERENCE=1 to rewrite the picture after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/CallQueue.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputMap.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/Viewport.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiGallery.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

const std::string REFERENCE = std::string(TEST_DATA_DIR) + "/ui/gallery.png";
// Passed to compare_images as the allowance per channel. The test then judges by the count in
// pixels_over, so a few strongly differing pixels are tolerated too.
constexpr int CHANNEL_TOLERANCE = 24;

// InputMap and the main CallQueue are shared by the whole process, so both are reset first. Calls
// queued by an earlier test would otherwise run inside this tree's steps.
Image capture_gallery(testkit::HeadlessGL& gl) {
    InputMap::get().reset();
    CallQueue::main().clear();
    ResourcePackSet files(SOURCE_ROOT);
    // Declared before the tree and so destroyed after it: the theme's font comes from this
    // library.
    FontLibrary library(files);
    SceneTree tree;
    Viewport* view = Viewport::of_tree(&tree);
    view->set_size(UI_GALLERY_SIZE);
    view->set_clear_color({0, 0, 0, 1});
    view->set_default_texture_filter(TextureFilter::NEAREST);
    Gui* gui = Gui::of_tree(&tree);
    gui->set_default_theme(make_default_theme(library.font(FontLibrary::DEFAULT_FONT), 13));
    build_ui_gallery(*tree.get_root());
    gl.renderer->attach(tree);
    // A fixed step of 1/60 s keeps the picture independent of the machine's speed.
    for (int i = 0; i < 3; ++i) tree.step(1.0 / 60.0);
    Image out = gl.renderer->capture_frame();
    // The renderer belongs to the caller's gl and outlives the local tree, so it must let go of
    // the tree before the return destroys it.
    gl.renderer->detach();
    CallQueue::main().clear();
    return out;
}

}  // namespace

TEST(GalleryCapture, MatchesTheCommittedPictureWithinTolerance) {
    auto gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    const Image actual = capture_gallery(gl);
    ASSERT_EQ(actual.get_size(), UI_GALLERY_SIZE);
    // Only the exact value "1" rewrites; "0" or an empty value still compares. The rewrite ends as
    // skipped, so it can't be mistaken for a comparison that passed.
    if (const char* update = std::getenv("UPDATE_REFERENCE"); update && std::string(update) == "1") {
        ASSERT_TRUE(actual.save_png(REFERENCE));
        GTEST_SKIP() << "reference rewritten: " << REFERENCE;
    }
    const auto expected = Image::load(REFERENCE);
    ASSERT_TRUE(expected.has_value()) << "missing " << REFERENCE << " (run with UPDATE_REFERENCE=1)";
    const testkit::ImageDiff diff = testkit::compare_images(actual, *expected, CHANNEL_TOLERANCE);
    // The check below uses >, so exactly 1% still passes: an 800 x 600 picture would allow 4800
    // pixels.
    const long allowed = UI_GALLERY_SIZE.x * UI_GALLERY_SIZE.y / 100;  // 1%: glyph edges may move
    if (diff.pixels_over > allowed) {
        const auto path = std::filesystem::temp_directory_path() / "ui_gallery_actual.png";
        (void)actual.save_png(path.string());
        ADD_FAILURE() << diff.describe() << "; actual written to " << path;
    }
}
