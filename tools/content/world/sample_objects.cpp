/*
 * Paints the sample world's map objects pixel by pixel and pairs each picture with the definition
 * that gives its size, cells and behaviour. The painters in the unnamed namespace return finished
 * pictures, animated ones as four equal frames in a row. sample_objects collects them through
 * add_object, then appends the market's objects. A definition counts its size in cells of 32
 * pixels, so picture and definition have to change together. normal_map_of stands apart and
 * derives a relief from a finished picture.
 */
#include "tools/content/world/sample_objects.h"

#include <cmath>

#include "tools/content/world/market_objects.h"
#include "tools/content/world/pixel_art.h"

namespace content {

namespace {

using engine::Image;
using engine::Value;

// Painters that use outline call it last, so that it works on the finished shape.
const Rgba OUTLINE = rgb(0x1e1a16);

// Builds foliage from dark to light: one dark ellipse, nine middle-toned blobs, then five small
// light ones up and to the left, so the crown looks lit from there. Each layer covers part of the
// one before, so their order matters. The seed turns the rings of blobs and picks the speckles.
void canopy(Image& img, double cx, double cy, double r, std::uint32_t seed, std::uint32_t dark, std::uint32_t mid,
            std::uint32_t light) {
    fill_ellipse(img, cx, cy, r, r * 0.9, rgb(dark));
    for (int i = 0; i < 9; ++i) {
        const double a = i * 0.7 + seed;
        fill_ellipse(img, cx + std::cos(a) * r * 0.45 - 2, cy + std::sin(a) * r * 0.4 - 3, r * 0.5, r * 0.45, rgb(mid));
    }
    for (int i = 0; i < 5; ++i) {
        const double a = i * 1.3 + seed;
        fill_ellipse(img, cx - r * 0.3 + std::cos(a) * r * 0.2, cy - r * 0.35 + std::sin(a) * r * 0.15, r * 0.22,
                     r * 0.18, rgb(light));
    }
    // This runs over the whole picture, not just the crown, so anything painted earlier takes part
    // if its green is above 60. The oak's trunk 0x6b4423 has green 68 and gets speckled; its foot
    // 0x5a391c has 57 and does not.
    for (int y = 0; y < img.get_height(); ++y)  // leafy speckle
        for (int x = 0; x < img.get_width(); ++x)
            if (get(img, x, y).a > 0 && get(img, x, y).g > 60 && hash01(seed, x, y) < 0.12)
                put(img, x, y, shade(get(img, x, y), -25));
}

Image oak() {
    Image img(96, 128);
    fill_rect(img, 42, 76, 12, 44, rgb(0x6b4423));
    fill_rect(img, 42, 76, 4, 44, rgb(0x85592f));
    fill_rect(img, 38, 114, 20, 6, rgb(0x5a391c));
    canopy(img, 48, 52, 40, 3, 0x2f6b2a, 0x3f8a35, 0x6cbf4f);
    outline(img, OUTLINE);
    return img;
}

Image pine() {
    Image img(96, 128);
    fill_rect(img, 44, 92, 8, 28, rgb(0x5e3b1f));
    // Tiers start 20 rows apart but are 36 high, so each overlaps the one above by 16 rows. The
    // lower one is painted later, and its narrow top leaves the upper tier's wide hem showing at
    // both sides.
    for (int tier = 0; tier < 4; ++tier) {
        const int top = 8 + tier * 20;
        const int height = 36;
        for (int y = 0; y < height; ++y) {
            // Lower tiers flare more: the top one ends at 6 + 35 * 14 / 36 = 19, the bottom one at
            // 6 + 35 * 29 / 36 = 34, which covers columns 14 to 82 of the 96.
            const int half = 6 + (y * (14 + tier * 5)) / height;
            for (int x = -half; x <= half; ++x) {
                const Rgba c = x < -half / 3 ? rgb(0x2f6a3e) : (x > half / 2 ? rgb(0x1c4a2c) : rgb(0x25593a));
                // The offset of 50 per tier exceeds a tier's 36 rows, so no tier repeats another's
                // speckles.
                put(img, 48 + x, top + y, hash01(17, x, y + tier * 50) < 0.08 ? rgb(0x3f8a50) : c);
            }
        }
    }
    outline(img, OUTLINE);
    return img;
}

Image bush() {
    Image img(32, 32);
    canopy(img, 16, 19, 12, 5, 0x2f6b2a, 0x468f38, 0x7cc45e);
    put(img, 11, 15, rgb(0xd8334a));
    put(img, 20, 20, rgb(0xd8334a));
    put(img, 15, 23, rgb(0xd8334a));
    outline(img, OUTLINE);
    return img;
}

// Lays courses of bricks 16 wide and 8 high, joints included, with odd courses shifted by half a
// brick. The pattern counts from x0, y0, so a call starts with a joint along its top row. Widths
// that are multiples of 16 keep the joints in step between pieces side by side.
void bricks(Image& img, int x0, int y0, int w, int h, std::uint32_t base) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int row = y / 8;
            const int bx = x + (row % 2) * 8;
            // The tint depends on the brick's column and course, so a brick has one tint
            // throughout. At x = 10, y = 9 the course is 1 and bx is 18, which is brick 1 of that
            // course.
            Rgba c = shade(rgb(base), static_cast<int>(hash32(41, bx / 16, row) % 24) - 12);
            if (y % 8 == 0 || bx % 16 == 0) c = shade(rgb(base), -50);
            else if (y % 8 == 1) c = shade(c, 20);
            put(img, x0 + x, y0 + y, c);
        }
    }
}

Image stone_wall() {
    Image img(32, 64);
    bricks(img, 0, 16, 32, 48, 0x8c8a86);
    fill_rect(img, 0, 8, 32, 8, rgb(0xa9a7a2));  // the wall's top
    fill_rect(img, 0, 8, 32, 2, rgb(0xc4c2bd));
    outline(img, OUTLINE);
    return img;
}

Image wall_section() {
    Image img(64, 64);
    // Uses the same rows and colours as stone_wall, so single walls and sections line up in one
    // run; change both together.
    bricks(img, 0, 16, 64, 48, 0x8c8a86);
    fill_rect(img, 0, 8, 64, 8, rgb(0xa9a7a2));
    fill_rect(img, 0, 8, 64, 2, rgb(0xc4c2bd));
    outline(img, OUTLINE);
    return img;
}

Image doorway() {
    Image img(96, 64);
    bricks(img, 0, 8, 96, 56, 0x8c8a86);
    for (int y = 20; y < 64; ++y)  // the opening, arched at the top
        for (int x = 34; x < 62; ++x) {
            // Measures pixel centres from the arch's centre (48, 34), radius 14. In row 20, x = 48
            // gives 0.25 + 182.25 = 182.5, within 196, and is cut; x = 34 gives 364.5 and stays
            // brick.
            const double dx = x + 0.5 - 48;
            const double dy = y + 0.5 - 34;
            // A fully transparent pixel makes the hole, which depends on put replacing the old
            // pixel and not blending over it.
            if (y >= 34 || dx * dx + dy * dy <= 14 * 14) put(img, x, y, {0, 0, 0, 0});
        }
    fill_rect(img, 0, 4, 96, 6, rgb(0xa9a7a2));
    outline(img, OUTLINE);
    return img;
}

Image door() {
    Image img(32, 64);
    fill_rect(img, 3, 14, 26, 50, rgb(0x8a5a2e));
    for (int x = 3; x < 29; x += 6) fill_rect(img, x, 14, 1, 50, rgb(0x5c3a1b));
    fill_rect(img, 3, 24, 26, 3, rgb(0x3c3c40));
    fill_rect(img, 3, 50, 26, 3, rgb(0x3c3c40));
    fill_rect(img, 23, 38, 3, 3, rgb(0xe0c060));
    outline(img, OUTLINE);
    return img;
}

// Four frames of a small fire on a ring of stones; the flames also go into the glow picture.
std::pair<Image, Image> campfire() {
    Image art(128, 32);
    Image glow(128, 32);
    for (int f = 0; f < 4; ++f) {
        const int ox = f * 32;
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159 / 4;
            fill_ellipse(art, ox + 16 + std::cos(a) * 10, 24 + std::sin(a) * 4, 3, 2.2, rgb(0x7d7872));
        }
        fill_rect(art, ox + 8, 22, 16, 3, rgb(0x5a3a1c));
        fill_rect(art, ox + 11, 20, 10, 3, rgb(0x6e4826));
        // The layers go from red to yellow, each shorter and narrower than the last, so the outer
        // colours stay visible around the inner. The innermost is 15 - 2 * 4 = 7 high, give or
        // take the sine's 2.
        for (int layer = 0; layer < 3; ++layer) {
            const std::uint32_t colours[] = {0xe8401c, 0xff9a2a, 0xffe27a};
            const double height = 15 - layer * 4 + std::sin(f * 1.6 + layer) * 2;
            const double width = 6 - layer * 1.5;
            for (int y = 0; y < static_cast<int>(height); ++y) {
                const double t = y / height;
                const double half = width * (1 - t) + 0.5;
                // Sway grows with t, so the base stays on the logs while the tip moves by at most
                // one pixel after the cast. 1.57 is about a quarter turn per frame, so the fourth
                // frame leads back into the first.
                const double sway = std::sin(f * 1.57 + t * 3) * 1.5 * t;
                for (int x = static_cast<int>(-half); x <= static_cast<int>(half); ++x) {
                    const int px = ox + 16 + x + static_cast<int>(sway);
                    const int py = 21 - y;
                    put(art, px, py, rgb(colours[layer]));
                    // Writes the same pixel as in the art, so both pictures have to keep the same
                    // size and frame layout.
                    put(glow, px, py, rgb(colours[layer]));
                }
            }
        }
    }
    return {art, glow};
}

Image table() {
    Image img(64, 64);
    fill_rect(img, 6, 40, 4, 20, rgb(0x5c3a1b));
    fill_rect(img, 54, 40, 4, 20, rgb(0x5c3a1b));
    fill_rect(img, 2, 28, 60, 14, rgb(0x9c6a38));
    fill_rect(img, 2, 28, 60, 3, rgb(0xbb8650));
    fill_rect(img, 2, 40, 60, 3, rgb(0x6e4826));
    outline(img, OUTLINE);
    return img;
}

Image rug() {
    Image img(64, 32);
    fill_rect(img, 2, 4, 60, 24, rgb(0x8c2f39));
    fill_rect(img, 6, 8, 52, 16, rgb(0xb8474f));
    for (int x = 10; x < 54; x += 8) fill_rect(img, x, 14, 4, 4, rgb(0xe8c170));
    return img;
}

Image crate() {
    Image img(32, 32);
    fill_rect(img, 4, 6, 24, 24, rgb(0xa67a44));
    fill_rect(img, 4, 6, 24, 3, rgb(0xc6985e));
    for (int i = 0; i < 24; ++i) put(img, 4 + i, 6 + i, rgb(0x6e4a26));
    fill_rect(img, 4, 6, 2, 24, rgb(0x6e4a26));
    fill_rect(img, 26, 6, 2, 24, rgb(0x6e4a26));
    outline(img, OUTLINE);
    return img;
}

// A banded chest with a lock: the town's depot.
Image depot_chest() {
    Image img(32, 32);
    fill_rect(img, 3, 12, 26, 18, rgb(0x7a4a26));   // body
    fill_rect(img, 3, 6, 26, 7, rgb(0x94602f));     // lid
    fill_rect(img, 3, 6, 26, 2, rgb(0xb07a42));
    fill_rect(img, 3, 12, 26, 1, rgb(0x4f2f17));    // the lid's seam
    for (const int x : {7, 23}) fill_rect(img, x, 6, 2, 24, rgb(0x8c8f96));  // iron bands
    fill_rect(img, 3, 27, 26, 2, rgb(0x5e3a1d));
    fill_rect(img, 14, 11, 4, 6, rgb(0xd9b04a));    // the lock
    put(img, 15, 14, rgb(0x3a2a10));
    put(img, 16, 14, rgb(0x3a2a10));
    outline(img, OUTLINE);
    return img;
}

// A board of planks on two posts under a little roof, with notes pinned to it: the town's notice board.
Image notice_board() {
    Image img(32, 64);
    for (const int x : {4, 25}) {
        fill_rect(img, x, 20, 3, 42, rgb(0x5c3a1b));  // posts
        fill_rect(img, x, 20, 1, 42, rgb(0x744a24));
    }
    fill_rect(img, 0, 6, 32, 4, rgb(0x6e3f22));    // the roof
    fill_rect(img, 0, 6, 32, 1, rgb(0x8e5630));
    fill_rect(img, 2, 10, 28, 2, rgb(0x4f2f17));
    fill_rect(img, 2, 12, 28, 26, rgb(0x8a5a2e));  // the board
    for (const int y : {18, 25, 32}) fill_rect(img, 2, y, 28, 1, rgb(0x744a25));
    fill_rect(img, 2, 12, 2, 26, rgb(0x5e3a1d));   // its frame
    fill_rect(img, 28, 12, 2, 26, rgb(0x5e3a1d));
    fill_rect(img, 2, 36, 28, 2, rgb(0x5e3a1d));
    struct Note {
        int x, y, w, h;
        std::uint32_t pin;
    };
    for (const Note& n : {Note{5, 14, 10, 11, 0xc23b2e}, Note{17, 15, 9, 8, 0x3b6fc2}, Note{16, 25, 10, 10, 0xd9b04a},
                          Note{6, 27, 8, 8, 0x4f9a3a}}) {
        fill_rect(img, n.x, n.y, n.w, n.h, rgb(0xe8dfc8));
        fill_rect(img, n.x, n.y + n.h - 1, n.w, 1, rgb(0xbfb49a));
        // Writing goes on every second row, clear of the pin and the shaded bottom edge. The first
        // note, at y 14 and 11 high, gets rows 17, 19 and 21.
        for (int line = n.y + 3; line < n.y + n.h - 2; line += 2) fill_rect(img, n.x + 1, line, n.w - 3, 1, rgb(0x8f8674));
        put(img, n.x + n.w / 2, n.y + 1, rgb(n.pin));
    }
    fill_rect(img, 2, 60, 28, 2, rgb(0x4a3020));  // where the posts meet the ground
    outline(img, OUTLINE);
    return img;
}

Image waterfall() {
    Image img(256, 96);
    for (int f = 0; f < 4; ++f) {
        const int ox = f * 64;
        for (int y = 0; y < 96; ++y) {
            for (int x = 8; x < 56; ++x) {
                // Subtracting f * 6 moves the streaks 6 rows down with each frame. The large
                // factor on x makes neighbouring columns differ, which breaks the water into
                // narrow upright streaks.
                const double streak = std::sin((x * 1.7) + (y - f * 6) * 0.35);
                Rgba c = streak > 0.6 ? rgb(0xcfe9ff, 235) : (streak > -0.2 ? rgb(0x6fb3e8, 225) : rgb(0x3f86cc, 225));
                if (y > 84) c = mix(c, rgb(0xffffff), (y - 84) / 14.0);
                put(img, ox + x, y, c);
            }
            fill_rect(img, ox + 2, y, 6, 1, rgb(0x6d6a66));
            fill_rect(img, ox + 56, y, 6, 1, rgb(0x6d6a66));
        }
    }
    return img;
}

// A fall over a ledge toward +x (side) or toward +x and +y at once (corner), 4 frames.
Image sideways_fall(int w, int h, bool corner) {
    Image img(4 * w, h);
    for (int f = 0; f < 4; ++f) {
        const int ox = f * w;
        for (int y = 4; y < h - 4; ++y) {
            for (int x = 0; x < w; ++x) {
                // along follows the flow and across cuts it. For the corner the flow is the
                // diagonal, where one step in x or y advances about 0.7 pixels, and x - y tells
                // the streaks apart.
                const double along = corner ? (x + y) * 0.7 : x;
                const double across = corner ? (x - y) : y;
                if (corner && std::abs(across) > 26) continue;
                const double streak = std::sin(across * 1.7 + (along - f * 6) * 0.35);
                Rgba c = streak > 0.6 ? rgb(0xcfe9ff, 235) : (streak > -0.2 ? rgb(0x6fb3e8, 225) : rgb(0x3f86cc, 225));
                const double lip = corner ? (x + y) / 2.0 : x;
                // Foam thickens over the last 14 pixels before the lip. In the side fall, with w =
                // 96, it starts after x = 82 and is 13/14 white at x = 95.
                if (lip > w - 14) c = mix(c, rgb(0xffffff), (lip - (w - 14)) / 14.0);
                put(img, ox + x, y, c);
            }
        }
    }
    return img;
}

}  // namespace

Value object_names(const char* pl, const char* en) { return {{"pl", pl}, {"en", en}}; }

// The id is set before the definition is moved and replaces one the caller put there, so entry and
// definition agree. Ids are not compared with earlier entries, so the caller has to keep them
// distinct.
void add_object(std::vector<SampleObject>& objects, std::int32_t id, Value definition, Image art,
                std::optional<Image> glow) {
    definition["id"] = id;
    objects.push_back({id, std::move(definition), std::move(art), std::move(glow)});
}

// Cells in anchor, stands and collision count from 0 at the picture's upper left: in the oak's 3
// by 4 cells, {1, 3} is the middle of the bottom row, where the trunk stands. Objects of a single
// cell leave size out. frames has to match the strip, whose width is frames * cells across * 32,
// as in 4 * 2 * 32 = 256 for the waterfall.
std::vector<SampleObject> sample_objects() {
    using namespace object_ids;
    std::vector<SampleObject> objects;
    auto add = [&objects](std::int32_t id, Value def, Image art, std::optional<Image> glow = std::nullopt) {
        add_object(objects, id, std::move(def), std::move(art), std::move(glow));
    };
    auto names = object_names;
    add(OAK,
        {{"kind", "tree"}, {"category", "nature"}, {"subcategory", "deciduous"}, {"size", {3, 4}}, {"anchor", {1, 3}},
         {"stands", {{1, 3}}}, {"collision", {{1, 3}}}, {"stance", "upright"}, {"fade", true},
         {"action", {{"id", CHOP_ACTION}}}, {"names", names("Dąb", "Oak")}},
        oak());
    add(PINE,
        {{"kind", "tree"}, {"category", "nature"}, {"subcategory", "conifer"}, {"size", {3, 4}}, {"anchor", {1, 3}},
         {"collision", {{1, 3}}}, {"fade", true}, {"names", names("Sosna", "Pine")}},
        pine());
    add(STONE_WALL,
        {{"kind", "wall"}, {"category", "building"}, {"size", {1, 2}}, {"anchor", {0, 1}}, {"collision", {{0, 1}}},
         {"stance", "upright"}, {"names", names("Kamienny mur", "Stone wall")}},
        stone_wall());
    add(WALL_SECTION,
        {{"kind", "wall"}, {"category", "building"}, {"size", {2, 2}}, {"anchor", {0, 1}}, {"stands", {{0, 1}, {1, 1}}},
         {"collision", {{0, 1}, {1, 1}}}, {"names", names("Odcinek muru", "Wall section")}},
        wall_section());
    // stands lists all three cells but collision skips the middle one, where the painted opening
    // lies, so the way through stays free.
    add(DOORWAY,
        {{"kind", "wall"}, {"category", "building"}, {"size", {3, 2}}, {"anchor", {1, 1}},
         {"stands", {{0, 1}, {1, 1}, {2, 1}}}, {"collision", {{0, 1}, {2, 1}}}, {"stance", "doorway"},
         {"names", names("Przejście", "Doorway")}},
        doorway());
    add(DOOR,
        {{"kind", "door"}, {"category", "building"}, {"size", {1, 2}}, {"anchor", {0, 1}}, {"collision", {{0, 1}}},
         {"stance", "doorway"}, {"action", {{"id", DOOR_ACTION}}}, {"names", names("Drzwi", "Door")}},
        door());
    auto [fire_art, fire_glow] = campfire();
    add(CAMPFIRE,
        {{"kind", "light"}, {"category", "camp"}, {"frames", 4}, {"fps", 8}, {"random_start", true},
         {"collision", {{0, 0}}}, {"shadow", false},
         {"light", {{"energy", 1.2}, {"color", "#ffb765"}, {"reach", 4}, {"flicker", true}, {"cell", {0, 0}}}},
         {"names", names("Ognisko", "Campfire")}},
        fire_art, fire_glow);
    add(TABLE,
        {{"kind", "furniture"}, {"category", "house"}, {"size", {2, 2}}, {"anchor", {0, 1}}, {"stands", {{0, 1}, {1, 1}}},
         {"collision", {{0, 1}, {1, 1}}}, {"elevation", {{"x", 0}, {"y", 14}}}, {"names", names("Stół", "Table")}},
        table());
    add(RUG,
        {{"kind", "furniture"}, {"category", "house"}, {"size", {2, 1}}, {"stance", "ground"},
         {"stands", {{0, 0}, {1, 0}}}, {"names", names("Dywan", "Rug")}},
        rug());
    add(CRATE,
        {{"kind", "furniture"}, {"category", "storage"}, {"collision", {{0, 0}}}, {"move", {{"range", 1}}},
         {"names", names("Skrzynia", "Crate")}},
        crate());
    add(DEPOT_CHEST,
        {{"kind", "furniture"}, {"category", "storage"}, {"collision", {{0, 0}}}, {"action", {{"id", DEPOT_ACTION}}},
         {"names", names("Skrzynia depozytowa", "Depot chest")}},
        depot_chest());
    add(NOTICE_BOARD,
        {{"kind", "furniture"}, {"category", "town"}, {"size", {1, 2}}, {"anchor", {0, 1}}, {"collision", {{0, 1}}},
         {"stance", "upright"}, {"action", {{"id", NOTICE_BOARD_ACTION}}},
         {"names", names("Tablica ogłoszeń", "Notice board")}},
        notice_board());
    add(WATERFALL,
        {{"kind", "water"}, {"category", "nature"}, {"size", {2, 3}}, {"anchor", {0, 2}}, {"stands", {{0, 2}, {1, 2}}},
         {"collision", {{0, 2}, {1, 2}}}, {"frames", 4}, {"fps", 6}, {"shadow", false}, {"water_effect", 2},
         {"names", names("Wodospad", "Waterfall")}},
        waterfall());
    add(WATERFALL_SIDE,
        {{"kind", "water"}, {"category", "nature"}, {"size", {3, 2}}, {"anchor", {2, 1}}, {"stands", {{2, 1}}},
         {"collision", {{2, 1}}}, {"frames", 4}, {"fps", 6}, {"shadow", false}, {"stance", "ground"},
         {"water_effect", 3}, {"names", names("Boczny wodospad", "Side fall")}},
        sideways_fall(96, 64, false));
    add(WATERFALL_CORNER,
        {{"kind", "water"}, {"category", "nature"}, {"size", {2, 2}}, {"anchor", {1, 1}}, {"stands", {{1, 1}}},
         {"collision", {{1, 1}}}, {"frames", 4}, {"fps", 6}, {"shadow", false}, {"stance", "ground"},
         {"water_effect", 5}, {"names", names("Narożny wodospad", "Corner fall")}},
        sideways_fall(64, 64, true));
    add(BUSH, {{"kind", "plant"}, {"category", "nature"}, {"fade", false}, {"names", names("Krzak", "Bush")}}, bush());
    // Moved rather than copied, since an entry holds whole pictures. The market's ids have to
    // differ from those used above.
    for (SampleObject& o : market_objects()) objects.push_back(std::move(o));
    return objects;
}

// Treats brightness as height and takes the slope between a pixel's two neighbours on each axis.
// Transparent pixels count as height 0, so the silhouette tilts outwards. An evenly lit patch
// gives nx = ny = 0 and is stored as (128, 128, 255).
Image normal_map_of(const Image& art) {
    Image normals(art.get_width(), art.get_height());
    // get has to accept coordinates one step outside the picture, as the first column asks for x =
    // -1.
    auto lum = [&art](int x, int y) {
        const Rgba c = get(art, x, y);
        return c.a == 0 ? 0.0 : (c.r * 0.3 + c.g * 0.59 + c.b * 0.11) / 255.0;
    };
    for (int y = 0; y < art.get_height(); ++y) {
        for (int x = 0; x < art.get_width(); ++x) {
            const Rgba c = get(art, x, y);
            if (c.a == 0) continue;
            // At a left edge with brightness 0.5 to the right and no slope in y, nx = (0 - 0.5) *
            // 1.5 = -0.75 and len = 1.25, so the stored red is (-0.6 * 0.5 + 0.5) * 255 = 51. ny
            // follows the rows downwards, so an upper edge gives a green below 128.
            const double nx = (lum(x - 1, y) - lum(x + 1, y)) * 1.5;
            const double ny = (lum(x, y - 1) - lum(x, y + 1)) * 1.5;
            const double len = std::sqrt(nx * nx + ny * ny + 1.0);
            // Maps -1..1 to 0..255. Dividing by len first keeps the components in that range, so
            // the cast cannot wrap.
            auto enc = [](double v) { return static_cast<std::uint8_t>(std::lround((v * 0.5 + 0.5) * 255)); };
            put(normals, x, y, {enc(nx / len), enc(ny / len), enc(1.0 / len), c.a});
        }
    }
    return normals;
}

}  // namespace content
