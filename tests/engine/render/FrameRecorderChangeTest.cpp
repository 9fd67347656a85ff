// Where a recording draws differently from the same view's last one: the part of an off-screen
// view that must be drawn again. Too small a part loses a change; "anywhere" is always safe.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/render/FrameRecorder.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Corners run clockwise from the top left, the order both index lists below rely on. The quad
// spans half the picture's width in u and all of it in v, so u = 0.5 selects the other half, like
// a second frame on a sheet.
std::vector<CanvasVertex> quad(float x, float y, float size = 4.0f, float u = 0.0f) {
    return {{x, y, u, 0}, {x + size, y, u + 0.5f, 0}, {x + size, y + size, u + 0.5f, 1}, {x, y + size, u, 1}};
}
const std::vector<std::uint32_t> TWO_TRIANGLES{0, 1, 2, 0, 2, 3};
// Indices 4 to 7 address the second quad that two_quads appends after the first.
const std::vector<std::uint32_t> FOUR_TRIANGLES{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};

// The second quad stands at y = 20, clear of the first, and u shifts that quad alone, so a test
// can change one quad of a batch and leave the other as it was.
std::vector<CanvasVertex> two_quads(float first_x, float second_x, float u = 0.0f) {
    std::vector<CanvasVertex> both = quad(first_x, 0);
    const std::vector<CanvasVertex> second = quad(second_x, 20, 4.0f, u);
    both.insert(both.end(), second.begin(), second.end());
    return both;
}

}  // namespace

TEST(FrameRecorderChange, APartIsWhereTrianglesPicturesOrSampledViewsChangedAndAnywhereWhenBatchesDiffer) {
    auto picture = Texture::create(Image(8, 8));
    auto sampled = Texture::create(Image(16, 16));
    auto marching = ShaderMaterial::create(Shader::from_source(
        "march", "uniform sampler2D src;\nuniform sampler2D bound;\nuniform float strength = 1.0;\n"
                 "void fragment() { COLOR = texture(src, SCREEN_UV) * strength; }\n"));
    marching->set_shader_parameter("src", std::shared_ptr<const Texture2D>(sampled));
    // With this reach a change at {4, 4, 2, 2} is halved to {2, 2, 1, 1} and then swept 4 down,
    // which gives the {2, 2, 1, 5} expected below.
    TextureReach reach;
    reach.scale = {0.5f, 0.5f};
    reach.sweep = {0.0f, 4.0f};
    reach.grow = 0.0f;
    marching->set_texture_reach("src", reach);
    auto bound = Texture::create(Image(4, 4));
    marching->set_shader_parameter("bound", std::shared_ptr<const Texture2D>(bound));
    marching->set_texture_reach("bound", TextureReach{.unseen = true});
    const Rect2 sampled_change{4, 4, 2, 2};
    // Captured by reference in known, so it must be set to the version the earlier recording saw
    // before each comparison.
    std::uint64_t sampled_from = 0;
    std::vector<Rect2> sampled_parts{sampled_change};
    // Answers for the sampled texture from the remembered version alone; any other question gets
    // nullopt, meaning the changed part is not known.
    const FrameRecorder::PictureChange known = [&](const Texture* t, std::uint64_t from, std::uint64_t) {
        return t == sampled.get() && from == sampled_from ? std::optional(sampled_parts) : std::nullopt;
    };
    const FrameRecorder::PictureChange unknown = [](const Texture*, std::uint64_t, std::uint64_t) {
        return std::optional<std::vector<Rect2>>{};
    };

    // The states hold raw pointers, so the shared pointers above must outlive the recordings.
    const BatchState plain{picture.get()};
    const BatchState shaded{nullptr, TextureFilter::LINEAR, marching.get()};
    const auto record_base = [&](FrameRecorder& r) {
        r.clear();
        r.record(plain, two_quads(0, 40), FOUR_TRIANGLES);
        r.record(shaded, quad(0, 0, 32), TWO_TRIANGLES);
    };
    struct Case {
        const char* what;
        std::function<void(FrameRecorder&)> record;
        std::function<void()> change;  // done between the two recordings
        bool use_known;
        std::optional<Rect2> part;  // nullopt: anywhere
    };
    // Expected parts are in view pixels. Rect2{} means nothing changed, which differs from
    // nullopt. Plain batches grow by a pixel: the quads together cover 0..44 by 0..24, hence {-1,
    // -1, 46, 26}.
    const Case cases[] = {
        {"the same batches", record_base, [] {}, true, Rect2{}},
        {"the second quad moved: its old and new place, grown a pixel",
         [&](FrameRecorder& r) {
             r.clear();
             // The second quad goes from x 40..44 to 44..48 at y 20..24. The union, 40..48 by
             // 20..24, grown by one on every side is {39, 19, 10, 6}.
             r.record(plain, two_quads(0, 44), FOUR_TRIANGLES);
             r.record(shaded, quad(0, 0, 32), TWO_TRIANGLES);
         },
         [] {}, true, Rect2{39, 19, 10, 6}},
        {"the second quad shows another frame of its sheet (where it stands)",
         [&](FrameRecorder& r) {
             r.clear();
             r.record(plain, two_quads(0, 40, 0.5f), FOUR_TRIANGLES);
             r.record(shaded, quad(0, 0, 32), TWO_TRIANGLES);
         },
         [] {}, true, Rect2{39, 19, 6, 6}},
        {"new pixels in the first batch's picture: all it covers", record_base,
         [&] { picture->update(Image(8, 8)); }, true, Rect2{-1, -1, 46, 26}},
        {"a plain parameter changed: all the shaded batch covers", record_base,
         [&] { marching->set_shader_parameter("strength", 0.5f); }, true, Rect2{-1, -1, 34, 34}},
        {"the sampled view changed in a known part: that part through the reach", record_base,
         [&] { sampled->update(Image(16, 16)); }, true, Rect2{2, 2, 1, 5}},
        {"the sampled view changed where nobody knows: all the shaded batch covers", record_base,
         [&] { sampled->update(Image(16, 16)); }, false, Rect2{-1, -1, 34, 34}},
        {"a picture read only to skip work changed: nowhere", record_base, [&] { bound->update(Image(4, 4)); }, true,
         Rect2{}},
        {"a batch more: anywhere",
         [&](FrameRecorder& r) {
             record_base(r);
             r.record(plain, quad(50, 0), TWO_TRIANGLES);
         },
         [] {}, true, std::nullopt},
        {"a batch of another picture: anywhere",
         [&](FrameRecorder& r) {
             r.clear();
             // Geometry and batch count match the base here, so the texture in the state is the
             // one difference.
             r.record(BatchState{sampled.get()}, two_quads(0, 40), FOUR_TRIANGLES);
             r.record(shaded, quad(0, 0, 32), TWO_TRIANGLES);
         },
         [] {}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameRecorder before, now;
        record_base(before);
        // Read before the change runs; afterwards the version would be the new one and known would
        // not recognise the question.
        sampled_from = sampled->get_version();
        c.change();
        c.record(now);
        // Both recorders are filled by now, with the change made between them, so a difference may
        // come from the geometry or from a texture or material that moved on.
        const std::optional<Rect2> part = now.changed_since(before, c.use_known ? known : unknown);
        ASSERT_EQ(part.has_value(), c.part.has_value());
        if (!part) continue;
        EXPECT_FLOAT_EQ(part->position.x, c.part->position.x);
        EXPECT_FLOAT_EQ(part->position.y, c.part->position.y);
        EXPECT_FLOAT_EQ(part->size.x, c.part->size.x);
        EXPECT_FLOAT_EQ(part->size.y, c.part->size.y);
    }

    // A sampled view redrawn in two parts far apart: two parts here too, each through the reach,
    // not the box around both.
    FrameRecorder before, now;
    record_base(before);
    sampled_from = sampled->get_version();
    sampled->update(Image(16, 16));
    record_base(now);
    // Set after recording, which is early enough because known reads the list when changed_parts
    // asks.
    sampled_parts = {Rect2{0, 0, 2, 2}, Rect2{40, 50, 2, 2}};
    const std::optional<std::vector<Rect2>> parts = now.changed_parts(before, known, 4);
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 2u);
    // {0, 0, 2, 2} halves to {0, 0, 1, 1} and sweeps to height 5; {40, 50, 2, 2} lands at {20, 25}
    // with the same size.
    EXPECT_EQ((*parts)[0], (Rect2{0, 0, 1, 5}));
    EXPECT_EQ((*parts)[1], (Rect2{20, 25, 1, 5}));
}
