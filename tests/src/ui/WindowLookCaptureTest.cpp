// The window look drawn by the headless renderer: the gallery scene must match
// the committed picture within a tolerance (UPDATE_REFERENCE=1 rewrites it
// after a deliberate change; WINDOW_LOOK_CAPTURE names where the capture is
// written for review), and the pixels that make the look: the frame 4 px
// outside the solid window, its glint, the light window's veil, hairline and
// its frame around the header alone.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/CallQueue.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Viewport.h"
#include "src/stores/effects_db.h"
#include "src/stores/items_db.h"
#include "src/ui/components/window_look_gallery.h"
#include "tests/src/ui/look_test_kit.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

const std::string REFERENCE = std::string(TEST_DATA_DIR) + "/ui/window_look.png";
constexpr int CHANNEL_TOLERANCE = 24;
const engine::Vector2i SIZE{1152, 648};

class WindowLookCaptureTest : public look_test::LookFixture {
protected:
    engine::Image capture_gallery() {
        engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
        if (!gl.ok()) {
            ADD_FAILURE() << gl.error;
            return {};
        }
        engine::CallQueue::main().clear();
        auto& texts = engine::TranslationServer::get();
        texts.load_folder(fs::path(SOURCE_ROOT) / "translations");
        texts.set_locale("pl");
        tree.add_autoload_new<game::EffectsDB>("EffectsDB");
        tree.add_autoload_new<game::ItemsDB>("ItemsDB");
        engine::Viewport* view = engine::Viewport::of_tree(&tree);
        view->set_size(SIZE);
        view->set_default_texture_filter(engine::TextureFilter::NEAREST);
        tree.get_root()->add_new<game::WindowLookGallery>();
        gl.renderer->attach(tree);
        for (int i = 0; i < 3; ++i) tree.step(1.0 / 60.0);
        engine::Image out = gl.renderer->capture_frame();
        gl.renderer->detach();
        engine::CallQueue::main().clear();
        return out;
    }
};

int channel(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

TEST_F(WindowLookCaptureTest, TheGalleryMatchesTheReferenceAndTheFramePixelsAreWhereTheyBelong) {
    const engine::Image actual = capture_gallery();
    ASSERT_EQ(actual.get_size(), SIZE);
    const char* wanted = std::getenv("WINDOW_LOOK_CAPTURE");
    const fs::path out = wanted && *wanted ? fs::path(wanted) : fs::path(::testing::TempDir()) / "window_look.png";
    ASSERT_TRUE(actual.save_png(out.string()));
    std::printf("window look capture: %s\n", out.string().c_str());

    const Color backdrop = actual.get_pixel(1100, 620);
    EXPECT_EQ(channel(backdrop.g), channel(0.27f));
    // Solid window (20, 24, 300 x 330): the frame's outer outline 4 px outside, nothing beyond it.
    const Color outline = actual.get_pixel(16, 200);
    EXPECT_LT(channel(outline.r), 40) << "the frame's dark outline";
    EXPECT_EQ(actual.get_pixel(15, 200), backdrop);
    EXPECT_EQ(actual.get_pixel(200, 19), backdrop);
    EXPECT_NE(actual.get_pixel(200, 20), backdrop);
    // The glint: 1 px of bronze 26 px below the window's top, on the shadow's dark 2 px.
    const Color glint = actual.get_pixel(300, 24 + 26), shadow = actual.get_pixel(300, 24 + 25);
    EXPECT_NEAR(channel(glint.r), 104, 10);
    EXPECT_GT(glint.r, glint.g);
    EXPECT_GT(glint.g, glint.b);
    EXPECT_LT(channel(shadow.r), 12);
    // Light window (344, 24, 240 x 300): the veil halves the backdrop, the hairline closes the body,
    // and the frame runs beside the header band only.
    const Color veil = actual.get_pixel(560, 290);
    EXPECT_NEAR(channel(veil.g), channel(0.27f * 0.5f + 0.02f * 0.5f), 3);
    const Color hairline = actual.get_pixel(560, 24 + 299);
    EXPECT_GT(hairline.r, veil.r + 0.1f);
    EXPECT_LT(channel(actual.get_pixel(340, 36).r), 40);
    EXPECT_EQ(actual.get_pixel(340, 200), backdrop);

    if (const char* update = std::getenv("UPDATE_REFERENCE"); update && std::string(update) == "1") {
        ASSERT_TRUE(actual.save_png(REFERENCE));
        GTEST_SKIP() << "reference rewritten: " << REFERENCE;
    }
    const auto expected = engine::Image::load(REFERENCE);
    ASSERT_TRUE(expected.has_value()) << "missing " << REFERENCE << " (run with UPDATE_REFERENCE=1)";
    const engine::testkit::ImageDiff diff = engine::testkit::compare_images(actual, *expected, CHANNEL_TOLERANCE);
    const long allowed = static_cast<long>(SIZE.x) * SIZE.y / 100;  // 1 %: glyph edges may move
    EXPECT_LE(diff.pixels_over, allowed) << diff.describe() << "; actual written to " << out;
}

}  // namespace
