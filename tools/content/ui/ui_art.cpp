#include "tools/content/ui/ui_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/content/ui/bar_art.h"
#include "tools/content/ui/loot_bubble_art.h"
#include "tools/content/ui/pixel_color.h"
#include "tools/content/ui/radial_art.h"

namespace ui_art {

namespace {

using engine::Color;
using engine::Image;

const Color OUTLINE = rgb(0x1c1008);
const Color BRONZE_DARK = rgb(0x5c3a1a);
const Color BRONZE = rgb(0x8c5a2c);
const Color BRONZE_LIGHT = rgb(0xc08a4a);
const Color GOLD = rgb(0xe8bc6c);

void row(Image& image, int y, int x0, int x1, const Color& c) {
    for (int x = x0; x <= x1; ++x) image.set_pixel(x, y, c);
}
void column(Image& image, int x, int y0, int y1, const Color& c) {
    for (int y = y0; y <= y1; ++y) image.set_pixel(x, y, c);
}

// A small integer hash: the same pixel always gets the same noise.
std::uint32_t noise(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Rings by their distance from the outer edge; every ring is uniform along
// its edge, so the slice edges tile without seams.
Image window_frame() {
    Image image(FRAME_SIZE, FRAME_SIZE);
    const Color rings[] = {OUTLINE, BRONZE_LIGHT, BRONZE, BRONZE_DARK, rgb(0x1c1008, 216), rgb(0, 90), rgb(0, 40)};
    for (int y = 0; y < FRAME_SIZE; ++y)
        for (int x = 0; x < FRAME_SIZE; ++x) {
            const int d = std::min({x, y, FRAME_SIZE - 1 - x, FRAME_SIZE - 1 - y});
            if (d < 7) image.set_pixel(x, y, rings[d]);
        }
    // Corner studs: a bronze plate with a gold rivet.
    for (int cx : {1, FRAME_SIZE - 6})
        for (int cy : {1, FRAME_SIZE - 6}) {
            image.fill_rect({cx, cy, 5, 5}, OUTLINE);
            image.fill_rect({cx + 1, cy + 1, 3, 3}, BRONZE);
            image.set_pixel(cx + 2, cy + 2, GOLD);
            image.set_pixel(cx + 1, cy + 1, BRONZE_LIGHT);
        }
    return image;
}

// Fine warm-neutral speckle with faint horizontal streaks.
Image window_grain() {
    Image image(GRAIN_SIZE, GRAIN_SIZE);
    for (int y = 0; y < GRAIN_SIZE; ++y)
        for (int x = 0; x < GRAIN_SIZE; ++x) {
            const int speck = static_cast<int>(noise(x, y, 7u) % 100u);
            const int streak = static_cast<int>(noise(x / 9, y, 31u) % 60u);
            const int grey = std::clamp(70 + speck + streak, 0, 255);
            const int alpha = 30 + static_cast<int>(noise(x, y, 101u) % 90u);
            image.set_pixel(x, y, Color::from_rgba8(grey, grey * 9 / 10, grey * 3 / 4, alpha));
        }
    return image;
}

struct ButtonLook {
    Color rim, fill, high, low, glyph;
    bool sunk;
};

ButtonLook button_look(int state) {
    switch (state) {
        case 1: return {BRONZE_LIGHT, rgb(0x3d2a18), rgb(0x5e4128), rgb(0x22160c), rgb(0xfff2cc), false};
        case 2: return {BRONZE_LIGHT, rgb(0x20150b), rgb(0x100a05), rgb(0x3a2816), rgb(0xf0dba6), true};
        case 3: return {rgb(0x3a3836), rgb(0x1e1d1c), rgb(0x2a2928), rgb(0x141414), rgb(0x6e6b66), false};
        default: return {BRONZE, rgb(0x2e1f12), rgb(0x4a3220), rgb(0x1a1009), rgb(0xf0dba6), false};
    }
}

// One glyph pixel with its drop shadow.
void glyph_pixel(Image& image, int x, int y, const ButtonLook& look) {
    if (x + 1 < BUTTON_PIXELS && y + 1 < BUTTON_PIXELS && image.get_pixel(x + 1, y + 1) != look.glyph)
        image.set_pixel(x + 1, y + 1, OUTLINE);
    image.set_pixel(x, y, look.glyph);
}

// A bevelled 20 x 20 box; "blank" is a nine-slice, so its corners fit in 5 px
// and its edges are uniform between them.
Image button(const std::string& art, int state) {
    const ButtonLook look = button_look(state);
    constexpr int N = BUTTON_PIXELS;
    Image image(N, N);
    image.fill_rect({0, 0, N, N}, OUTLINE);
    image.fill_rect({1, 1, N - 2, N - 2}, look.rim);
    image.fill_rect({2, 2, N - 4, N - 4}, look.fill);
    row(image, 2, 2, N - 3, look.high);
    column(image, 2, 2, N - 3, look.high);
    row(image, N - 3, 2, N - 3, look.low);
    column(image, N - 3, 3, N - 3, look.low);
    for (int x : {0, N - 1})
        for (int y : {0, N - 1}) image.set_pixel(x, y, Color(0, 0, 0, 0));
    const int shift = look.sunk ? 1 : 0;
    if (art == "close") {
        for (int i = 0; i < 8; ++i) {
            glyph_pixel(image, 6 + i + shift, 6 + i + shift, look);
            glyph_pixel(image, 13 - i + shift, 6 + i + shift, look);
        }
        for (int i = 0; i < 7; ++i) {
            glyph_pixel(image, 7 + i + shift, 6 + i + shift, look);
            glyph_pixel(image, 12 - i + shift, 6 + i + shift, look);
        }
    } else if (art == "zoom_in" || art == "zoom_out") {
        for (int i = 6; i <= 13; ++i) {
            glyph_pixel(image, i + shift, 9 + shift, look);
            glyph_pixel(image, i + shift, 10 + shift, look);
            if (art == "zoom_in") {
                glyph_pixel(image, 9 + shift, i + shift, look);
                glyph_pixel(image, 10 + shift, i + shift, look);
            }
        }
    } else if (art == "world_map") {
        // Four corner brackets: the whole map fitted in the view.
        for (int i = 0; i < 3; ++i)
            for (const auto& [cx, cy, dx, dy] : {std::array{5, 5, 1, 1}, std::array{14, 5, -1, 1},
                                                 std::array{5, 14, 1, -1}, std::array{14, 14, -1, -1}}) {
                glyph_pixel(image, cx + i * dx + shift, cy + shift, look);
                glyph_pixel(image, cx + shift, cy + i * dy + shift, look);
            }
    } else if (art == "recenter") {
        // A ring with a centre dot and four ticks: back on the character.
        for (int i = 7; i <= 12; ++i) {
            glyph_pixel(image, i + shift, 6 + shift, look);
            glyph_pixel(image, i + shift, 13 + shift, look);
            glyph_pixel(image, 6 + shift, i + shift, look);
            glyph_pixel(image, 13 + shift, i + shift, look);
        }
        for (int x : {9, 10})
            for (int y : {9, 10}) glyph_pixel(image, x + shift, y + shift, look);
        for (int t : {9, 10}) {
            glyph_pixel(image, t + shift, 4 + shift, look);
            glyph_pixel(image, t + shift, 15 + shift, look);
            glyph_pixel(image, 4 + shift, t + shift, look);
            glyph_pixel(image, 15 + shift, t + shift, look);
        }
    } else if (art == "floor_up" || art == "floor_down") {
        // A filled caret, four rows, pointing up or down.
        for (int r = 0; r < 4; ++r) {
            const int y = art == "floor_up" ? 8 + r : 11 - r;
            for (int x = 9 - r; x <= 10 + r; ++x) glyph_pixel(image, x + shift, y + shift, look);
        }
    }
    return image;
}

// The height grip under the map: two rows of bronze dots, 12 x 4 px.
Image resize_grip() {
    Image image(12, 4);
    for (int x = 0; x < 12; x += 2) {
        image.set_pixel(x, 0, BRONZE_LIGHT);
        image.set_pixel(x + 1, 1, OUTLINE);
    }
    for (int x = 2; x < 10; x += 2) {
        image.set_pixel(x, 2, BRONZE_LIGHT);
        image.set_pixel(x + 1, 3, OUTLINE);
    }
    return image;
}

// The party row's avatar, 64 x 64: a dark well shaded toward its rim with a
// soft light at its heart, and the frame laid over it: a bronze ring with gold
// studs at the corners and a clear middle.
Image avatar_background() {
    constexpr int N = AVATAR_SIZE;
    Image image(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float dx = (x + 0.5f) / N - 0.5f, dy = (y + 0.5f) / N - 0.42f;
            const float light = std::max(0.0f, 1.0f - 2.2f * std::sqrt(dx * dx + dy * dy));
            const int speck = static_cast<int>(noise(x, y, 71u) % 6u);
            const int v = 14 + static_cast<int>(light * 30.0f) + speck;
            image.set_pixel(x, y, Color::from_rgba8(v + 4, v + 1, v - 3 < 0 ? 0 : v - 3, 240));
        }
    return image;
}

Image avatar_frame() {
    constexpr int N = AVATAR_SIZE;
    Image image(N, N);
    const Color rings[] = {OUTLINE, BRONZE_LIGHT, BRONZE, BRONZE_DARK, rgb(0x1c1008, 160)};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const int d = std::min({x, y, N - 1 - x, N - 1 - y});
            if (d < 5) image.set_pixel(x, y, rings[d]);
        }
    for (int cx : {1, N - 6})
        for (int cy : {1, N - 6}) {
            image.fill_rect({cx, cy, 5, 5}, OUTLINE);
            image.fill_rect({cx + 1, cy + 1, 3, 3}, GOLD);
            image.set_pixel(cx + 1, cy + 1, rgb(0xfff0c0));
        }
    return image;
}

struct FillShades {
    Color light, body, dark;
};

// Experience strips, 8 rows: outline rows 0 and 7, bronze rims rows 1 and 6,
// the fill in rows 2 to 5 from column 3 to column 172.
Image experience_strip(const std::string& kind) {
    Image image(STRIP_WIDTH, EXPERIENCE_HEIGHT);
    const int last = STRIP_WIDTH - 1;
    if (kind == "frame") {
        row(image, 0, 0, last, OUTLINE);
        row(image, 7, 0, last, OUTLINE);
        column(image, 0, 0, 7, OUTLINE);
        column(image, last, 0, 7, OUTLINE);
        row(image, 1, 1, last - 1, BRONZE_LIGHT);
        row(image, 6, 1, last - 1, BRONZE_DARK);
        for (int x : {1, 2, last - 2, last - 1}) column(image, x, 2, 5, BRONZE);
        for (int x : {1, last - 1}) column(image, x, 3, 4, GOLD);
        return image;
    }
    if (kind == "track") {
        image.fill_rect({1, 1, STRIP_WIDTH - 2, 6}, rgb(0x05080b, 210));
        row(image, 2, 3, last - 3, rgb(0x121a22, 220));
        return image;
    }
    const FillShades shades = kind == "class" ? FillShades{rgb(0xd6a8f4), rgb(0xa062d2), rgb(0x6a3a92)}
                                              : FillShades{rgb(0xffd27a), rgb(0xf2a33a), rgb(0xb8661c)};
    row(image, 2, 3, last - 3, shades.light);
    for (int y : {3, 4}) row(image, y, 3, last - 3, shades.body);
    row(image, 5, 3, last - 3, shades.dark);
    return image;
}

// Resource strips, 20 rows: end caps in columns 0-7 and 167-175 over all but
// the outer rows, rims on rows 2-3 and 16-17, the fill in rows 4 to 15 from
// column 8 to column 166.
Image resource_strip(const std::string& kind) {
    Image image(STRIP_WIDTH, RESOURCE_HEIGHT);
    const int last = STRIP_WIDTH - 1;
    if (kind == "frame") {
        row(image, 2, 7, last - 8, OUTLINE);
        row(image, 3, 7, last - 8, BRONZE_LIGHT);
        row(image, 16, 7, last - 8, BRONZE_DARK);
        row(image, 17, 7, last - 8, OUTLINE);
        for (int left : {0, last - 8}) {
            image.fill_rect({left, 1, 9, 18}, OUTLINE);
            image.fill_rect({left + 1, 2, 7, 16}, BRONZE);
            column(image, left + 1, 2, 17, BRONZE_LIGHT);
            row(image, 2, left + 1, left + 7, BRONZE_LIGHT);
            column(image, left + 7, 3, 17, BRONZE_DARK);
            row(image, 17, left + 2, left + 7, BRONZE_DARK);
            image.fill_rect({left + 3, 8, 3, 4}, OUTLINE);
            image.fill_rect({left + 4, 9, 1, 2}, GOLD);
        }
        // The caps' inner edge lies over the track's ends only.
        column(image, 8, 4, 15, OUTLINE);
        column(image, last - 8, 4, 15, OUTLINE);
        return image;
    }
    if (kind == "track") {
        image.fill_rect({8, 4, STRIP_WIDTH - 17, 12}, rgb(0x03050a, 194));
        row(image, 4, 8, last - 9, rgb(0x0e141c, 210));
        return image;
    }
    const FillShades shades = kind == "mana" ? FillShades{rgb(0x4a9af0), rgb(0x1470d1), rgb(0x0a3f80)}
                                             : FillShades{rgb(0xf06048), rgb(0xd02a17), rgb(0x8a150c)};
    for (int y = 4; y <= 15; ++y)
        row(image, y, 8, last - 9, y <= 5 ? shades.light : (y >= 13 ? shades.dark : shades.body));
    return image;
}

// The window frame's maximize and restore glyphs: one large box, or two
// overlapping smaller ones, in a light line on a clear ground.
Image window_icon(bool restore) {
    Image image(ICON_SIZE, ICON_SIZE);
    const engine::Color line{0.92f, 0.88f, 0.78f, 1.0f};
    const auto box = [&](int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x) {
            image.set_pixel(x, y0, line);
            image.set_pixel(x, y0 + 1, line);  // the title edge is thicker
            image.set_pixel(x, y1, line);
        }
        for (int y = y0; y <= y1; ++y) {
            image.set_pixel(x0, y, line);
            image.set_pixel(x1, y, line);
        }
    };
    if (!restore) {
        box(1, 1, ICON_SIZE - 2, ICON_SIZE - 2);
        return image;
    }
    box(4, 1, ICON_SIZE - 2, ICON_SIZE - 5);
    for (int x = 1; x <= ICON_SIZE - 5; ++x)
        for (int y = 4; y <= ICON_SIZE - 2; ++y) image.set_pixel(x, y, engine::Color{0, 0, 0, 0});
    box(1, 4, ICON_SIZE - 5, ICON_SIZE - 2);
    return image;
}

// An item slot's ground: a sunk dark well in a thin bronze rim, shaded from the
// top-left, with a faint speckle so a stretched slot does not look flat.
Image item_slot() {
    Image image(SLOT_SIZE, SLOT_SIZE);
    const int last = SLOT_SIZE - 1;
    for (int y = 0; y < SLOT_SIZE; ++y)
        for (int x = 0; x < SLOT_SIZE; ++x) {
            const int d = std::min({x, y, last - x, last - y});
            if (d == 0) {
                image.set_pixel(x, y, OUTLINE);
                continue;
            }
            if (d == 1) {
                image.set_pixel(x, y, x + y < last ? BRONZE_DARK : BRONZE);
                continue;
            }
            const bool shade = x == 2 || y == 2 || x == 3 || y == 3;
            const int speck = static_cast<int>(noise(x, y, 53u) % 12u);
            const int base = shade ? 10 : 22 + speck;
            image.set_pixel(x, y, Color::from_rgba8(base + 6, base + 2, base - 2 < 0 ? 0 : base - 2, 236));
        }
    return image;
}

}  // namespace

std::map<std::string, Image> make_ui_art() {
    std::map<std::string, Image> art;
    const std::string refined = "assets/images/ui/minimap_refined/";
    art[refined + "minimap_frame_9slice.png"] = window_frame();
    art[refined + "window_grain.png"] = window_grain();
    art[refined + "resize_grip.png"] = resize_grip();
    for (const char* name : BUTTON_ARTS)
        for (int state = 0; state < 4; ++state)
            art[refined + "buttons/" + name + "_" + BUTTON_STATES[state] + ".png"] = button(name, state);
    const std::string experience = "assets/images/ui/experience_pixel/";
    art[experience + "exp_track.png"] = experience_strip("track");
    art[experience + "exp_frame.png"] = experience_strip("frame");
    art[experience + "base_fill.png"] = experience_strip("base");
    art[experience + "class_fill.png"] = experience_strip("class");
    const std::string party = "assets/images/ui/party_panel_refined/";
    art[party + "bar_track.png"] = resource_strip("track");
    art[party + "bar_frame.png"] = resource_strip("frame");
    art[party + "hp_fill.png"] = resource_strip("hp");
    art[party + "mana_fill.png"] = resource_strip("mana");
    art[party + "avatar_background.png"] = avatar_background();
    art[party + "avatar_frame.png"] = avatar_frame();
    art["assets/retro_ui/icons/maximize.png"] = window_icon(false);
    art["assets/retro_ui/icons/restore.png"] = window_icon(true);
    art[std::string(SLOT_FOLDER) + "/slotbg.png"] = item_slot();
    art.merge(make_bar_art());
    art.merge(make_radial_art());
    art.merge(make_loot_bubble_art());
    return art;
}

std::map<std::string, std::vector<std::uint8_t>> generate_ui_art() {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& [path, picture] : make_ui_art()) files[path] = picture.save_png_to_memory();
    return files;
}

std::vector<std::string> ui_art_folders() {
    // Only folders this generator fills alone: the slot folder also holds the empty-slot
    // pictures of another generator, so its one picture there is overwritten, not cleared.
    return {"assets/images/ui/minimap_refined", "assets/images/ui/experience_pixel",
            "assets/images/ui/party_panel_refined", "assets/retro_ui/icons", BAR_FOLDER, "assets/ui", LOOT_BUBBLE_FOLDER};
}

}  // namespace ui_art
