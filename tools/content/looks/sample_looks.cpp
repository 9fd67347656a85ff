/*
 * Collects the sample art in memory under its project-relative paths and encodes it as file
 * contents. make_sample_looks gathers pictures and texts from the drawing code here and from the
 * monster, projectile, effect and asleep art; generate_sample_looks then turns the pictures into
 * PNG bytes and the texts into raw bytes. Outfits and icons are chosen by plain indices, so the
 * order of the name tables in the header must match the tables and cases here.
 */
#include "tools/content/looks/sample_looks.h"

#include <cmath>
#include <iterator>

#include "tools/content/looks/asleep_art.h"
#include "tools/content/looks/effect_art.h"
#include "tools/content/looks/figure_art.h"
#include "tools/content/looks/looks_canvas.h"
#include "tools/content/looks/monster_art.h"
#include "tools/content/looks/projectile_art.h"

namespace looks {

namespace {

// Three parallel tables indexed by `look`: 0 to 3 follow PROFESSIONS, 4 and 5 follow
// PREMIUM_OUTFITS. A new outfit needs an entry in each of them.
constexpr Outfit LOOKS[] = {Outfit::KNIGHT, Outfit::ARCHER, Outfit::MAGE, Outfit::CLERIC, Outfit::NOBLE, Outfit::ROYAL};
constexpr Rgb SKINS[] = {hex(0xe8b996), hex(0xc68e64), hex(0xf1c9a5), hex(0xa8714a), hex(0xf0c8a0), hex(0xd8a27a)};
constexpr Rgb HAIRS[] = {hex(0x6b4226), hex(0xd9b45a), hex(0x2c2c34), hex(0xa0522d), hex(0x3a2418), hex(0xe0c060)};

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

engine::Image outfit_sheet(int look, bool female) {
    const int s = OUTFIT_FRAME;
    // Eight direction columns of frames and, from column 8 on, their masks. place_frame finds the
    // mask half from the sheet's width, so the 16 must stay twice the number of directions.
    engine::Image sheet(16 * s, 55 * s);
    const FigureStyle style{LOOKS[look], female, SKINS[look], HAIRS[look]};
    for (int row = 0; row < 55; ++row) {
        // The pose depends on the row alone, so the eight directions of a row show the same moment
        // of the animation.
        const Pose pose = pose_of_row(row);
        for (int col = 0; col < 8; ++col) {
            LooksCanvas canvas(s);
            draw_figure(canvas, style, facing_of_column(col), pose);
            place_frame(sheet, canvas, col, row, true);
        }
    }
    return sheet;
}

// `index` is a position in SKILL_ICONS and must be 0 to 9, as BACKS is read before the switch.
// Index 5, "noneicon", has no case of its own and gets its picture from default.
engine::Image skill_icon(int index) {
    static constexpr Rgb BACKS[] = {hex(0x7a2e2e), hex(0x2e5a2e), hex(0x8a3a10), hex(0x2e4a7a), hex(0x5a4a3a),
                                    hex(0x3a3a3a), hex(0x4a3a5a), hex(0x2e5a5a), hex(0x5a5a2e), hex(0x3a4a3a)};
    LooksCanvas c(32);
    // The backdrop covers pixels 1 to 30 and leaves a clear one-pixel border for the outline at
    // the end. The four corner pixels touch no painted neighbour and stay clear, which rounds the
    // icon slightly.
    c.rect(1, 1, 30, 30, BACKS[index]);
    c.rect(1, 1, 30, 2, shaded(BACKS[index], 40));
    switch (index) {
        case 0:  // cleave: a blade
            // Each step goes one pixel right and one up, from (7, 24) to (24, 7); the 3 px width
            // makes the steps overlap into a solid diagonal.
            for (int i = 0; i < 18; ++i) c.rect(7 + i, 24 - i, 3, 2, hex(0xd0d8e0));
            c.rect(5, 24, 6, 2, hex(0xc8a040));
            break;
        case 1:  // power shot: an arrow
            for (int i = 0; i < 20; ++i) c.put(6 + i, 25 - i, hex(0xe0c080));
            c.rect(23, 5, 4, 4, hex(0xd0d8e0));
            break;
        case 2:  // fireball
            c.ellipse(16, 17, 9, 9, hex(0xf08020));
            c.ellipse(15, 18, 5, 5, hex(0xffe060));
            break;
        case 3:  // heal: a cross
            // Both bars are centred on (16, 16), one 6 by 20 and the other 20 by 6.
            c.rect(13, 6, 6, 20, hex(0xf0f0f0));
            c.rect(6, 13, 20, 6, hex(0xf0f0f0));
            break;
        case 4:  // mining: a pick
            for (int i = 0; i < 16; ++i) c.put(9 + i, 24 - i, hex(0x8a5a2b));
            c.rect(17, 6, 10, 3, hex(0xb0b8c0));
            break;
        case 6:  // trading stall: a striped awning over a counter with a coin
            for (int i = 0; i < 5; ++i) c.rect(5 + i * 4, 6, 4, 6, i % 2 == 0 ? hex(0xd04030) : hex(0xf0e0c0));
            c.rect(5, 12, 20, 1, hex(0x603018));
            c.rect(6, 13, 2, 9, hex(0x8a5a2b));
            c.rect(22, 13, 2, 9, hex(0x8a5a2b));
            // Painted after the posts, so the counter covers their lowest row.
            c.rect(4, 21, 22, 4, hex(0xa06a30));
            c.ellipse(15, 18, 3, 3, hex(0xf0c040));
            break;
        case 7:  // combining: four small caps joined into one larger, brighter one
            // i % 2 picks the column and i / 2 the row, giving centres (6, 8), (12, 8), (6, 14)
            // and (12, 14).
            for (int i = 0; i < 4; ++i) c.ellipse(6 + (i % 2) * 6, 8 + (i / 2) * 6, 2, 2, hex(0xa07040));
            c.rect(18, 10, 7, 2, hex(0xe0e0c0));  // an arrow to the right
            c.rect(23, 8, 2, 6, hex(0xe0e0c0));
            c.rect(25, 9, 1, 4, hex(0xe0e0c0));
            c.ellipse(16, 22, 7, 5, hex(0xd09850));
            c.rect(10, 22, 13, 2, hex(0x7a4a20));
            c.put(13, 19, hex(0xfff0c0));
            break;
        case 8:  // dash: a boot leaving three speed streaks behind
            // The streaks share their left end and shorten downward: 8, 6, then 4 pixels.
            for (int i = 0; i < 3; ++i) c.rect(4, 9 + i * 5, 8 - i * 2, 2, hex(0xe0e0c0));
            c.rect(15, 7, 6, 13, hex(0x8a5a2b));
            c.rect(15, 18, 12, 5, hex(0x8a5a2b));
            c.rect(15, 23, 13, 2, hex(0x402810));
            c.rect(15, 7, 6, 2, hex(0xb07a40));
            break;
        case 9:  // play dead: a figure lying on its back, eyes crossed out
            c.ellipse(8, 19, 4, 4, hex(0xe0c0a0));
            c.rect(12, 17, 15, 5, hex(0x6a7a9a));
            c.rect(26, 15, 2, 3, hex(0x402810));
            c.rect(26, 21, 2, 3, hex(0x402810));
            c.put(6, 17, hex(0x101010));
            c.put(7, 18, hex(0x101010));
            c.put(7, 17, hex(0x101010));
            c.put(6, 18, hex(0x101010));
            c.rect(4, 25, 24, 1, hex(0x2a3a2a));
            break;
        default:  // noneicon: a question mark
            c.rect(12, 7, 8, 3, hex(0xc0c0c0));
            c.rect(19, 9, 3, 6, hex(0xc0c0c0));
            c.rect(15, 15, 5, 3, hex(0xc0c0c0));
            c.rect(15, 18, 3, 3, hex(0xc0c0c0));
            c.rect(15, 23, 3, 3, hex(0xc0c0c0));
            break;
    }
    // The glyphs stay inside the backdrop, so the outline only fills the border around it.
    c.outline(hex(0x101010));
    return c.picture();
}

engine::Image skill_slot_plate() {
    // The plate of a skill slot and of the HUD's level-up buttons, drawn as a 9-slice with
    // 3 px edges: a dark outline, a bronze rim lit on top, a dark well that lightens upward.
    constexpr int SIZE = 32;
    LooksCanvas c(SIZE);
    // Each smaller rectangle leaves a one-pixel ring of the one before it, so the order from
    // outside to inside matters. The fill reaches the frame's edge, leaving no clear pixel for
    // outline() to use.
    c.rect(0, 0, SIZE, SIZE, hex(0x140d08));
    c.rect(1, 1, SIZE - 2, SIZE - 2, hex(0x7a5028));
    c.rect(1, 1, SIZE - 2, 1, hex(0xb07a40));
    c.rect(2, 2, SIZE - 4, SIZE - 4, hex(0x24180e));
    // The well loses one colour step every three rows: shade 0 at y 3 to 5, -1 at y 6 to 8, down
    // to -8 at y 28.
    for (int y = 3; y < SIZE - 3; ++y) c.rect(3, y, SIZE - 6, 1, shaded(hex(0x3a2a1a), -(y - 3) / 3));
    return c.picture();
}

SampleLooks make_sample_looks() {
    SampleLooks looks;
    constexpr int PROFESSION_LOOKS = static_cast<int>(std::size(PROFESSIONS));
    // p runs over both name tables and is also the `look` of outfit_sheet: with four professions,
    // p 4 is PREMIUM_OUTFITS[0], "Noble". Two cuts of six families make twelve sheets.
    for (int p = 0; p < PROFESSION_LOOKS + static_cast<int>(std::size(PREMIUM_OUTFITS)); ++p) {
        const std::string family = p < PROFESSION_LOOKS ? PROFESSIONS[p] : PREMIUM_OUTFITS[p - PROFESSION_LOOKS];
        for (const bool female : {false, true}) {
            const std::string id = family + (female ? "_Female" : "_Male");
            looks.pictures["assets/outfits/" + id + ".png"] = outfit_sheet(p, female);
        }
    }
    for (MonsterLook& look : sample_monsters()) {
        // Only the sheet is moved out; type and description are still read on the next line.
        looks.pictures["animations/monsters/" + look.type + ".png"] = std::move(look.sheet);
        looks.texts["animations/monsters/" + look.type + ".json"] = look.description.dump(1) + "\n";
    }
    for (int i = 0; i < static_cast<int>(std::size(SKILL_ICONS)); ++i)
        looks.pictures["assets/images/skills/" + std::string(SKILL_ICONS[i]) + ".png"] = skill_icon(i);
    // Draws the icon a second time under another path; the index is the one used in SKILL_ICONS.
    for (const auto& [path, index] : JOB_ICON_FILES) looks.pictures[path] = skill_icon(index);
    looks.pictures["assets/images/effects/selection_ring_soft.png"] = selection_ring_soft();
    looks.pictures["assets/images/entities/dethbody.png"] = death_body();
    looks.pictures["assets/images/effects/asleep_back.png"] = asleep_back();
    looks.pictures["assets/images/effects/asleep_front.png"] = asleep_front();
    looks.texts["shaders/selection_ring.glsl"] = selection_ring_shader();
    looks.pictures["assets/images/skills/slotbg.png"] = skill_slot_plate();
    for (const char* id : PROJECTILES) looks.pictures["assets/projectiles/" + std::string(id) + ".png"] = projectile_sheet(id);
    return looks;
}

ContentFiles generate_sample_looks() {
    const SampleLooks looks = make_sample_looks();
    ContentFiles files;
    // Both loops write into one map, so a text would replace a picture stored under the same path.
    for (const auto& [path, picture] : looks.pictures) files[path] = picture.save_png_to_memory();
    for (const auto& [path, text] : looks.texts) files[path] = bytes_of(text);
    return files;
}

std::vector<std::string> sample_looks_folders() {
    // Stale files are removed from these folders, so list one only if its whole content comes from
    // make_sample_looks. The job pictures directly under assets and the shader under shaders are
    // written as well, but their folders are not listed.
    return {"assets/outfits", "animations/monsters", "assets/images/skills", "assets/images/effects",
            "assets/images/entities", "assets/projectiles"};
}

}  // namespace looks
