// Shared pages for tinted sheets: frames of different sheets cut from one page keep
// their pixels, their masks half the page's width to the right and their whole
// frame size; a page is reused, grows, overflows into another and goes with its frames.
#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Viewport.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/sheet_frame.h"
#include "src/stores/sheet_pages.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Value;
using game::OutfitColorizer;
using game::SheetPages;

// A sheet of `columns` x 1 frames of `size` pixels with the mask in its right half: each
// frame a grey body block (red in the mask) and a lighter head block (yellow), placed by `shift`
// so frames trim differently; the last frame is empty.
std::shared_ptr<engine::Texture> sheet(int size, int columns, int shift) {
    Image picture(size * columns * 2, size);
    for (int c = 0; c + 1 < columns; ++c) {
        const int x = c * size + (shift + c) % (size / 4);
        picture.fill_rect({x, size / 2, size / 2, size / 3}, Color::from_rgba8(180, 180, 180));
        picture.fill_rect({x + 1, size / 4, size / 3, size / 4}, Color::from_rgba8(230, 210, 190));
        picture.fill_rect({size * columns + x, size / 2, size / 2, size / 3}, Color::from_rgba8(255, 0, 0));
        picture.fill_rect({size * columns + x + 1, size / 4, size / 3, size / 4}, Color::from_rgba8(255, 255, 0));
    }
    return engine::Texture::create(std::move(picture));
}

std::shared_ptr<engine::SpriteFrames> frames_of(const std::shared_ptr<engine::Texture>& picture, int size, int columns) {
    Value frames = Value::array();
    for (int c = 0; c < columns; ++c) frames.push_back(c);
    const Value descriptor = {{"frame_size", size}, {"columns", columns * 2},
                              {"animations", {{"idle_down", {{"frames", frames}}}, {"walk_down", {{"frames", {1, 0}}}}}}};
    return OutfitColorizer::build_sprite_frames(picture, descriptor);
}

const engine::Texture* page_of(const engine::SpriteFrames& frames) {
    return frames.get_frame_texture("idle_down", 0)->get_source();
}

// The frame's picture and its mask as the tint shader finds them (half the source's width on).
std::pair<Image, Image> picture_and_mask(const engine::TextureRef& frame) {
    const auto* atlas = dynamic_cast<const engine::AtlasTexture*>(frame.get());
    const engine::Texture* source = frame->get_source();
    const engine::Rect2 r = frame->get_source_region();
    const engine::Rect2 m = atlas ? atlas->get_margin() : engine::Rect2{};
    const engine::Vector2i size{static_cast<int>(frame->get_size().x), static_cast<int>(frame->get_size().y)};
    Image mask(size.x, size.y);
    mask.blit_rect(source->image(),
                   {static_cast<int>(r.position.x) + source->get_sizei().x / 2, static_cast<int>(r.position.y),
                    static_cast<int>(r.size.x), static_cast<int>(r.size.y)},
                   {static_cast<int>(m.position.x), static_cast<int>(m.position.y)});
    return {frame->get_image(), mask};
}

TEST(SheetPages, FramesOfTwoSheetsShareAPageAndKeepPixelsMasksAndSizes) {
    const auto a = sheet(16, 5, 0), b = sheet(24, 4, 3);
    const auto frames_a = frames_of(a, 16, 5), frames_b = frames_of(b, 24, 4);
    SheetPages pages;
    const auto packed_a = pages.pack(frames_a), packed_b = pages.pack(frames_b);
    ASSERT_NE(packed_a, frames_a);
    ASSERT_NE(packed_b, frames_b);
    EXPECT_EQ(page_of(*packed_a), page_of(*packed_b));
    EXPECT_NE(page_of(*packed_a), a.get());
    EXPECT_EQ(pages.live_pages(), 1u);
    for (const auto& [before, after] : {std::pair{frames_a, packed_a}, std::pair{frames_b, packed_b}})
        for (const std::string& name : {std::string("idle_down"), std::string("walk_down")}) {
            ASSERT_EQ(after->get_frame_count(name), before->get_frame_count(name));
            for (int i = 0; i < before->get_frame_count(name); ++i) {
                const auto was = before->get_frame_texture(name, i), now = after->get_frame_texture(name, i);
                EXPECT_EQ(now->get_size(), was->get_size()) << name << " " << i;
                EXPECT_EQ(picture_and_mask(now), picture_and_mask(was)) << name << " " << i;
            }
        }
    // Trimmed: a frame's page region is its visible pixels, the empty one keeps a single pixel.
    EXPECT_EQ(packed_a->get_frame_texture("idle_down", 0)->get_source_region().size, engine::Vector2(8, 9));
    EXPECT_EQ(packed_a->get_frame_texture("idle_down", 4)->get_source_region().size, engine::Vector2(1, 1));
    // The outfit pictures bake from the page as from the sheet.
    const OutfitColorizer::Tints tints = {{"body", Color(0.2f, 0.4f, 1.0f)}, {"head", Color(1, 0.5f, 0.5f)}};
    const auto still_was = OutfitColorizer::still_picture(frames_b->get_frame_texture("idle_down", 2), tints);
    const auto still_now = OutfitColorizer::still_picture(packed_b->get_frame_texture("idle_down", 2), tints);
    ASSERT_TRUE(still_was && still_now);
    EXPECT_EQ(still_now->image(), still_was->image());
}

TEST(SheetPages, ASheetSeenBeforeKeepsItsPlaceAndAPageGoesWithItsFrames) {
    SheetPages pages;
    const auto a = sheet(16, 5, 0);
    auto first = pages.pack(frames_of(a, 16, 5));
    const std::uint64_t version = page_of(*first)->get_version();
    auto again = pages.pack(frames_of(a, 16, 5));
    EXPECT_EQ(again->get_frame_texture("idle_down", 1)->get_source_region(),
              first->get_frame_texture("idle_down", 1)->get_source_region());
    EXPECT_EQ(page_of(*again)->get_version(), version);  // nothing copied again
    // A sheet that fits sends only its own rows to the GPU.
    page_of(*first)->mark_uploaded();
    const auto b = sheet(24, 4, 3);
    auto other = pages.pack(frames_of(b, 24, 4));
    ASSERT_EQ(page_of(*other), page_of(*first));
    EXPECT_FALSE(page_of(*other)->needs_full_upload());
    const engine::Rect2i dirty = page_of(*other)->get_dirty_rect();
    EXPECT_TRUE(dirty.has_area());
    EXPECT_LE(dirty.size.y, 24 + 2 * SheetPages::PAD);
    EXPECT_GT(dirty.end().x, SheetPages::MAX_SIDE / 2);  // with the masks
    const std::weak_ptr<const engine::Texture> page = page_of(*first)->shared_from_this();
    first.reset();
    again.reset();
    EXPECT_FALSE(page.expired());
    other.reset();
    EXPECT_TRUE(page.expired());
    EXPECT_EQ(pages.live_pages(), 0u);
}

// A frame that waits asks for its group once, on its first use by any of the group's frames;
// until its owner places the group (between frames) it draws its stand-in, and using it never
// touches a page. Placed, it looks as it did on the sheet; a group whose sheet cannot be had
// keeps its stand-in.
TEST(SheetPages, AWaitingFrameDrawsItsStandInUntilItsGroupIsPlacedThenTheSheetsPixels) {
    using game::SheetFrame;
    SheetPages pages;
    const auto a = sheet(16, 5, 0);
    const auto cut = frames_of(engine::Texture::create(Image(a->image())), 16, 5);
    const engine::Rect2i idle{0, 0, 16, 16}, one{16, 0, 16, 16}, two{32, 0, 16, 16};
    const auto stand_in = pages.place_cells(a, {idle}).at({0, 0, 16, 16});
    int asks = 0;
    const auto ask = [&asks](const std::shared_ptr<SheetFrame::Group>&) { return ++asks > 0; };
    const auto group = std::make_shared<SheetFrame::Group>("walk", std::vector<engine::Rect2i>{one, two}, ask);
    const engine::TextureRef first = std::make_shared<SheetFrame>(group, one, stand_in);
    const engine::TextureRef second = std::make_shared<SheetFrame>(group, two, stand_in);
    const engine::Texture* page = stand_in->get_source();
    const std::uint64_t version = page->get_version();
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(first->get_size(), engine::Vector2(16, 16));
    EXPECT_EQ(second->get_source(), page);
    EXPECT_EQ(asks, 1);  // one ask for the group
    EXPECT_EQ(page->get_version(), version);
    for (const auto& frame : {first, second})
        EXPECT_EQ(picture_and_mask(frame), picture_and_mask(cut->get_frame_texture("idle_down", 0)));

    group->place(pages, a);
    EXPECT_GT(page->get_version(), version);
    EXPECT_EQ(second->get_source(), page);  // the group went on the page it shares with the idle frame
    EXPECT_EQ(picture_and_mask(first), picture_and_mask(cut->get_frame_texture("idle_down", 1)));
    EXPECT_EQ(picture_and_mask(second), picture_and_mask(cut->get_frame_texture("idle_down", 2)));
    EXPECT_EQ(asks, 1);

    const auto lost = std::make_shared<SheetFrame::Group>("walk", std::vector<engine::Rect2i>{one}, ask);
    const engine::TextureRef waiting = std::make_shared<SheetFrame>(lost, one, stand_in);
    ASSERT_EQ(waiting->get_size(), engine::Vector2(16, 16));
    lost->place(pages, nullptr);
    EXPECT_TRUE(lost->has_failed());
    EXPECT_EQ(picture_and_mask(waiting), picture_and_mask(cut->get_frame_texture("idle_down", 0)));
    EXPECT_EQ(std::make_shared<SheetFrame>(lost, two, nullptr)->get_image(), Image(16, 16));  // no stand-in: empty
}

// Cells that need a taller page say so before they are placed; the taller page, made from the
// page as it was (off the main thread in the game), is taken unless the page changed since, and
// the placing after it copies only its pieces, with the same pixels.
TEST(SheetPages, APageGrownAheadIsTakenUnlessItChangedAndThePlacingThenOnlyCopiesItsPieces) {
    SheetPages pages;
    Image picture(4096, 512);
    picture.fill_rect({0, 0, 2048, 512}, Color::from_rgba8(180, 180, 180));
    picture.fill_rect({2048, 0, 2048, 512}, Color::from_rgba8(255, 0, 0));
    for (int c = 0; c < 8; ++c) picture.fill_rect({c * 256 + 3, 5, 40, 40}, Color::from_rgba8(20 * c, 200, 90));
    const auto big = engine::Texture::create(Image(picture));
    std::vector<engine::Rect2i> rest;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 8; ++c) rest.push_back({c * 256, r * 256, 256, 256});
    const engine::Rect2i first = rest.front();
    rest.erase(rest.begin());
    const auto placed_first = pages.place_cells(big, {first});
    ASSERT_EQ(placed_first.size(), 1u);
    const auto page = std::const_pointer_cast<engine::Texture>(
        std::dynamic_pointer_cast<const engine::Texture>(placed_first.begin()->second->get_atlas()));
    ASSERT_NE(page, nullptr);
    const int had = page->get_sizei().y;
    EXPECT_FALSE(pages.growth_for(big, {first}).has_value());  // placed before
    auto growth = pages.growth_for(big, rest);
    ASSERT_TRUE(growth.has_value());
    EXPECT_EQ(growth->page, page);
    EXPECT_GT(growth->height, had);
    EXPECT_EQ(page->get_sizei().y, had);  // asking changes nothing

    Image stale = SheetPages::grown(page->image(), growth->height);
    page->update_region(Image(1, 1), {0, 0});
    EXPECT_FALSE(SheetPages::take_grown(*growth, std::move(stale)));
    EXPECT_EQ(page->get_sizei().y, had);

    growth = pages.growth_for(big, rest);
    ASSERT_TRUE(growth.has_value());
    ASSERT_TRUE(SheetPages::take_grown(*growth, SheetPages::grown(page->image(), growth->height)));
    EXPECT_EQ(page->get_sizei().y, growth->height);
    EXPECT_EQ(placed_first.begin()->second->get_image(), picture.get_region(first));  // kept on the taller page
    page->mark_uploaded();
    const auto placed = pages.place_cells(big, rest);
    ASSERT_EQ(placed.size(), rest.size());
    EXPECT_EQ(page->get_sizei().y, growth->height);
    EXPECT_FALSE(page->needs_full_upload());
    for (const engine::Rect2i& cell : rest) {
        const auto& frame = placed.at({cell.position.x, cell.position.y, cell.size.x, cell.size.y});
        EXPECT_EQ(frame->get_source(), page.get());
        EXPECT_EQ(frame->get_image(), picture.get_region(cell));
    }
    EXPECT_FALSE(pages.growth_for(big, rest).has_value());
}

TEST(SheetPages, FramesAPageCannotTakeStayAsTheyAre) {
    SheetPages pages;
    // Past the picture half: no mask beside it.
    const auto plain = engine::Texture::create(Image(64, 16));
    const Value whole = {{"frame_size", 16}, {"columns", 4}, {"animations", {{"idle_down", {{"frames", {0, 3}}}}}}};
    const auto unmasked = OutfitColorizer::build_sprite_frames(plain, whole);
    EXPECT_EQ(pages.pack(unmasked), unmasked);
    // Wider than a page's picture half.
    Image wide_picture(2 * (SheetPages::MAX_SIDE / 2 + 2), 4);
    wide_picture.fill({1, 1, 1, 1});
    const auto wide = OutfitColorizer::build_sprite_frames(
        engine::Texture::create(std::move(wide_picture)),
        {{"frame_size", 4}, {"columns", 1}, {"animations", {{"idle_down", {{"frames", {0}}}}}}});
    ASSERT_EQ(wide->get_frame_count("idle_down"), 1);
    auto region = std::dynamic_pointer_cast<const engine::AtlasTexture>(wide->get_frame_texture("idle_down", 0));
    auto cut = std::make_shared<engine::SpriteFrames>(*wide);
    cut->set_frame("idle_down", 0,
                   engine::AtlasTexture::create(region->get_atlas(), {{0, 0}, {SheetPages::MAX_SIDE / 2 + 2, 4}}));
    EXPECT_EQ(pages.pack(cut), cut);
    // Frames of two sheets in one set.
    auto mixed = frames_of(sheet(16, 3, 0), 16, 3);
    mixed->set_frame("walk_down", 0, frames_of(sheet(16, 3, 1), 16, 3)->get_frame_texture("idle_down", 0));
    EXPECT_EQ(pages.pack(mixed), mixed);
    EXPECT_EQ(pages.live_pages(), 0u);
    EXPECT_EQ(pages.pack(nullptr), nullptr);
}

TEST(SheetPages, AFullPageOverflowsIntoANewOne) {
    SheetPages pages;
    // Frames of 1000 x 1500 visible pixels: two fit across a picture half, two shelves down.
    Image big(2 * 1000, 1500);
    big.fill({0.5f, 0.5f, 0.5f, 1});
    const auto picture = engine::Texture::create(std::move(big));
    const Value one = {{"frame_size", 1000}, {"columns", 2}, {"animations", {{"idle_down", {{"frames", {0}}}}}}};
    std::vector<std::shared_ptr<engine::SpriteFrames>> kept;
    std::vector<std::shared_ptr<engine::Texture>> sheets;
    for (int i = 0; i < 5; ++i) {
        Image copy = picture->image();
        sheets.push_back(engine::Texture::create(std::move(copy)));
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_frame("idle_down", engine::AtlasTexture::create(sheets.back(), {{0, 0}, {1000, 1500}}));
        kept.push_back(pages.pack(frames));
        ASSERT_NE(kept.back(), frames);
        EXPECT_LE(page_of(*kept.back())->get_sizei().y, SheetPages::MAX_SIDE);
        EXPECT_EQ(page_of(*kept.back())->get_sizei().x, SheetPages::MAX_SIDE);
    }
    EXPECT_EQ(page_of(*kept[0]), page_of(*kept[3]));
    EXPECT_NE(page_of(*kept[3]), page_of(*kept[4]));
    EXPECT_EQ(pages.live_pages(), 2u);
    EXPECT_EQ(kept[4]->get_frame_texture("idle_down", 0)->get_image(), picture->image().get_region({0, 0, 1000, 1500}));
}

// Two characters of different sheets, each in its own tints, drawn from the shared page in
// one call, look as they do drawn from their own sheets in calls of their own (one a sheet:
// the tint's batches pass what they do not touch, as plain ones do).
TEST(SheetPages, CharactersOfDifferentSheetsDrawInOneCallPixelForPixel) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    engine::Paths::set_data_root(SOURCE_ROOT);
    const auto a = sheet(16, 5, 0), b = sheet(24, 4, 3);
    SheetPages pages;
    const std::shared_ptr<engine::SpriteFrames> sets[2] = {frames_of(a, 16, 5), frames_of(b, 24, 4)};
    const OutfitColorizer::Tints looks[] = {{{"body", Color(0, 0, 1)}, {"head", Color(1, 0.8f, 0.6f)}},
                                            {{"body", Color(1, 0.5f, 0)}, {"head", Color(0.3f, 1, 0.3f)}}};
    auto draw = [&](bool packed, int frame) {
        engine::SceneTree tree;
        engine::Viewport* view = engine::Viewport::of_tree(&tree);
        view->set_size({160, 48});
        view->set_clear_color({0, 0, 0, 1});
        view->set_default_texture_filter(engine::TextureFilter::NEAREST);
        for (int i = 0; i < 4; ++i) {
            const int s = i % 2;
            auto* sprite = tree.get_root()->add_new<engine::AnimatedSprite2D>("C" + std::to_string(i));
            sprite->set_sprite_frames(packed ? pages.pack(sets[s]) : sets[s]);
            sprite->set_animation("idle_down");
            sprite->set_frame(frame);
            sprite->set_centered(false);
            sprite->set_position({3.5f + static_cast<float>(i) * 37.25f, 2.25f});
            sprite->set_scale({1.5f, 1.5f});
            sprite->set_material(OutfitColorizer::shared_material(looks[s]));
        }
        gl.renderer->draw_frame(tree);
        EXPECT_EQ(gl.renderer->get_shader_errors(), "");
        return std::pair{gl.renderer->capture_frame(), gl.renderer->get_stats().draw_calls};
    };
    for (int frame = 0; frame < 3; ++frame) {
        const auto [apart, apart_calls] = draw(false, frame);
        const auto [together, together_calls] = draw(true, frame);
        EXPECT_EQ(apart_calls, 2u);
        EXPECT_EQ(together_calls, 1u);
        EXPECT_EQ(together, apart) << "frame " << frame;
    }
    engine::Paths::set_data_root({});
}

}  // namespace
