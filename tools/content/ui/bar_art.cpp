#include "tools/content/ui/bar_art.h"

#include <cstdlib>

#include "tools/content/ui/pixel_color.h"

namespace ui_art {

namespace {

using engine::Color;
using engine::Image;

const Color EDGE = rgb(0x0b0a08);
const Color CLEAR{0, 0, 0, 0};

// An empty frame: a dark outline around a darker well, the well's top row a shade lighter.
Image frame(int height, std::uint32_t well, std::uint32_t rim) {
    Image image(BAR_WIDTH, height);
    image.fill_rect({0, 0, BAR_WIDTH, height}, EDGE);
    image.fill_rect({1, 1, BAR_WIDTH - 2, height - 2}, rgb(well));
    for (int x = 1; x < BAR_WIDTH - 1; ++x) image.set_pixel(x, 1, rgb(rim));
    return image;
}

// A fill for inside the frame: light top row, body, dark bottom row; the outline stays clear.
Image fill(int height, std::uint32_t light, std::uint32_t body, std::uint32_t dark) {
    Image image(BAR_WIDTH, height);
    image.fill_rect({0, 0, BAR_WIDTH, height}, CLEAR);
    for (int y = 1; y < height - 1; ++y) {
        const Color c = rgb(y == 1 && height > 3 ? light : (y == height - 2 && height > 3 ? dark : body));
        for (int x = 1; x < BAR_WIDTH - 1; ++x) image.set_pixel(x, y, c);
    }
    return image;
}

// The badges: a framed diamond (players), a rounded square (NPCs), a shield with
// a notch (monsters); bosses wear a crown row, aggressive ones a red field.
Image badge(std::uint32_t field, std::uint32_t mark, bool crown, int shape) {
    Image image(BADGE_SIZE, BADGE_SIZE);
    image.fill_rect({0, 0, BADGE_SIZE, BADGE_SIZE}, CLEAR);
    for (int y = 0; y < BADGE_SIZE; ++y) {
        for (int x = 0; x < BADGE_SIZE; ++x) {
            const int dx = x * 2 - 7, dy = y * 2 - 7;  // doubled offsets from the centre
            bool inside = false, edge = false;
            if (shape == 0) {  // diamond
                const int d = std::abs(dx) + std::abs(dy);
                inside = d <= 8;
                edge = d >= 6 && inside;
            } else if (shape == 1) {  // rounded square
                inside = !((x == 0 || x == 7) && (y == 0 || y == 7));
                edge = inside && (x == 0 || x == 7 || y == 0 || y == 7);
            } else {  // shield: square top, pointed bottom
                inside = y < 5 ? true : std::abs(dx) <= (7 - y) * 2 + 1;
                edge = inside && (x == 0 || x == 7 || y == 0 || (y >= 5 && std::abs(dx) >= (7 - y) * 2 - 1));
            }
            if (!inside) continue;
            image.set_pixel(x, y, edge ? EDGE : rgb(field));
        }
    }
    image.set_pixel(3, 3, rgb(mark));
    image.set_pixel(4, 3, rgb(mark));
    image.set_pixel(3, 4, rgb(mark));
    image.set_pixel(4, 4, rgb(mark));
    if (crown) {
        for (int x : {1, 3, 4, 6}) image.set_pixel(x, 0, rgb(0xffd34a));
        for (int x = 1; x <= 6; ++x) image.set_pixel(x, 1, rgb(0xffd34a));
    }
    return image;
}

}  // namespace

std::map<std::string, Image> make_bar_art() {
    const std::string dir = std::string(BAR_FOLDER) + "/";
    std::map<std::string, Image> art;
    struct Style {
        const char* name;
        std::uint32_t well, rim, light, body, dark;
    };
    // Plain (players, peaceful monsters), party, NPC, enemy (aggressive) and warning frames.
    const Style styles[] = {
        {"HpBar", 0x1d1412, 0x2b1d1a, 0x7de27a, 0x3fb548, 0x247a2c},
        {"PartyBar", 0x111a22, 0x1a2833, 0x8ad8ff, 0x3a9fe0, 0x1f6496},
        {"NpcBar", 0x1e1a10, 0x2c2618, 0xf3dc9c, 0xd6b25a, 0x94762e},
        {"EnemyBar", 0x220f0d, 0x331613, 0xff8a70, 0xd8362a, 0x8c1a14},
        {"WarningBar", 0x221b0c, 0x332812, 0xffd27a, 0xe59a2a, 0x9a5e12},
    };
    for (const Style& s : styles) {
        art[dir + s.name + "Empty.png"] = frame(HP_HEIGHT, s.well, s.rim);
        art[dir + s.name + "Full.png"] = fill(HP_HEIGHT, s.light, s.body, s.dark);
    }
    art[dir + "GhostBar.png"] = fill(HP_HEIGHT, 0xfff4e0, 0xf0dcc0, 0xc8b090);
    art[dir + "ShieldBar.png"] = fill(HP_HEIGHT, 0xf4fbff, 0xc4e4f4, 0x8cb8d0);
    art[dir + "ManaBarEmpty.png"] = frame(ROW_HEIGHT, 0x0d1220, 0x0d1220);
    art[dir + "ManaBarFull.png"] = fill(ROW_HEIGHT, 0x6aaefc, 0x3c7ef0, 0x2454b0);
    art[dir + "ManaBarCast.png"] = fill(ROW_HEIGHT, 0xffe7a0, 0xf5c542, 0xb88a1c);
    art[dir + "ProgressBarEmpty.png"] = frame(ROW_HEIGHT, 0x16140f, 0x16140f);
    art[dir + "ProgressBarFull.png"] = fill(ROW_HEIGHT, 0xfff2b0, 0xf0d060, 0xb89a30);
    art[dir + "BadgePlayer.png"] = badge(0x3fb548, 0xe8ffe8, false, 0);
    art[dir + "BadgeNpc.png"] = badge(0xd6b25a, 0x3a2a10, false, 1);
    art[dir + "BadgeMonster.png"] = badge(0x8a8a8a, 0x202020, false, 2);
    art[dir + "BadgeMonsterAggressive.png"] = badge(0xd8362a, 0xffe0d0, false, 2);
    art[dir + "BadgeBoss.png"] = badge(0x8a8a8a, 0x202020, true, 2);
    art[dir + "BadgeBossAggressive.png"] = badge(0xd8362a, 0xffe0d0, true, 2);
    return art;
}

}  // namespace ui_art
