// Map-object pictures on the run-time atlas pages: frames cut from the art, shelf
// placement with gutters, page growth, one upload of the changed pages per frame,
// glow, height and normal layers, animations and the lamp head of lit objects.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "src/world/object_pack.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"
#include "src/world/texture_atlas.h"
#include "tests/src/world/world_test_dir.h"
#include "tools/content/world/object_pack_writer.h"
#include "tools/content/world/pixel_art.h"

namespace {

using engine::Color;
using engine::Image;
using game::FramePlace;
using game::SpriteObjectPictures;

// Frames side by side, frame f filled with a colour of its own.
Image strip(int frame_width, int height, int frames, int salt = 0) {
    Image art(frame_width * frames, height);
    for (int f = 0; f < frames; ++f)
        art.fill_rect({f * frame_width, 0, frame_width, height},
                      Color::from_rgba8((40 * f + salt) % 256, 100 + f, 200 - f, 255));
    return art;
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<game::SpriteObjectDB>();
        owned->set_log_sink([this](game::SpriteObjectDB::LogLevel, std::string_view, const engine::Value& fields) {
            warnings.push_back(fields.value("reason", std::string()));
        });
        owned->start(dir.path());
        db = static_cast<game::SpriteObjectDB*>(tree.add_autoload(std::move(owned)));
        warnings.clear();
    }
    // Writes the layer packs of bucket 0 and primes the definitions.
    void write(const engine::Value& defs) {
        for (const auto& [layer, entries] : layers) {
            content::ObjectPackWriter pack(0);
            for (const auto& [id, picture] : entries) pack.add(id, content::encode_webp_lossless(picture));
            const std::string path = game::ObjectPack::path_of(dir.path(), game::ObjectPack::LAYER_EXTS().at(layer), 0);
            const auto bytes = pack.build();
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_TRUE(f);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        db->prime(defs);
        pictures = &SpriteObjectPictures::of(*db, dir.path());
    }
    // The page's colour picture once uploaded.
    Color page_pixel(int page, int x, int y) const {
        return pictures->pages()[static_cast<std::size_t>(page)].textures[SpriteObjectPictures::COLOUR]->get_image().get_pixel(x, y);
    }

    world_test::TempDir dir;
    engine::SceneTree tree;
    game::SpriteObjectDB* db = nullptr;
    SpriteObjectPictures* pictures = nullptr;
    std::map<std::string, std::vector<std::pair<std::int32_t, Image>>> layers;
    std::vector<std::string> warnings;
};

TEST_F(PicturesTest, FramesAreCutFromTheArtAndPlacedOnShelvesWithGutters) {
    layers["art"] = {{1, strip(32, 40, 3)}, {2, strip(33, 20, 3)}};
    Image odd = strip(33, 20, 3);
    odd.crop(100, 20);  // 100 wide with 3 frames: 33 each, the last column unused
    layers["art"][1].second = odd;
    write(engine::Value::parse(R"([{"id": 1, "frames": 3}, {"id": 2, "frames": 3}])"));
    layers.clear();

    const auto& a = pictures->frame_places(1);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], (FramePlace{0, 8, 8, 32, 40}));
    EXPECT_EQ(a[1], (FramePlace{0, 48, 8, 32, 40}));
    EXPECT_EQ(a[2], (FramePlace{0, 88, 8, 32, 40}));
    const auto& b = pictures->frame_places(2);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].width, 33);
    EXPECT_EQ(b[0].x, 128);  // same shelf, though shorter
    // A frame as wide as a page with its gutters fits; one pixel more does not.
    EXPECT_TRUE(pictures->place_picture(4080, 10));  // starts a new shelf 8 below the tallest (40)
    EXPECT_EQ(pictures->place_picture(1, 1)->y, 8 + 40 + 8 + 10 + 8);
    EXPECT_FALSE(pictures->place_picture(4081, 10));
    EXPECT_FALSE(pictures->place_picture(10, 4081));
}

// A band for rooms takes a row of its own across the page, growing the page by no more rows
// than it may. A room of it is filled afresh each time: the picture on the colour and the height
// layer, what goes beside it half the page's width to its right, and the rest of the room cleared,
// so nothing of the frame it held before shows. A picture the room cannot hold is refused.
TEST_F(PicturesTest, ARoomOfABandIsFilledAfreshWithItsPictureAndWhatLiesBesideIt) {
    layers["art"] = {{1, strip(32, 40, 1)}};
    write(engine::Value::parse(R"([{"id": 1}])"));
    ASSERT_TRUE(db->texture_for(1));
    EXPECT_FALSE(pictures->reserve_band(300, 0)) << "the page would have to grow";
    EXPECT_EQ(pictures->pages()[0].height, 256);
    const auto band = pictures->reserve_band(300, 512);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->width, game::TextureAtlas::PAGE_WIDTH - 2 * SpriteObjectPictures::ATLAS_GUTTER);
    EXPECT_GE(band->y, 8 + 40 + 8) << "below the prop's shelf";
    EXPECT_GE(pictures->pages()[0].height, band->y + band->height + SpriteObjectPictures::ATLAS_GUTTER);
    const int half = game::TextureAtlas::PAGE_WIDTH / 2;
    const FramePlace room{band->page, band->x + 2, band->y + 2, 24, 48};
    const Color red = Color::from_rgba8(250, 0, 0, 255), yellow = Color::from_rgba8(255, 255, 0, 255),
                blue = Color::from_rgba8(0, 0, 250, 255);
    Image before(24, 48), mask(24, 48), after(16, 30);
    before.fill(red);
    mask.fill_rect({0, 0, 24, 10}, yellow);
    after.fill(blue);
    ASSERT_TRUE(pictures->fill_room(room, before, mask).height);
    const SpriteObjectPictures::FrameCopy filled = pictures->fill_room(room, after, Image(), {{1, 2}, {3, 4}});
    ASSERT_TRUE(filled.colour && filled.height);
    const auto* region = dynamic_cast<const engine::AtlasTexture*>(filled.colour.get());
    ASSERT_TRUE(region);
    EXPECT_EQ(region->get_region(), engine::Rect2(static_cast<float>(room.x), static_cast<float>(room.y), 16, 30));
    EXPECT_EQ(filled.colour->get_size(), engine::Vector2(20, 36));
    EXPECT_FALSE(pictures->fill_room(room, Image(25, 10), Image()).colour) << "wider than the room";
    EXPECT_FALSE(pictures->fill_room(room, after, Image(16, 29)).colour) << "beside it, of another size";
    EXPECT_FALSE(pictures->fill_room({room.page, half - 10, room.y, 24, 48}, after, Image()).colour) << "not in the left half";
    tree.step(1.0 / 60.0);
    for (const auto layer : {SpriteObjectPictures::COLOUR, SpriteObjectPictures::HEIGHT}) {
        const Image page = pictures->pages()[0].textures[layer]->get_image();
        EXPECT_EQ(page.get_pixel(room.x + 5, room.y + 5), blue) << layer;
        EXPECT_EQ(page.get_pixel(room.x + 20, room.y + 40).a, 0.0f) << layer << ": the frame before is cleared";
    }
    const Image colour = pictures->pages()[0].textures[SpriteObjectPictures::COLOUR]->get_image();
    EXPECT_EQ(colour.get_pixel(room.x + half + 5, room.y + 5).a, 0.0f) << "the mask before is cleared";
}

TEST_F(PicturesTest, PlacesNeverOverlapAndPagesGrowThenOpenAnew) {
    write(engine::Value::array());
    std::vector<FramePlace> placed;
    std::uint32_t seed = 7;
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return 1 + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < 900; ++i) placed.push_back(*pictures->place_picture(next(300), next(260)));
    ASSERT_GE(pictures->pages().size(), 2u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const FramePlace& p = placed[i];
        EXPECT_GE(p.x, 8);
        EXPECT_LE(p.x + p.width + 8, 4096);
        EXPECT_LE(p.y + p.height + 8, pictures->pages()[static_cast<std::size_t>(p.page)].height);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const FramePlace& q = placed[j];
            if (p.page != q.page) continue;
            const bool apart = p.x + p.width + 8 <= q.x || q.x + q.width + 8 <= p.x || p.y + p.height + 8 <= q.y ||
                               q.y + q.height + 8 <= p.y;
            ASSERT_TRUE(apart) << i << " and " << j;
        }
    }
    // Only the newest page takes pictures; older pages ended at their full height.
    EXPECT_EQ(pictures->pages().front().height, 4096);
    EXPECT_EQ(placed.back().page, static_cast<int>(pictures->pages().size()) - 1);
}

TEST_F(PicturesTest, ChangedPagesReachTheirTexturesOnceJustBeforeTheFrameIsDrawn) {
    layers["art"] = {{1, strip(32, 32, 1, 10)}, {2, strip(32, 32, 1, 90)}, {3, strip(16, 300, 2)}};
    write(engine::Value::parse(R"([{"id": 1}, {"id": 2}, {"id": 3, "frames": 2}])"));
    ASSERT_TRUE(db->texture_for(1));
    ASSERT_TRUE(db->texture_for(2));
    ASSERT_TRUE(db->texture_for(3));  // taller than the first page: it grows
    const auto& colour = pictures->pages()[0].textures[SpriteObjectPictures::COLOUR];
    const std::uint64_t version = colour->get_version();
    EXPECT_EQ(colour->get_sizei().y, 256);  // nothing sent yet
    EXPECT_EQ(pictures->dirty_page_count(), 1u);
    EXPECT_EQ(pictures->uploads(), 0u);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(pictures->uploads(), 1u);
    EXPECT_EQ(pictures->dirty_page_count(), 0u);
    EXPECT_NE(colour->get_version(), version);
    EXPECT_EQ(colour->get_sizei().y, 512);
    EXPECT_EQ(pictures->pages()[0].textures[SpriteObjectPictures::NORMAL]->get_image().get_pixel(0, 500),
              SpriteObjectPictures::FLAT_NORMAL);
    const FramePlace one = pictures->frame_places(1).front();
    EXPECT_EQ(page_pixel(0, one.x + 3, one.y + 3), Color::from_rgba8(10, 100, 200));
    EXPECT_EQ(page_pixel(0, one.x - 1, one.y), Color(0, 0, 0, 0));  // the gutter stays clear
    // A frame without changes sends nothing.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(pictures->uploads(), 1u);
    // The drawn sub-picture is the frame's rectangle of the registered page.
    const auto* sub = dynamic_cast<const engine::AtlasTexture*>(db->texture_for(2).get());
    ASSERT_TRUE(sub);
    EXPECT_TRUE(game::TextureAtlas::is_page(sub->get_atlas().get()));
    EXPECT_EQ(game::TextureAtlas::picture(sub)->get_pixel(5, 5), Color::from_rgba8(90, 100, 200));
}

// Plain triangles among the props draw from the colour layer's white block; no picture ever
// lands on it, and the other layers keep none.
TEST_F(PicturesTest, TheColourLayerKeepsAWhiteBlockInTheCornersGutterClearOfEveryPicture) {
    layers["art"] = {{1, strip(32, 32, 1, 10)}};
    write(engine::Value::parse(R"([{"id": 1}])"));
    ASSERT_TRUE(db->texture_for(1));
    std::vector<FramePlace> placed{pictures->frame_places(1).front()};
    for (int i = 0; i < 40; ++i) placed.push_back(*pictures->place_picture(1 + i * 37 % 200, 1 + i * 53 % 90));
    ASSERT_GE(pictures->pages().size(), 1u);
    tree.step(1.0 / 60.0);
    const int at = SpriteObjectPictures::WHITE_SPOT_AT, side = engine::GpuPageTexture::WHITE_SPOT;
    for (const auto& page : pictures->pages()) {
        const auto& colour = static_cast<const engine::GpuPageTexture&>(*page.textures[SpriteObjectPictures::COLOUR]);
        ASSERT_TRUE(colour.has_white_spot());
        EXPECT_EQ(colour.white_uv(), engine::Vector2(static_cast<float>(at + side / 2) / 4096.0f,
                                                     static_cast<float>(at + side / 2) / colour.get_size().y));
        for (const auto layer : {SpriteObjectPictures::NORMAL, SpriteObjectPictures::HEIGHT})
            EXPECT_FALSE(static_cast<const engine::GpuPageTexture&>(*page.textures[layer]).has_white_spot()) << layer;
    }
    EXPECT_EQ(page_pixel(0, at, at), Color(1, 1, 1, 1));
    EXPECT_EQ(page_pixel(0, at + side - 1, at + side - 1), Color(1, 1, 1, 1));
    EXPECT_EQ(page_pixel(0, at + side, at + side), Color(0, 0, 0, 0));
    // Two clear pixels around the block: nearest or linear, no picture's sampling reaches it.
    for (const FramePlace& p : placed)
        EXPECT_TRUE(p.x >= at + side + 2 || p.y >= at + side + 2) << p.x << "," << p.y;
}

TEST_F(PicturesTest, GlowFollowsTheFrameButHeightIsFrameZeros) {
    Image height(96, 32);
    height.fill_rect({0, 0, 32, 32}, Color::from_rgba8(50, 50, 50, 255));
    height.fill_rect({32, 0, 64, 32}, Color::from_rgba8(200, 200, 200, 255));
    Image glow = strip(32, 32, 3, 5);
    layers["art"] = {{1, strip(32, 32, 3)}, {2, strip(32, 32, 1)}};
    layers["height"] = {{1, height}};
    layers["glow"] = {{1, glow}};
    write(engine::Value::parse(R"([{"id": 1, "frames": 3, "fps": 0.01, "light": {"energy": 1}},
                                    {"id": 2, "stance": "ground", "light": {"energy": 1}}])"));
    const auto frames = pictures->frame_places(1);
    tree.step(0.0);
    const auto& pages = pictures->pages()[0];
    ASSERT_TRUE(pages.textures[SpriteObjectPictures::GLOW]);
    EXPECT_EQ(pages.textures[SpriteObjectPictures::GLOW]->get_image().get_pixel(frames[2].x + 1, frames[2].y + 1),
              glow.get_pixel(65, 1));
    EXPECT_EQ(pages.textures[SpriteObjectPictures::HEIGHT]->get_image().get_pixel(frames[2].x + 1, frames[2].y + 1),
              Color::from_rgba8(50, 50, 50, 255));
    EXPECT_TRUE(pictures->glow_frame(1, 2));
    EXPECT_FALSE(pictures->glow_frame(1, 3));
    const auto animation = pictures->sprite_frames_for(1);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->get_frame_count("default"), 3);
    EXPECT_DOUBLE_EQ(animation->get_animation_speed("default"), 0.1);
    EXPECT_EQ(pictures->glow_frames_for(1)->get_frame_count("default"), 3);
    EXPECT_EQ(pictures->lamp_head(1), (game::LampHead{0.5f, 0.5f, 50}));
    // Lying on the ground: no height picture and no lamp head; single frame: no animation.
    EXPECT_FALSE(pictures->height_texture_for(2));
    EXPECT_FALSE(pictures->lamp_head(2));
    EXPECT_FALSE(pictures->sprite_frames_for(2));
    EXPECT_FALSE(pictures->has_normal_map(2));
    // Without any pixel above half alpha the top is (0, 0, -1).
    EXPECT_EQ(SpriteObjectPictures::top_of(Image(8, 8)), (game::LampHead{0.0f, 0.0f, -1}));
    Image peak(4, 4);
    peak.set_pixel(1, 2, Color::from_rgba8(90, 90, 90, 255));
    peak.set_pixel(3, 3, Color::from_rgba8(90, 90, 90, 255));
    peak.set_pixel(0, 3, Color::from_rgba8(255, 255, 255, 100));  // too faint
    EXPECT_EQ(SpriteObjectPictures::top_of(peak), (game::LampHead{1.5f, 2.5f, 90}));
}

TEST_F(PicturesTest, MissingAndMismatchedLayersWarnOnceAndAreLeftOut) {
    layers["art"] = {{1, strip(32, 32, 1)}};
    layers["normal"] = {{1, strip(16, 32, 1)}};  // not the art's size
    write(engine::Value::parse(R"([{"id": 1}, {"id": 5}])"));
    EXPECT_TRUE(db->texture_for(1));
    EXPECT_FALSE(pictures->has_normal_map(1));
    EXPECT_TRUE(pictures->height_texture_for(1));  // derived from the art
    EXPECT_FALSE(db->texture_for(5));
    EXPECT_FALSE(db->texture_for(5));
    EXPECT_FALSE(db->texture_for(77));  // no definition
    EXPECT_EQ(warnings, (std::vector<std::string>{"normal map does not match its graphic", "no graphic in its bucket"}));
    // The first frame in memory, for the minimap baker.
    const auto first = pictures->first_frame_image(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_size(), (engine::Vector2i{32, 32}));
    EXPECT_EQ(first->get_pixel(4, 4), Color::from_rgba8(0, 100, 200));
    EXPECT_FALSE(pictures->first_frame_image(5));
}

TEST_F(PicturesTest, APrimedPictureIsTheArtOfAnObjectThePacksLackButNeverReplacesPackedArt) {
    layers["art"] = {{1, strip(32, 32, 1, 9)}};
    write(engine::Value::parse(R"([{"id": 1}])"));
    db->prime(engine::Value::parse(R"([{"id": 900, "frames": 7, "fps": 5},
                                        {"id": 901, "stance": "ground"},
                                        {"id": 902}])"),
              {{900, engine::Texture::create(strip(64, 64, 7))},
               {901, engine::Texture::create(strip(64, 64, 1))},
               {1, engine::Texture::create(strip(32, 32, 1, 77))}});
    // A strip of seven: seven frames of one frame's size, each its own colours, a height map for the shadows.
    const auto animation = pictures->sprite_frames_for(900);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->get_frame_count("default"), 7);
    EXPECT_EQ(animation->get_frame_texture("default", 0)->get_size(), (engine::Vector2{64, 64}));
    const auto places = pictures->frame_places(900);
    tree.step(0.0);
    EXPECT_EQ(page_pixel(places[3].page, places[3].x + 5, places[3].y + 5), strip(64, 64, 7).get_pixel(3 * 64 + 5, 5));
    EXPECT_TRUE(pictures->height_texture_for(900));
    // Lying on the ground: its picture, but no height map; no picture primed: nothing at all.
    EXPECT_EQ(pictures->frame_places(901).size(), 1u);
    EXPECT_FALSE(pictures->height_texture_for(901));
    EXPECT_TRUE(pictures->frame_places(902).empty());
    // An object with art in its pack keeps that art on the pages.
    const auto packed = pictures->frame_places(1);
    tree.step(0.0);
    EXPECT_EQ(page_pixel(packed[0].page, packed[0].x + 1, packed[0].y + 1), strip(32, 32, 1, 9).get_pixel(1, 1));
}

TEST(SpriteObjectPicturesEdges, NearlyTransparentPixelsTakeTheColourOfTheirVisibleNeighbour) {
    Image picture(5, 1);
    picture.set_pixel(2, 0, Color::from_rgba8(200, 10, 10, 255));
    const Image fixed = SpriteObjectPictures::fix_alpha_edges(picture);
    EXPECT_EQ(fixed.get_pixel(1, 0), Color::from_rgba8(200, 10, 10, 0));
    EXPECT_EQ(fixed.get_pixel(4, 0), Color::from_rgba8(200, 10, 10, 0));
    EXPECT_EQ(fixed.get_pixel(2, 0), Color::from_rgba8(200, 10, 10, 255));
}

// Against a scan of the whole square around each pixel (the nearest visible one, the first in row
// order among equally near ones), on a picture of scattered alphas and colours, ties included.
TEST(SpriteObjectPicturesEdges, EachFixedPixelTakesTheNearestVisibleColourTheFirstInRowOrderOnATie) {
    const int w = 23, h = 17;
    Image picture(w, h);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 24);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int pick = next() % 4;
            const int alpha = pick == 0 ? 255 : pick == 1 ? 130 : pick == 2 ? 0 : 5;
            picture.set_pixel(x, y, Color::from_rgba8(next(), next(), next(), alpha));
        }
    const Image fixed = SpriteObjectPictures::fix_alpha_edges(picture);
    const int r = SpriteObjectPictures::EDGE_RADIUS;
    int changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color want = picture.get_pixel(x, y);
            if (std::lround(want.a * 255.0f) <= SpriteObjectPictures::EDGE_ALPHA_MAX) {
                int best = INT32_MAX;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h || dx * dx + dy * dy >= best) continue;
                        const Color near = picture.get_pixel(sx, sy);
                        if (std::lround(near.a * 255.0f) < SpriteObjectPictures::EDGE_VISIBLE_MIN) continue;
                        best = dx * dx + dy * dy;
                        want = Color{near.r, near.g, near.b, want.a};
                    }
                if (best != INT32_MAX) ++changed;
            }
            EXPECT_EQ(fixed.get_pixel(x, y), want) << x << "," << y;
        }
    EXPECT_GT(changed, w * h / 4) << "the picture has many pixels to fix";
}

}  // namespace
