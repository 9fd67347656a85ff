// Golden-image test: the reference scene (sprites, shapes, text, a shader, an
// off-screen view) drawn headless must match the committed picture within a
// tolerance. Set UPDATE_REFERENCE=1 to rewrite the picture after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/render/ReferenceScene.h"
#include "engine/render/Viewport.h"
#include "engine/text/TextFont.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

// Draws one fixed scene through a headless renderer and judges the captured picture in three ways:
// against the stored file, against a capture taken after more frames, and against a deliberately
// spoiled copy. The tests all get their picture from one helper, which builds a fresh tree for
// each call and takes a frame count. The stored picture is only compared or rewritten once the
// capture has the expected size.
const std::string REFERENCE = std::string(TEST_DATA_DIR) + "/render/reference_scene.png";
constexpr int CHANNEL_TOLERANCE = 24;

std::shared_ptr<Font> reference_font() {
    std::string error;
    auto face = FontFace::load_file(std::string(SOURCE_ROOT) + "/assets/fonts/DejaVuSans.ttf", &error);
    if (!face) return nullptr;
    return TextFont::create({std::shared_ptr<const FontFace>(std::move(face))}, nullptr);
}

// The renderer outlives the tree, which is local, so the capture comes before detach and detach
// before the tree is destroyed. With the renderer attached, each step also draws a frame.
Image capture_reference_scene(testkit::HeadlessGL& gl, int frames) {
    SceneTree tree;
    Viewport* view = Viewport::of_tree(&tree);
    view->set_size(REFERENCE_SCENE_SIZE);
    view->set_clear_color({0, 0, 0, 1});
    tree.get_root()->add_child(build_reference_scene({reference_font(), std::string(SOURCE_ROOT) + "/shaders"}));
    // Every capture starts from the same clock, even when the renderer has already drawn another
    // one.
    gl.renderer->set_time(0.0);
    gl.renderer->attach(tree);
    for (int i = 0; i < frames; ++i) tree.step(1.0 / 60.0);
    Image out = gl.renderer->capture_frame();
    gl.renderer->detach();
    return out;
}

}  // namespace

TEST(ReferenceCapture, MatchesTheCommittedPictureWithinTolerance) {
    auto gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    // The font helper drops its error text and returns null, and the capture helper returns an
    // image, where a fatal assertion cannot be used, so the font is checked here first.
    ASSERT_NE(reference_font(), nullptr) << "the reference scene needs assets/fonts/DejaVuSans.ttf";
    const Image actual = capture_reference_scene(gl, 3);
    ASSERT_EQ(actual.get_size(), REFERENCE_SCENE_SIZE);
    EXPECT_EQ(gl.renderer->get_shader_errors(), "");

    // Only the exact value "1" rewrites the file. The skip then leaves the test, so the picture is
    // not compared with itself.
    if (const char* update = std::getenv("UPDATE_REFERENCE"); update && std::string(update) == "1") {
        ASSERT_TRUE(actual.save_png(REFERENCE));
        GTEST_SKIP() << "reference rewritten: " << REFERENCE;
    }
    const auto expected = Image::load(REFERENCE);
    ASSERT_TRUE(expected.has_value()) << "missing " << REFERENCE << " (run with UPDATE_REFERENCE=1)";
    const testkit::ImageDiff diff = testkit::compare_images(actual, *expected, CHANNEL_TOLERANCE);
    // Multiplied before dividing, so little is lost to rounding: a 320 by 180 scene would allow
    // 576 pixels. Exactly that many still passes.
    const long allowed = REFERENCE_SCENE_SIZE.x * REFERENCE_SCENE_SIZE.y / 100;  // 1% (glyph edges may move)
    if (diff.pixels_over > allowed) {
        const auto path = std::filesystem::temp_directory_path() / "reference_scene_actual.png";
        (void)actual.save_png(path.string());
        ADD_FAILURE() << diff.describe() << "; actual written to " << path;
    }
}

TEST(ReferenceCapture, EachFrameDrawsTheSamePicture) {
    auto gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    const Image once = capture_reference_scene(gl, 1);
    const Image thrice = capture_reference_scene(gl, 3);
    EXPECT_EQ(testkit::compare_images(once, thrice, 0).pixels_over, 0);
}

TEST(ReferenceCapture, ADifferentPictureIsCaught) {
    auto gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    Image actual = capture_reference_scene(gl, 1);
    // Copied before the fill, which changes the image in place. The 40 by 40 square covers 1600
    // pixels, so up to 599 may already be close to magenta.
    const Image original = actual;
    actual.fill_rect({0, 0, 40, 40}, {1, 0, 1, 1});
    EXPECT_GT(testkit::compare_images(actual, original, CHANNEL_TOLERANCE).pixels_over, 1000);
}
