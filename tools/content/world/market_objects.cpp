#include "tools/content/world/market_objects.h"

#include <cmath>
#include <optional>
#include <tuple>

#include "tools/content/world/pixel_art.h"

namespace content {

namespace {

using engine::Image;
using engine::Value;

const Rgba OUTLINE = rgb(0x1e1a16);

struct Awning {
    std::uint32_t cloth, dark;
    int goods;  // 0 fruit and bread, 1 greens and pumpkins, 2 fish and bottles
};

// A wooden counter under a striped awning on two poles, its goods on the top board.
Image stall(const Awning& a) {
    Image img(96, 96);
    for (const int x : {6, 87}) {
        fill_rect(img, x, 14, 3, 78, rgb(0x5c3a1b));
        fill_rect(img, x, 14, 1, 78, rgb(0x7a5230));
    }
    fill_rect(img, 9, 34, 78, 26, rgb(0x4f3420));  // the back shelf in the awning's shade
    fill_rect(img, 9, 46, 78, 2, rgb(0x6e4826));
    for (int x = 2; x < 94; ++x) {  // stripes, lit along the top, scalloped along the bottom
        const int stripe = (x - 2) / 12;
        const Rgba c = stripe % 2 ? rgb(0xf0e6d0) : rgb(a.cloth);
        const double lip = 34 + 4 * std::sin(((x - 2) % 12 + 0.5) / 12.0 * 3.14159);
        for (int y = 10; y < static_cast<int>(lip); ++y) put(img, x, y, y < 13 ? shade(c, 24) : c);
        put(img, x, static_cast<int>(lip) - 1, stripe % 2 ? rgb(0xc8bca4) : rgb(a.dark));
    }
    fill_rect(img, 4, 60, 88, 32, rgb(0x9c6a38));  // the counter
    for (int x = 4; x < 92; x += 11) fill_rect(img, x, 64, 1, 28, rgb(0x6e4826));
    fill_rect(img, 2, 58, 92, 5, rgb(0xbb8650));
    fill_rect(img, 2, 62, 92, 1, rgb(0x6e4826));
    fill_rect(img, 4, 89, 88, 3, rgb(0x5c3a1b));
    for (int i = 0; i < 11; ++i) {  // goods along the top board and on the shelf
        const int x = 9 + i * 8;
        switch (a.goods) {
            case 0:
                if (i % 3 == 2) fill_ellipse(img, x, 55, 4.5, 2.8, rgb(0xc8904a));  // a loaf
                else {
                    fill_ellipse(img, x - 1, 55, 2.6, 2.6, rgb(0xc62f2a));
                    fill_ellipse(img, x + 2, 54, 2.6, 2.6, rgb(0xd9452e));
                    put(img, x + 1, 53, rgb(0xffa08a));
                }
                break;
            case 1:
                if (i % 2) fill_ellipse(img, x, 54, 3.8, 3.4, rgb(0x5e9a3a));  // a cabbage
                else fill_ellipse(img, x, 54, 3.8, 3.2, rgb(0xe07f22));       // a pumpkin
                put(img, x - 1, 52, rgb(0xa8d86a));
                break;
            default:
                if (i % 2) {
                    fill_ellipse(img, x, 55, 4.5, 1.8, rgb(0x8aa4b8));  // a fish
                    put(img, x - 3, 55, rgb(0x3a4858));
                } else {
                    fill_rect(img, x - 2, 50, 4, 7, rgb(i % 4 ? 0x3b7fd0 : 0x2fa07a));  // a bottle
                    fill_rect(img, x - 1, 48, 2, 2, rgb(0xd8c8a8));
                }
        }
        if (i % 2 == 0) fill_rect(img, x - 2, 40, 5, 6, rgb(a.goods == 2 ? 0x8c9ca8 : 0xb08850));  // jars on the shelf
    }
    outline(img, OUTLINE);
    return img;
}

// A lantern high on an iron post; its glass is the glow.
std::pair<Image, Image> lamp_post() {
    Image art(32, 96), glow(32, 96);
    fill_rect(art, 10, 88, 12, 6, rgb(0x2a2522));  // the foot
    fill_rect(art, 12, 84, 8, 4, rgb(0x3a3430));
    fill_rect(art, 14, 28, 4, 58, rgb(0x3a3430));
    fill_rect(art, 14, 28, 1, 58, rgb(0x5a524c));
    fill_rect(art, 9, 26, 14, 3, rgb(0x2e2a28));   // the lantern's floor
    fill_rect(art, 9, 8, 14, 19, rgb(0x2e2a28));
    fill_rect(art, 11, 10, 10, 15, rgb(0xffb14a));
    fill_ellipse(art, 16, 17, 3.0, 5.0, rgb(0xffe7a8));
    fill_rect(art, 15, 10, 2, 15, rgb(0x2e2a28));  // its middle bar
    fill_rect(art, 7, 5, 18, 3, rgb(0x24201e));    // the cap
    fill_rect(art, 12, 2, 8, 3, rgb(0x24201e));
    for (int y = 10; y < 25; ++y)
        for (int x = 11; x < 21; ++x)
            if (x != 15 && x != 16) put(glow, x, y, get(art, x, y));
    outline(art, OUTLINE);
    return {art, glow};
}

void crate_at(Image& img, int ox, int oy, int size, std::uint32_t wood) {
    fill_rect(img, ox, oy, size, size, rgb(wood));
    fill_rect(img, ox, oy, size, 3, shade(rgb(wood), 24));
    for (int i = 0; i < size; ++i) put(img, ox + i, oy + i, shade(rgb(wood), -45));
    fill_rect(img, ox, oy, 2, size, shade(rgb(wood), -45));
    fill_rect(img, ox + size - 2, oy, 2, size, shade(rgb(wood), -45));
}

Image crate_stack() {
    Image img(32, 64);
    crate_at(img, 3, 38, 24, 0xa67a44);
    crate_at(img, 6, 18, 20, 0x9a6e3c);
    outline(img, OUTLINE);
    return img;
}

Image sacks() {
    Image img(32, 32);
    for (const auto& [cx, cy, tint] : {std::tuple{11.0, 21.0, 0}, std::tuple{21.0, 22.0, -14}}) {
        fill_ellipse(img, cx, cy, 7.5, 8.5, shade(rgb(0xc8a870), tint));
        fill_ellipse(img, cx - 2, cy - 2, 3.0, 3.5, shade(rgb(0xdcc08a), tint));
        fill_rect(img, static_cast<int>(cx) - 2, static_cast<int>(cy) - 11, 4, 3, shade(rgb(0xa88a58), tint));
        fill_rect(img, static_cast<int>(cx) - 3, static_cast<int>(cy) - 8, 6, 1, rgb(0x6e4826));  // the tie
    }
    outline(img, OUTLINE);
    return img;
}

// Brick courses as the brick wall tile draws them, so a front meets the wall below.
void brick_face(Image& img, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int row = (y0 + y) / 8;
            const int bx = (x0 + x + (row % 2) * 8) % 32;
            Rgba c = shade(rgb(0xa4553c), static_cast<int>(hash32(510, bx / 16 + row * 2) % 26) - 13);
            if ((y0 + y) % 8 == 0 || bx % 16 == 0) c = rgb(0x6b5a4e);
            else if ((y0 + y) % 8 == 1) c = shade(c, 22);
            put(img, x0 + x, y0 + y, c);
        }
}

// Two cells of a house's front wall, below the eaves: brick under a timber beam, a
// shuttered window with a flower box.
Image house_window(std::uint32_t shutter) {
    Image img(64, 32);
    brick_face(img, 0, 0, 64, 32);
    fill_rect(img, 0, 0, 64, 4, rgb(0x5c3a1b));  // the beam under the eaves
    fill_rect(img, 0, 3, 64, 1, rgb(0x3a2616));
    fill_rect(img, 20, 5, 24, 20, rgb(0x4a3020));  // the frame
    fill_rect(img, 22, 7, 20, 16, rgb(0x8fb4c8));  // the glass, lighter at the top
    fill_rect(img, 22, 7, 20, 4, rgb(0xb4d2e0));
    fill_rect(img, 31, 7, 2, 16, rgb(0x4a3020));
    fill_rect(img, 22, 14, 20, 2, rgb(0x4a3020));
    for (const int x : {12, 44}) {  // shutters
        fill_rect(img, x, 5, 8, 20, rgb(shutter));
        for (int y = 7; y < 24; y += 3) fill_rect(img, x + 1, y, 6, 1, shade(rgb(shutter), -30));
    }
    fill_rect(img, 18, 25, 28, 4, rgb(0x6e4826));  // the flower box
    fill_rect(img, 19, 24, 26, 1, rgb(0x4f8a3a));
    for (int i = 0; i < 9; ++i)
        put(img, 20 + i * 3, 23 + static_cast<int>(hash32(37, i) % 2),
            rgb(i % 3 == 0 ? 0xf4e04d : (i % 3 == 1 ? 0xe84a5f : 0xffffff)));
    fill_rect(img, 0, 30, 64, 2, rgb(0x5e4a40));  // the plinth where the wall meets the street
    outline(img, OUTLINE);
    return img;
}

// The open doorway of a house's front under a lintel; the way in stays free.
Image house_door() {
    Image img(32, 32);
    brick_face(img, 0, 0, 32, 32);
    fill_rect(img, 0, 0, 32, 4, rgb(0x5c3a1b));
    fill_rect(img, 0, 3, 32, 1, rgb(0x3a2616));
    fill_rect(img, 5, 5, 22, 27, rgb(0x5c3a1b));   // the frame
    fill_rect(img, 8, 8, 16, 24, rgb(0x1c1410));   // the dark inside
    fill_rect(img, 8, 8, 4, 24, rgb(0x8a5a2e));    // the door, swung open
    fill_rect(img, 8, 8, 4, 1, rgb(0xa87444));
    fill_rect(img, 4, 5, 24, 3, rgb(0x3a2616));    // the lintel
    outline(img, OUTLINE);
    return img;
}

}  // namespace

std::vector<SampleObject> market_objects() {
    using namespace object_ids;
    std::vector<SampleObject> objects;
    const Value counter = Value::array({Value::array({0, 2}), Value::array({1, 2}), Value::array({2, 2})});
    const std::pair<std::int32_t, Awning> stalls[] = {{STALL_RED, {0xc23b2e, 0x8a2418, 0}},
                                                      {STALL_GREEN, {0x3f8a4a, 0x28602f, 1}},
                                                      {STALL_BLUE, {0x3b6fc2, 0x244a88, 2}}};
    for (const auto& [id, awning] : stalls)
        add_object(objects, id,
            {{"kind", "furniture"}, {"category", "market"}, {"size", {3, 3}}, {"anchor", {1, 2}}, {"stands", counter},
             {"collision", counter}, {"stance", "upright"}, {"names", object_names("Stragan", "Market stall")}},
            stall(awning));
    auto [lamp_art, lamp_glow] = lamp_post();
    add_object(objects, LAMP_POST,
        {{"kind", "light"}, {"category", "town"}, {"size", {1, 3}}, {"anchor", {0, 2}}, {"collision", {{0, 2}}},
         {"stance", "upright"},
         {"light", {{"energy", 1.1}, {"color", "#ffc27a"}, {"reach", 5}, {"flicker", false}, {"cell", {0, 0}}}},
         {"names", object_names("Latarnia", "Lamp post")}},
        lamp_art, lamp_glow);
    add_object(objects, CRATE_STACK,
        {{"kind", "furniture"}, {"category", "storage"}, {"size", {1, 2}}, {"anchor", {0, 1}}, {"collision", {{0, 1}}},
         {"stance", "upright"}, {"names", object_names("Stos skrzyń", "Stacked crates")}},
        crate_stack());
    add_object(objects, SACKS,
        {{"kind", "furniture"}, {"category", "storage"}, {"collision", {{0, 0}}}, {"names", object_names("Worki", "Sacks")}},
        sacks());
    add_object(objects, HOUSE_WINDOW,
        {{"kind", "wall"}, {"category", "building"}, {"size", {2, 1}}, {"stands", {{0, 0}, {1, 0}}},
         {"collision", {{0, 0}, {1, 0}}}, {"stance", "upright"}, {"names", object_names("Okno", "Window")}},
        house_window(0x3f6b3a));
    add_object(objects, HOUSE_DOOR,
        {{"kind", "wall"}, {"category", "building"}, {"stands", {{0, 0}}}, {"stance", "doorway"},
         {"names", object_names("Wejście", "Doorway")}},
        house_door());
    return objects;
}

}  // namespace content
