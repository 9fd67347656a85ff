// Streamed batches sorted by state where nothing between them touches: the draws sent
// and, on the GL renderer, the picture they make.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/Batcher.h"
#include "engine/render/GpuPageTexture.h"
#include "engine/render/Material.h"
#include "engine/render/Node2D.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "tests/support/render/RenderTestKit.h"
#include "tests/support/render/PaintedNode.h"

using namespace engine;

namespace {

// One quad: a texture by letter (upper case: drawn with a material), at x..x+w, y..y+h.
struct Quad {
    char look;
    float x, y, w = 8, h = 8;
};

struct Case {
    const char* name;
    std::vector<Quad> quads;
    std::string draws;  // each draw as its letter and quad count
};

std::string sent(const std::vector<Quad>& quads,
                 const std::shared_ptr<Material>& material = std::make_shared<Material>()) {
    std::array<std::shared_ptr<Texture>, 26> textures;
    for (auto& t : textures) t = Texture::create(Image(1, 1));
    std::string out;
    Batcher batcher([&](const BatchState& s, std::span<const CanvasVertex>, std::span<const std::uint32_t> i) {
        for (std::size_t at = 0; at < textures.size(); ++at)
            if (textures[at].get() == s.texture)
                out += static_cast<char>((s.material ? 'A' : 'a') + at) + std::to_string(i.size() / 6);
    });
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    for (const Quad& q : quads) {
        const bool fixed = q.look >= 'A' && q.look <= 'Z';
        BatchState state{textures[static_cast<std::size_t>(q.look - (fixed ? 'A' : 'a'))].get()};
        if (fixed) state.material = material.get();
        CanvasVertex v[4];
        v[0].x = v[3].x = q.x;
        v[1].x = v[2].x = q.x + q.w;
        v[0].y = v[1].y = q.y;
        v[2].y = v[3].y = q.y + q.h;
        batcher.set_state(state);
        batcher.add_triangles(v, idx);
    }
    batcher.flush();
    return out;
}

TEST(BatchOrder, ARunJoinsItsStatesBatchOnlyPastDrawingThatDoesNotTouchIt) {
    std::vector<Quad> far;  // 26 textures side by side, then the first again
    for (int i = 0; i < 26; ++i) far.push_back({static_cast<char>('a' + i), i * 10.0f, 0});
    far.push_back({'a', 0, 20});
    const Case cases[] = {
        {"slots and their labels side by side", {{'a', 0, 0}, {'b', 2, 2, 4, 4}, {'a', 10, 0}, {'b', 12, 2, 4, 4}, {'a', 20, 0}, {'b', 22, 2, 4, 4}}, "a3b3"},
        {"a run over what came between stays after it", {{'a', 0, 0}, {'b', 10, 0}, {'a', 12, 2}}, "a1b1a1"},
        {"edges that touch count as touching", {{'a', 0, 0}, {'b', 8, 0}, {'a', 16, 0}}, "a1b1a1"},
        {"it may pass one batch and not the next", {{'a', 0, 0}, {'b', 20, 0}, {'c', 40, 0}, {'a', 42, 0}}, "a1b1c1a1"},
        {"it joins the latest batch of its state", {{'a', 0, 0}, {'b', 20, 0}, {'a', 22, 0}, {'c', 40, 0}, {'a', 60, 0}}, "a1b1a2c1"},
        {"nothing passes a batch with a material", {{'a', 0, 0}, {'B', 20, 0}, {'a', 40, 0}}, "a1B1a1"},
        {"a run with a material stays in place", {{'A', 0, 0}, {'b', 20, 0}, {'A', 40, 0}}, "A1b1A1"},
        {"a material batch takes what follows it directly", {{'A', 0, 0}, {'A', 20, 0}, {'b', 40, 0}}, "A2b1"},
    };
    for (const Case& c : cases) EXPECT_EQ(sent(c.quads), c.draws) << c.name;
    // Looking back is bounded: past that many batches a run starts a new one.
    EXPECT_EQ(sent(far).size(), 2u * 27) << sent(far);
    // Batches out of reach go out early, in their order, while a long row is still coming.
    std::vector<Quad> row;
    std::string want;
    for (int i = 0; i < 80; ++i) {
        const char look = static_cast<char>('a' + i % 26);
        row.push_back({look, i * 10.0f, 0});
        row.push_back({look, i * 10.0f + 2, 2, 4, 4});
        want += std::string(1, look) + "2";
    }
    EXPECT_EQ(sent(row), want);
}

// A material that draws wordless triangles as plain ones shares its batches with plain triangles
// of its texture either way round (the shared batch draws through the material), and moves as
// plain batches do; one that makes no such promise keeps apart and in place.
TEST(BatchOrder, PlainTrianglesShareTheBatchesOfAMaterialThatDrawsThemAsTheyAre) {
    const auto promising = ShaderMaterial::create(nullptr);
    promising->set_plain_without_words(true);
    const Case cases[] = {
        {"a plain run joins the material batch before it", {{'A', 0, 0}, {'a', 20, 0}}, "A2"},
        {"a material run joins the plain batch before it", {{'a', 0, 0}, {'A', 20, 0}}, "A2"},
        {"props and characters taking turns over each other", {{'a', 0, 0}, {'A', 2, 2}, {'a', 4, 4}, {'A', 6, 6}}, "A4"},
        {"a plain run passes what it does not touch to reach it", {{'A', 0, 0}, {'b', 20, 0}, {'a', 40, 0}}, "A2b1"},
        {"but not what it touches", {{'A', 0, 0}, {'b', 20, 0}, {'a', 22, 0}}, "A1b1a1"},
        {"a material run passes what it does not touch", {{'A', 0, 0}, {'b', 20, 0}, {'A', 40, 0}}, "A2b1"},
        {"another texture stays apart", {{'A', 0, 0}, {'b', 2, 2}}, "A1b1"},
    };
    for (const Case& c : cases) EXPECT_EQ(sent(c.quads, promising), c.draws) << c.name;
    EXPECT_EQ(sent({{'A', 0, 0}, {'a', 20, 0}}, ShaderMaterial::create(nullptr)), "A1a1") << "no promise";
    EXPECT_EQ(sent({{'A', 0, 0}, {'b', 20, 0}, {'A', 40, 0}}, ShaderMaterial::create(nullptr)), "A1b1A1") << "no promise";
    // One that reads the screen keeps apart and in place whatever it promises.
    const auto reader = ShaderMaterial::create(
        Shader::from_source("reads_screen", "void fragment() { COLOR = texture(SCREEN_TEXTURE, SCREEN_UV); }"));
    reader->set_plain_without_words(true);
    EXPECT_EQ(sent({{'A', 0, 0}, {'a', 20, 0}}, reader), "A1a1") << "reads the screen";
    EXPECT_EQ(sent({{'A', 0, 0}, {'b', 20, 0}, {'A', 40, 0}}, reader), "A1b1A1") << "reads the screen";
}

using Drawer = engine::testkit::PaintedNode;

std::shared_ptr<Texture> plain(Color colour) {
    Image image(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) image.set_pixel(x, y, colour);
    return Texture::create(std::move(image));
}

// Frames and half-clear labels in turn, as a row of slots draws: where a label lies over
// its frame and where a later frame lies over an earlier label, the picture keeps its
// paint order; what does not touch goes out in one draw per texture.
TEST(BatchOrder, InterleavedFramesAndLabelsDrawInTwoCallsAndKeepTheirPaintOrder) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    SceneTree tree;
    Viewport::of_tree(&tree)->set_size({64, 32});
    Viewport::of_tree(&tree)->set_clear_color({0, 0, 0, 1});
    const auto frame = plain({1, 0, 0, 1}), label = plain({0, 0, 1, 0.5f});
    bool overlapping = false;
    for (int slot = 0; slot < 4; ++slot) {
        tree.get_root()->add_new<Drawer>([&, slot](CanvasItem& c) {
            const float x = static_cast<float>(slot * 14) - (overlapping ? 4.0f * static_cast<float>(slot) : 0.0f);
            c.draw_texture_rect(frame, {x, 0, 10, 10});
        });
        tree.get_root()->add_new<Drawer>([&, slot](CanvasItem& c) {
            const float x = static_cast<float>(slot * 14) - (overlapping ? 4.0f * static_cast<float>(slot) : 0.0f);
            c.draw_texture_rect(label, {x + 4, 4, 8, 4});
        });
    }
    auto draw = [&] {
        for (const auto& child : tree.get_root()->children()) static_cast<CanvasItem*>(child.get())->queue_redraw();
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    };
    auto near = [](Color got, Color want) {
        return std::abs(got.r - want.r) < 0.02f && std::abs(got.g - want.g) < 0.02f && std::abs(got.b - want.b) < 0.02f;
    };
    const Color frame_only{1, 0, 0, 1}, label_on_frame{0.5f, 0, 0.5f, 1}, label_on_black{0, 0, 0.5f, 1};

    Image image = draw();
    EXPECT_EQ(gl.renderer->get_stats().draw_calls, 2u);
    EXPECT_TRUE(near(image.get_pixel(1, 1), frame_only));
    EXPECT_TRUE(near(image.get_pixel(6, 6), label_on_frame));
    EXPECT_TRUE(near(image.get_pixel(11, 6), label_on_black));  // the label past its frame's edge

    // Each slot 4 px further left: a frame covers the last label's tail, so nothing may move.
    overlapping = true;
    image = draw();
    EXPECT_EQ(gl.renderer->get_stats().draw_calls, 8u);
    EXPECT_TRUE(near(image.get_pixel(9, 6), label_on_frame));
    EXPECT_TRUE(near(image.get_pixel(11, 6), frame_only)) << "the second frame is drawn over the first label";
    EXPECT_TRUE(near(image.get_pixel(15, 6), label_on_frame));
}

}  // namespace

namespace {

// A view of many states with long runs, then ordinary views: what the order keeps for the
// next views falls back to what they need, instead of every pooled batch holding the
// longest run it once took; and every triangle still goes out.
// Long runs of 2000 vertices and 3000 indices, each of its own texture.
struct LongRuns {
    explicit LongRuns(int kinds) {
        for (int i = 0; i < kinds; ++i) textures.push_back(Texture::create(Image(1, 1)));
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint32_t>(i % run.size());
    }
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<CanvasVertex> run = std::vector<CanvasVertex>(2000);
    std::vector<std::uint32_t> indices = std::vector<std::uint32_t>(3000);
};

TEST(BatchOrder, StorageKeptAfterAViewOfManyLongRunsFallsBackToWhatLaterViewsNeed) {
    LongRuns runs(300);
    auto& [textures, run, indices] = runs;
    BatchOrder order;
    std::size_t sent_vertices = 0;
    std::size_t bad_indices = 0;
    const BatchOrder::Submit count = [&](const BatchState&, std::span<const CanvasVertex> v,
                                         std::span<const std::uint32_t> i) {
        sent_vertices += v.size();
        for (std::uint32_t index : i) bad_indices += index >= v.size();
    };
    const auto view = [&](std::size_t vertices, std::span<const std::uint32_t> index_list) {
        for (int i = 0; i < 300; ++i) {
            // Each run a little lower: every one overlaps the one before, so none joins another,
            // but runs of one texture two apart continue their batch.
            for (CanvasVertex& v : run) v.y = static_cast<float>(i);
            order.add(BatchState{textures[static_cast<std::size_t>(i % 150)].get()}, std::span(run).first(vertices),
                      index_list);
            order.drain_settled(count);
        }
        order.drain(count);
    };
    view(run.size(), indices);
    EXPECT_EQ(sent_vertices, 300u * run.size());
    EXPECT_EQ(bad_indices, 0u);
    const std::size_t after_long = order.kept_bytes();
    EXPECT_GT(after_long, 300u * run.size() * sizeof(CanvasVertex));  // the store of one long view
    const std::uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 400; ++i) view(4, quad);
    EXPECT_EQ(bad_indices, 0u);
    EXPECT_LT(order.kept_bytes(), 2u << 20) << "after a long view: " << after_long;
}

TEST(BatchOrder, AViewGrowingRunByRunKeepsLittleMoreThanItsLargestStore) {
    // A crowd gathering: each view one run longer than the last, as a played view grows.
    LongRuns long_runs(40);
    auto& [textures, run, indices] = long_runs;
    BatchOrder order;
    std::size_t sent_vertices = 0;
    const BatchOrder::Submit count = [&](const BatchState&, std::span<const CanvasVertex> v,
                                         std::span<const std::uint32_t>) { sent_vertices += v.size(); };
    for (std::size_t runs = 1; runs <= 33; ++runs) {
        for (std::size_t i = 0; i < runs; ++i) {
            for (CanvasVertex& v : run) v.y = static_cast<float>(i);
            order.add(BatchState{textures[i].get()}, run, indices);
            order.drain_settled(count);
        }
        order.drain(count);
        const std::size_t stored = runs * (run.size() * sizeof(CanvasVertex) + indices.size() * sizeof(std::uint32_t));
        EXPECT_LT(order.kept_bytes(), stored + stored * 3 / 10 + (64u << 10)) << runs << " runs";
    }
    EXPECT_EQ(sent_vertices, 33u * 34u / 2u * run.size());
}

}  // namespace

namespace {

// Plain quads ('p'), quads of a page with a white spot ('w'), of a page without one ('g')
// and of an ordinary texture ('a'): each draw as its letter, its quad count, and whether
// every plain quad in it samples the page's white spot.
std::string sent_with_pages(const std::vector<Quad>& quads) {
    const auto spotted = GpuPageTexture::create_blank({16, 16}, Image::Format::LA8, Color(1, 1, 1, 0));
    spotted->set_white_spot({8, 8});
    const auto bare = GpuPageTexture::create_blank({16, 16}, Image::Format::LA8, Color(1, 1, 1, 0));
    const auto ordinary = Texture::create(Image(1, 1));
    const auto texture_of = [&](char look) -> const Texture* {
        switch (look) {
            case 'w': return spotted.get();
            case 'g': return bare.get();
            case 'a': return ordinary.get();
            default: return nullptr;
        }
    };
    std::string out;
    Batcher batcher([&](const BatchState& s, std::span<const CanvasVertex> v, std::span<const std::uint32_t> i) {
        out += s.texture == spotted.get() ? 'w' : s.texture == bare.get() ? 'g' : s.texture ? 'a' : 'p';
        out += std::to_string(i.size() / 6);
        for (const CanvasVertex& vertex : v)
            if (vertex.r == 0.5f && s.texture == spotted.get() && Vector2(vertex.u, vertex.v) != spotted->white_uv())
                out += "!";  // a plain quad that would sample the page's pictures
    });
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    for (const Quad& q : quads) {
        CanvasVertex v[4];
        v[0].x = v[3].x = q.x;
        v[1].x = v[2].x = q.x + q.w;
        v[0].y = v[1].y = q.y;
        v[2].y = v[3].y = q.y + q.h;
        for (CanvasVertex& vertex : v) {
            vertex.u = vertex.v = 0.1f;
            if (q.look == 'p') vertex.r = 0.5f;
        }
        batcher.set_state(BatchState{texture_of(q.look)});
        batcher.add_triangles(v, idx);
    }
    batcher.flush();
    return out.find('!') == std::string::npos ? out : "plain quad off the white spot: " + out;
}

TEST(BatchOrder, PlainQuadsNextToAPageWithAWhiteSpotGoOutInItsDraw) {
    const Case cases[] = {
        {"a panel, the text on it, a cursor over the text", {{'p', 0, 0, 40, 20}, {'w', 2, 2}, {'p', 3, 3, 1, 8}}, "w3"},
        {"text first, then a bar beside it", {{'w', 0, 0}, {'p', 20, 0}}, "w2"},
        {"a page without a white spot keeps its own draw", {{'p', 0, 0}, {'g', 2, 2}}, "p1g1"},
        {"an ordinary texture keeps its own draw", {{'p', 0, 0}, {'a', 2, 2}}, "p1a1"},
        {"a picture between keeps the plain quad after it", {{'w', 0, 0}, {'a', 2, 2}, {'p', 3, 3}}, "w1a1p1"},
        {"plain quads joined by order first, then beside the page",
         {{'w', 0, 0}, {'p', 20, 0}, {'a', 40, 0}, {'p', 60, 0}}, "w3a1"},
    };
    for (const Case& c : cases) EXPECT_EQ(sent_with_pages(c.quads), c.draws) << c.name;
}

// The same plain rectangles, half-clear included, under and over a page's glyph-like
// pictures: drawn through the page's white spot they give the very pixels of their own
// draws, in one draw instead of three.
TEST(BatchOrder, PlainColourDrawnThroughAWhiteSpotIsTheSamePicture) {
    testkit::HeadlessGL gl = testkit::make_headless_gl();
    ASSERT_TRUE(gl.ok()) << gl.error;
    const auto page_with = [](bool spot) {
        auto page = GpuPageTexture::create_blank({32, 32}, Image::Format::LA8, Color(1, 1, 1, 0));
        Image glyph(6, 6, Image::Format::LA8);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) glyph.set_pixel(x, y, Color(1, 1, 1, static_cast<float>(x + y) / 10.0f));
        page->put(glyph, {20, 20});
        if (spot) page->set_white_spot({2, 2});
        return page;
    };
    Image pictures[2];
    std::uint64_t calls[2] = {};
    for (int spot = 0; spot < 2; ++spot) {
        SceneTree tree;
        Viewport::of_tree(&tree)->set_size({48, 32});
        Viewport::of_tree(&tree)->set_clear_color({0.1f, 0.2f, 0.3f, 1});
        const auto page = page_with(spot == 1);
        tree.get_root()->add_new<Drawer>([page](CanvasItem& c) {
            c.draw_rect({2, 2, 40, 24}, Color(0.23f, 0.11f, 0.05f, 0.73f));
            c.draw_texture_rect_region(page, {6, 6, 18, 18}, {20, 20, 6, 6}, Color(0.94f, 0.86f, 0.65f));
            c.draw_rect({9, 5, 1.5f, 20}, Color(1, 0.95f, 0.8f, 0.5f));
        });
        gl.renderer->draw_frame(tree);
        pictures[spot] = gl.renderer->capture_frame();
        calls[spot] = gl.renderer->get_stats().draw_calls;
    }
    EXPECT_EQ(calls[0], 3u);
    EXPECT_EQ(calls[1], 1u);
    EXPECT_EQ(pictures[0].get_data(), pictures[1].get_data());
}

}  // namespace
