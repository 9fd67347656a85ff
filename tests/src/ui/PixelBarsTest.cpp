// The pixel bars read back from the recording canvas: whole-pixel fills, the
// layers cut at their clip, strips copied column for column and never scaled,
// centred in taller nodes; an empty range fills nothing.

#include <memory>
#include <vector>

#include "engine/render/RecordingCanvas.h"
#include "engine/render/Viewport.h"
#include "src/ui/components/pixel_experience_bar.h"
#include "src/ui/components/pixel_resource_bar.h"
#include "src/ui/components/refined_resource_bar.h"
#include "src/core/ui_texture.h"
#include "tests/src/ui/look_test_kit.h"

namespace {

using engine::Rect2;

// One piece of a layer: where it lands (x, width) and the first image column.
struct Piece {
    // For example {8, 16, 80} copies image columns 80 to 95 onto x = 8 to 23.
    int x, columns, src_x;
    bool operator==(const Piece&) const = default;
};
// The test library finds this operator when a comparison of piece lists fails and prints readable
// pieces instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "{x " << p.x << ", " << p.columns << " columns from " << p.src_x << "}";
}

// Each test makes bars with `bar` and reads them back with `pieces`, which keeps only the commands
// of one strip, so track, fill and frame can be checked separately although one node draws all of
// them.
class PixelBarsTest : public look_test::LookFixture {
protected:
    // The pieces drawn from `strip`, and the rows they cover, after a redraw.
    std::vector<Piece> pieces(engine::Control* bar, const char* strip, Rect2* rows = nullptr) {
        // The list itself is not used: building it makes the nodes redraw, so the commands read
        // below reflect the latest value, size and textures.
        engine::CanvasDrawList list;
        list.build(*engine::Viewport::of_tree(&tree));
        const engine::TextureRef texture = game::UiTexture::get(strip);
        std::vector<Piece> out;
        for (const auto& c : bar->get_draw_commands())
            if (const auto* t = std::get_if<engine::CmdTextureRectRegion>(&c); t && t->texture == texture) {
                // Source and target sizes must match for each piece, so this check runs in all
                // tests that read pieces.
                EXPECT_EQ(t->rect.size, t->src_rect.size) << "a piece is never scaled";
                out.push_back({static_cast<int>(t->rect.position.x), static_cast<int>(t->rect.size.x),
                               static_cast<int>(t->src_rect.position.x)});
                // Only the vertical extent is stored, and each piece overwrites the one before;
                // without a matching piece the caller's rectangle stays as it was.
                if (rows) *rows = {0, t->rect.position.y, 0, t->rect.size.y};
            }
        return out;
    }
    // The root owns the new bar and keeps it until the tree goes, so bars of earlier cases remain
    // beside it; `pieces` reads only the bar it is given.
    template <class Bar>
    Bar* bar(float width, float height, double value, double max = 100) {
        auto* b = tree.get_root()->add_new<Bar>();
        b->set_max(max);
        b->set_value(value);
        b->set_size({width, height});
        return b;
    }
};

TEST_F(PixelBarsTest, ExperienceFillsWholePixelsCutAtTheClip) {
    using Bar = game::PixelExperienceBar;
    struct Case {
        float width;
        double value;
        int fill;
        std::vector<Piece> fill_pieces;
    };
    // The left cap covers x = 0 to 7, then five middle tiles of 16 columns, each taken from image
    // column 80, reach x = 88.
    const std::vector<Piece> five_tiles = {{0, 8, 0}, {8, 16, 80}, {24, 16, 80}, {40, 16, 80}, {56, 16, 80}, {72, 16, 80}};
    std::vector<Piece> half = five_tiles;
    half.push_back({88, 12, 80});  // drawn up to x = 100
    // The fill may use the width less 6 pixels and starts at x = 3: at 200 wide and half full that
    // is 194 / 2 = 97, ending at 3 + 97 = 100. At 16 wide it is 10, ending at 13, so the right cap
    // at x = 8 shows 5 of its 8 columns. The pieces themselves start at x = 0, and a fill of 0
    // draws not even the left cap.
    const Case cases[] = {
        {200, 50, 97, half},
        {200.7f, 0, 0, {}},
        {16, 100, 10, {{0, 8, 0}, {8, 5, 168}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* b = bar<Bar>(c.width, 8, c.value);
        EXPECT_EQ(b->get_fill_pixel_width(), c.fill);
        EXPECT_EQ(pieces(b, Bar::BASE_FILL), c.fill_pieces);
        // Track and frame are drawn at any value, also when the fill is empty.
        EXPECT_FALSE(pieces(b, Bar::TRACK_TEXTURE).empty());
        EXPECT_FALSE(pieces(b, Bar::FRAME_TEXTURE).empty());
    }
    // Full at 200 px: 194 px, the right cap shows its first 5 columns (x = 192 to 196).
    auto* full = bar<Bar>(200, 8, 100);
    EXPECT_EQ(full->get_fill_pixel_width(), 194);
    const auto drawn = pieces(full, Bar::BASE_FILL);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), (Piece{192, 5, 168}));
    // The last middle tile is cut to 8 columns because the right cap begins at x = 192, and 184 +
    // 16 would run over it.
    EXPECT_EQ(drawn[drawn.size() - 2], (Piece{184, 8, 80}));
    // The track runs the whole width: caps and tiles up to the right cap at W - 8.
    EXPECT_EQ(pieces(full, Bar::TRACK_TEXTURE).back(), (Piece{192, 8, 168}));
}

TEST_F(PixelBarsTest, ResourceHalvesKeepTheirOuterColumnsAndTileBetween) {
    using Bar = game::PixelResourceBar;
    struct Case {
        float width;
        double value;
        int fill;
        std::vector<Piece> fill_pieces, track_pieces;
    };
    // Up to 176 pixels the strip is split in halves that keep their outer columns: at 144 the
    // right half starts at column 176 - 72 = 104. Beyond that, both 88-column halves stay whole
    // and the gap is tiled from column 80: at 200 it is 24 pixels, 16 + 8. The fill has the width
    // less 17 and starts at x = 8: floor(127 x 0.5) = 63, ending at 71.
    const Case cases[] = {
        {144, 50, 63, {{0, 71, 0}}, {{0, 72, 0}, {72, 72, 104}}},
        {176, 100, 159, {{0, 88, 0}, {88, 79, 88}}, {{0, 88, 0}, {88, 88, 88}}},
        {200, 0, 0, {}, {{0, 88, 0}, {88, 16, 80}, {104, 8, 80}, {112, 88, 88}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto* b = bar<Bar>(c.width, 20, c.value);
        EXPECT_EQ(b->get_fill_pixel_width(), c.fill);
        EXPECT_EQ(pieces(b, Bar::HP_FILL), c.fill_pieces);
        EXPECT_EQ(pieces(b, Bar::TRACK_TEXTURE), c.track_pieces);
        // The frame is cut exactly like the track, so the same list serves for both and their
        // columns stay aligned.
        EXPECT_EQ(pieces(b, Bar::FRAME_TEXTURE), c.track_pieces);
    }
    auto* mana = bar<Bar>(176, 20, 100);
    mana->set_fill_texture(game::UiTexture::get(Bar::MANA_FILL));
    // A new fill picture replaces the default one rather than being drawn over it, while the split
    // into two halves stays.
    EXPECT_TRUE(pieces(mana, Bar::HP_FILL).empty());
    EXPECT_EQ(pieces(mana, Bar::MANA_FILL).size(), 2u);
    // The minimum is fixed at 144 by 20 and does not follow the 176 pixels this bar was given.
    EXPECT_EQ(mana->get_combined_minimum_size(), engine::Vector2(144, 20));
}

TEST_F(PixelBarsTest, StripsSitCentredInTallerNodesDroppingTheHalfPixel) {
    struct Case {
        bool experience;
        float height;
        float top;
    };
    // The top is the spare height halved and rounded down: 12 - 8 leaves 4, so 2; 25 - 20 leaves
    // 5, so 2 instead of 2.5. A half pixel would put the strip between two rows.
    const Case cases[] = {{true, 8, 0}, {true, 9, 0}, {true, 12, 2}, {false, 21, 0}, {false, 25, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Rect2 rows;
        // The value is 0, so the rows are read from the track, which is drawn even when the bar is
        // empty.
        if (c.experience) pieces(bar<game::PixelExperienceBar>(200, c.height, 0), game::PixelExperienceBar::TRACK_TEXTURE, &rows);
        else pieces(bar<game::PixelResourceBar>(176, c.height, 0), game::PixelResourceBar::TRACK_TEXTURE, &rows);
        EXPECT_EQ(rows.position.y, c.top);
        EXPECT_EQ(rows.size.y, c.experience ? 8.0f : 20.0f);
    }
}

TEST_F(PixelBarsTest, RefinedBarFillsItsRegionWidthAtNativeSize) {
    using Bar = game::RefinedResourceBar;
    const char* track = game::PixelResourceBar::TRACK_TEXTURE;
    const char* fill = game::PixelResourceBar::HP_FILL;
    auto* b = bar<Bar>(400, 40, 25);
    EXPECT_EQ(b->get_fill_pixel_width(), 43);  // floor(173 x 0.25), whatever the node's size
    EXPECT_TRUE(pieces(b, track).empty());     // no pictures set: nothing drawn
    b->set_track_texture(game::UiTexture::get(track));
    b->set_fill_texture(game::UiTexture::get(fill));
    // The region used by default starts at image column 117 and is 173 columns wide; the piece
    // keeps that width although the node is 400 wide.
    EXPECT_EQ(pieces(b, track), (std::vector<Piece>{{0, 173, 117}}));
    // The fill is cut from the same first column as the track, so the two pictures line up for its
    // 43 pixels.
    EXPECT_EQ(pieces(b, fill), (std::vector<Piece>{{0, 43, 117}}));
    b->set_value(0);
    EXPECT_TRUE(pieces(b, fill).empty());
    b->set_source_region({0, 0, 176, 20});
    // The minimum size follows the source region, so choosing another region also changes the room
    // the bar asks for in a layout.
    EXPECT_EQ(b->get_combined_minimum_size(), engine::Vector2(176, 20));
}

TEST_F(PixelBarsTest, AnEmptyRangeFillsNothing) {
    // With a maximum of 0 the share of the bar filled would be 0 / 0, which is no number, and a
    // negative maximum gives no usable range either; all three bars must answer with a width of 0.
    for (double max : {0.0, -5.0}) {
        auto* experience = bar<game::PixelExperienceBar>(200, 8, 0, max);
        auto* resource = bar<game::PixelResourceBar>(176, 20, 0, max);
        auto* refined = bar<game::RefinedResourceBar>(173, 15, 0, max);
        EXPECT_EQ(experience->get_fill_pixel_width(), 0);
        EXPECT_EQ(resource->get_fill_pixel_width(), 0);
        EXPECT_EQ(refined->get_fill_pixel_width(), 0);
        EXPECT_TRUE(pieces(experience, game::PixelExperienceBar::BASE_FILL).empty());
    }
}

}  // namespace
