// While the root view asks for it (a cover hides the world), new large pictures reach the GL
// a band of rows a frame, under the frame's share of bytes, and are drawn only once all their
// rows are there: a frame shows the whole picture or none of it, never a half one. Otherwise a
// new picture shows in the frame that first draws it, as before.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/SplitUploads.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"

using namespace engine;

namespace {

constexpr int W = 640, H = 512;  // 1.25 MiB: past the size that always goes whole
constexpr std::size_t SHARE = 256 * 1024;

TEST(SplitUploadsPlan, BandsStayWithinTheShareAndAPictureChangedOnItsWayStartsAgain) {
    SplitUploads plan;
    plan.set_frame_bytes(SHARE);
    // Small pictures go whole whatever is left, and count against the share.
    const SplitUploads::Rows small = plan.next(1, 1, 64, 64, 4);
    EXPECT_TRUE(small.whole && small.done);
    const int row_bytes = W * 4;
    int rows = 0, frames = 0;
    while (true) {
        ++frames;
        const SplitUploads::Rows band = plan.next(2, 1, W, H, 4);
        ASSERT_FALSE(band.whole);
        EXPECT_EQ(band.first, rows);
        EXPECT_EQ(band.allocate, rows == 0 && band.count > 0);
        const std::size_t share = frames == 1 ? SHARE - 64 * 64 * 4 : SHARE;
        EXPECT_LE(static_cast<std::size_t>(band.count * row_bytes), share) << frames;
        rows += band.count;
        EXPECT_EQ(band.done, rows == H);
        if (band.done) break;
        EXPECT_TRUE(plan.pending(2));
        // Asked again in the same frame (a second item drawing it): nothing of the share is left.
        EXPECT_EQ(plan.next(2, 1, W, H, 4).count, 0) << frames;
        plan.new_frame();
    }
    EXPECT_EQ(frames, 6);  // 1.25 MiB and the small picture, at 256 KiB a frame
    EXPECT_EQ(plan.pending_count(), 0u);

    // Changed on its way: it starts again from the first row; changed too often, it goes whole.
    plan.new_frame();
    EXPECT_GT(plan.next(3, 1, W, H, 4).count, 0);
    plan.new_frame();
    SplitUploads::Rows again = plan.next(3, 2, W, H, 4);
    EXPECT_EQ(again.first, 0);
    EXPECT_TRUE(again.allocate);
    plan.new_frame();
    EXPECT_EQ(plan.next(3, 3, W, H, 4).first, 0);
    plan.new_frame();
    again = plan.next(3, 4, W, H, 4);
    EXPECT_TRUE(again.whole && again.done);
    EXPECT_FALSE(plan.pending(3));

    // Not drawn for a frame: not waited for, and it starts again when drawn again.
    plan.new_frame();
    EXPECT_GT(plan.next(4, 1, W, H, 4).count, 0);
    plan.new_frame();
    EXPECT_EQ(plan.pending_count(), 1u);
    plan.new_frame();
    EXPECT_EQ(plan.pending_count(), 0u);
    EXPECT_EQ(plan.next(4, 1, W, H, 4).first, 0);
}

TEST(SplitUploadsPlan, ANewPictureThatGoesWholeWaitsForAShareItFitsUnlessSmallOrTheFramesFirst) {
    struct Case {
        const char* name;
        std::size_t spent_before;  // by a small picture first this frame
        std::size_t bytes;
        bool now;
    };
    const std::size_t big = SplitUploads::WHOLE_BYTES + 1;
    const Case cases[] = {
        {"the frame's first, past the share", 0, big, true},
        {"small, the share spent", SHARE, SplitUploads::WHOLE_BYTES, true},
        {"past the small size and the share left", 4096, big, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitUploads plan;
        plan.set_frame_bytes(SHARE);
        if (c.spent_before) {
            ASSERT_TRUE(plan.goes_whole(9, c.spent_before));
        }
        EXPECT_EQ(plan.goes_whole(1, c.bytes), c.now);
        EXPECT_EQ(plan.pending(1), !c.now);
        if (c.now) continue;
        // Asked again each frame, it goes as the next frame's first; not asked, it is not waited for.
        plan.new_frame();
        EXPECT_TRUE(plan.pending(1));
        EXPECT_TRUE(plan.goes_whole(1, c.bytes));
        EXPECT_FALSE(plan.pending(1));
        EXPECT_EQ(plan.next(2, 1, W, H, 4).count, 0) << "the share is spent";
        EXPECT_FALSE(plan.goes_whole(3, c.bytes));
        plan.new_frame();
        plan.new_frame();
        EXPECT_EQ(plan.pending_count(), 0u);
    }
}

TEST(SplitUploadsPlan, ALargeNewStorageIsMadeOnlyInAFrameThatSpentLittleAndThenCountsAgainstIt) {
    // What the frame spent before a new picture sent in bands asks for its storage.
    struct Case {
        const char* name;
        std::size_t grown_before;  // storage made that could not wait (SplitUploads::made)
        std::size_t whole_before;  // a new picture gone whole (goes_whole)
        bool made_now;
    };
    const std::size_t big = SplitUploads::WHOLE_BYTES + 1;
    const Case cases[] = {
        {"nothing", 0, 0, true},
        {"a small picture", 0, 4096, true},
        {"a small target", SplitUploads::WHOLE_BYTES, 0, true},
        {"a grown page", big, 0, false},
        {"a large page gone whole", 0, big, false},
    };
    constexpr int TALL = 8 * H;  // 10 MiB: storage far past the share
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitUploads plan;
        plan.set_frame_bytes(SHARE);
        plan.made(c.grown_before);
        if (c.whole_before) {
            ASSERT_TRUE(plan.goes_whole(9, c.whole_before));
        }
        SplitUploads::Rows rows = plan.next(1, 1, W, TALL, 4);
        EXPECT_EQ(rows.allocate, c.made_now);
        EXPECT_EQ(rows.count > 0, c.made_now);
        EXPECT_TRUE(plan.pending(1));
        if (!c.made_now) {
            // It waits for the next frame, which makes it first, then goes on in bands without making it again.
            plan.new_frame();
            rows = plan.next(1, 1, W, TALL, 4);
            ASSERT_TRUE(rows.allocate);
            EXPECT_EQ(rows.first, 0);
        }
        // Made, it counts for the rest of its frame: no other large picture joins it.
        EXPECT_EQ(plan.next(2, 1, W, TALL, 4).allocate, false);
        EXPECT_FALSE(plan.goes_whole(3, big));
        EXPECT_TRUE(plan.goes_whole(4, SplitUploads::WHOLE_BYTES)) << "small ones still go";
        plan.new_frame();
        const SplitUploads::Rows band = plan.next(1, 1, W, TALL, 4);
        EXPECT_FALSE(band.allocate);
        EXPECT_EQ(band.first, rows.count);
        EXPECT_EQ(static_cast<std::size_t>(band.count) * W * 4, SHARE - SHARE % (W * 4));
    }
}

TEST(SplitUploadsPlan, ABusyFrameStartsNothingLargeAndPausesBandsButNeverTwoFramesInARow) {
    const std::size_t big = SplitUploads::WHOLE_BYTES + 1;
    SplitUploads plan;
    plan.set_frame_bytes(SHARE);
    // A busy frame that held nothing back leaves the next free to be put off too.
    plan.busy_frame();
    plan.new_frame();
    plan.busy_frame();
    EXPECT_FALSE(plan.goes_whole(1, big));
    const SplitUploads::Rows waiting = plan.next(2, 1, W, H, 4);
    EXPECT_FALSE(waiting.allocate);
    EXPECT_EQ(waiting.count, 0);
    EXPECT_TRUE(plan.goes_whole(3, SplitUploads::WHOLE_BYTES)) << "small ones still go";
    EXPECT_EQ(plan.pending_count(), 2u);
    // Busy again in the next frame: it is not put off twice in a row.
    plan.new_frame();
    plan.busy_frame();
    EXPECT_TRUE(plan.goes_whole(1, big));
    EXPECT_FALSE(plan.next(2, 1, W, H, 4).allocate) << "the large page took the frame";
    // The one after may be put off again; the next that is not busy starts the bands.
    plan.new_frame();
    plan.busy_frame();
    EXPECT_FALSE(plan.next(2, 1, W, H, 4).allocate);
    plan.new_frame();
    const SplitUploads::Rows started = plan.next(2, 1, W, H, 4);
    EXPECT_TRUE(started.allocate);
    EXPECT_GT(started.count, 0);
    // Busy, its bands pause; the frame after goes on from there.
    plan.new_frame();
    plan.busy_frame();
    EXPECT_EQ(plan.next(2, 1, W, H, 4).count, 0);
    plan.new_frame();
    EXPECT_EQ(plan.next(2, 1, W, H, 4).first, started.count);

    // Not spreading (no share set), a busy frame holds nothing back.
    SplitUploads unlimited;
    unlimited.busy_frame();
    EXPECT_TRUE(unlimited.goes_whole(1, big));
    EXPECT_TRUE(unlimited.next(2, 1, W, H, 4).whole);
}

// Top half red, bottom half blue: the first rows alone look unlike the whole.
std::shared_ptr<Texture> halves() {
    Image image(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) image.set_pixel(x, y, y < H / 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
    return Texture::create(std::move(image));
}

void build_scene(SceneTree& tree, const std::shared_ptr<Texture>& picture, bool spread = true) {
    Viewport* view = Viewport::of_tree(&tree);
    view->set_spread_new_pictures(spread);
    view->set_size({40, 40});
    view->set_clear_color({0, 0, 0, 1});
    auto* sprite = tree.get_root()->add_new<Sprite2D>("Sprite");
    sprite->set_texture(picture);
    sprite->set_scale({0.05f, 0.05f});
    sprite->set_position({20, 20});
}

// A renderer with a small share and a scene that asks for new pictures to be spread.
class SplitUpload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error;
        gl.renderer->set_upload_frame_bytes(SHARE);
        build_scene(tree, picture);
    }
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    SceneTree tree;
    const std::shared_ptr<Texture> picture = halves();
};

TEST_F(SplitUpload, ALargeNewPictureShowsWholeAfterItsFramesAndNeverHalf) {
    // The same picture in a view that does not ask for spreading: whole in its first frame.
    Image whole, none;
    {
        SceneTree alone;
        build_scene(alone, halves(), false);
        gl.renderer->draw_frame(alone);
        EXPECT_EQ(gl.renderer->uploads_pending(), 0u);
        whole = gl.renderer->capture_frame();
        EXPECT_EQ(whole.get_pixel(20, 16).r, 1.0f);
        EXPECT_EQ(whole.get_pixel(20, 24).b, 1.0f);
        alone.get_root()->get_node("Sprite")->free();
        alone.step(0.0);
        gl.renderer->draw_frame(alone);
        none = gl.renderer->capture_frame();
    }
    int frames = 0;
    for (; frames < 20; ++frames) {
        tree.step(1.0 / 60.0);
        gl.renderer->draw_frame(tree);
        const Image shown = gl.renderer->capture_frame();
        if (gl.renderer->uploads_pending() == 0) {
            EXPECT_EQ(shown.get_data(), whole.get_data()) << "frame " << frames;
            break;
        }
        EXPECT_EQ(shown.get_data(), none.get_data()) << "frame " << frames;
        EXPECT_EQ(Viewport::of_tree(&tree)->get_render_info().uploads_pending, 1u);
    }
    EXPECT_EQ(frames, 5);  // 1.25 MiB at 256 KiB a frame
    // Once there it stays, and a later change to it reaches the screen as before.
    Image blue(W, H / 2);
    blue.fill(Color{0, 0, 1, 1});
    picture->update_region(blue, {0, 0});
    gl.renderer->draw_frame(tree);
    EXPECT_EQ(gl.renderer->capture_frame().get_pixel(20, 16).b, 1.0f);
}

TEST_F(SplitUpload, ALargePageKeptOnTheGpuComesInBandsAndLeavesMemoryOnlyOnceWhole) {
    // The same picture as a plain texture: how many frames it takes, and how it shows.
    int plain_frames = 1;
    gl.renderer->draw_frame(tree);
    for (; plain_frames < 20 && gl.renderer->uploads_pending() > 0; ++plain_frames) gl.renderer->draw_frame(tree);
    ASSERT_EQ(gl.renderer->uploads_pending(), 0u);
    ASSERT_GT(plain_frames, 2);
    const Image whole = gl.renderer->capture_frame();
    const Image image = picture->image();

    SceneTree paged;
    const auto page = GpuPageTexture::create(image);
    build_scene(paged, page);
    gl.renderer->draw_frame(paged);
    const Image none = gl.renderer->capture_frame();
    EXPECT_EQ(none.get_pixel(20, 20), (Color{0, 0, 0, 1})) << "nothing of it shows while on its way";
    int frames = 1;
    for (; frames < 20 && gl.renderer->uploads_pending() > 0; ++frames) {
        EXPECT_TRUE(page->in_memory()) << "frame " << frames;
        EXPECT_EQ(page->picture_in_memory().get_data(), image.get_data());
        gl.renderer->draw_frame(paged);
        if (gl.renderer->uploads_pending() > 0) {
            EXPECT_EQ(gl.renderer->capture_frame().get_data(), none.get_data());
        }
    }
    EXPECT_EQ(frames, plain_frames);
    EXPECT_EQ(gl.renderer->capture_frame().get_data(), whole.get_data());
    EXPECT_FALSE(page->in_memory());
    EXPECT_EQ(page->get_image().get_data(), image.get_data()) << "read back from the GPU";
}

TEST_F(SplitUpload, APictureChangedOnItsWayShowsItsLastPicture) {
    gl.renderer->draw_frame(tree);
    gl.renderer->draw_frame(tree);
    ASSERT_EQ(gl.renderer->uploads_pending(), 1u);
    // The top rows, sent already, turn green.
    Image green(W, H / 2);
    green.fill(Color{0, 1, 0, 1});
    picture->update_region(green, {0, 0});
    for (int frame = 0; frame < 20 && gl.renderer->uploads_pending() > 0; ++frame) gl.renderer->draw_frame(tree);
    ASSERT_EQ(gl.renderer->uploads_pending(), 0u);
    gl.renderer->draw_frame(tree);
    const Image shown = gl.renderer->capture_frame();
    EXPECT_EQ(shown.get_pixel(20, 16).g, 1.0f);
    EXPECT_EQ(shown.get_pixel(20, 16).r, 0.0f);
    EXPECT_EQ(shown.get_pixel(20, 24).b, 1.0f);
}

}  // namespace

TEST_F(SplitUpload, NewBlankPagesPastTheSharePutOffToLaterFramesShowTheirFillWhole) {
    // Three blank pages of 1.25 MiB in one frame with a share of 256 KiB: one a frame.
    SceneTree blanks;
    Viewport* view = Viewport::of_tree(&blanks);
    view->set_spread_new_pictures(true);
    view->set_size({40, 40});
    view->set_clear_color({0, 0, 0, 1});
    const Color fills[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    std::vector<std::shared_ptr<GpuPageTexture>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(GpuPageTexture::create_blank({W, H}, Image::Format::RGBA8, fills[i]));
        auto* sprite = blanks.get_root()->add_new<Sprite2D>();
        sprite->set_centered(false);
        sprite->set_texture(pages.back());
        sprite->set_scale({10.0f / W, 40.0f / H});
        sprite->set_position({10.0f * i, 0});
    }
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        gl.renderer->draw_frame(blanks);
        EXPECT_EQ(gl.renderer->uploads_pending(), static_cast<std::size_t>(3 - frame));
        const Image shown = gl.renderer->capture_frame();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pages[i]->in_memory(), i >= frame) << i;
            EXPECT_EQ(shown.get_pixel(10 * i + 5, 20), i < frame ? fills[i] : Color(0, 0, 0, 1)) << i;
        }
    }
    EXPECT_EQ(pages[2]->get_image().get_pixel(W - 1, H - 1), fills[2]);
}
