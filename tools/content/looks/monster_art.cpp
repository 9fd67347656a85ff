/*
 * Draws a sheet for each monster in the table of sample_monsters and builds the animation
 * description that goes with it. make() runs the monster's draw function for each used row and
 * direction on a fresh canvas, places the frame, then turns ACTIONS into frame numbers of the same
 * sheet. The row number ties it together: draw functions compare it with literal ranges to choose
 * a pose, while ACTIONS names those ranges for playback, so both have to change together.
 */
#include "tools/content/looks/monster_art.h"

#include <cmath>
#include <functional>

#include "tools/content/looks/figure_art.h"
#include "tools/content/looks/looks_canvas.h"

namespace looks {

namespace {

constexpr Rgb OUTLINE = hex(0x1e1a18);
constexpr Rgb EYE = hex(0x101010);

// What a monster does in one frame: the action's row offset and a phase.
struct Frame {
    int row = 0;
    int col = 0;  // direction: up, right, down, left
};

struct Action {
    const char* name;
    int first_row;
    int rows;
    double fps;
    bool loop;
};
// Rows run on without gaps: idle 0-1, walk 2-5, attack 6-8, hurt 9-10, death 11-13.
constexpr Action ACTIONS[] = {
    {"idle", 0, 2, 3, true},  {"walk", 2, 4, 8, true},   {"attack", 6, 3, 10, false},
    {"hurt", 9, 2, 12, false}, {"death", 11, 3, 7, false},
};
// Indexed by sheet column, in the order dx_of assumes.
constexpr const char* DIRECTIONS[] = {"up", "right", "down", "left"};

int dx_of(int col) { return col == 1 ? 1 : col == 3 ? -1 : 0; }

void draw_rat(LooksCanvas& c, Frame f) {
    const int dx = dx_of(f.col);
    const int bob = f.row % 2;
    // Death rows 11, 12, 13 give 2, 4, 6. By the last one the body's vertical radius has gone from
    // 5 to 3 and its centre has sunk 3 pixels, so it flattens toward the ground.
    const int dead = f.row >= 11 ? (f.row - 10) * 2 : 0;
    // An attack pushes the body 2 pixels along a sideways facing; up and down have dx 0 and stay
    // in place.
    const double cx = 16 + (f.row >= 6 && f.row <= 8 ? dx * 2 : 0);
    c.rect(static_cast<int>(cx) - 10 * (dx == 0 ? 0 : dx), 20, dx == 0 ? 1 : 6, 1, hex(0xd89aa0));  // tail
    c.ellipse(cx, 21 + bob + dead / 2, dx == 0 ? 5 : 8, 5 - dead / 3.0, hex(0x8c6a4f));
    c.ellipse(cx + dx * 7, 19 + bob + dead, 3.5, 3.5, hex(0x9c7a5f));
    c.put(static_cast<int>(cx) + dx * 8 - 1, 17 + bob + dead, hex(0xd89aa0));
    if (f.col != 0) c.put(static_cast<int>(cx) + dx * 8, 19 + bob + dead, EYE);
    c.outline(OUTLINE);
}

void draw_bat(LooksCanvas& c, Frame f) {
    const int flap = (f.row % 2) * 3;
    const int dead = f.row >= 11 ? (f.row - 10) * 3 : 0;
    const int y = 12 + dead;
    c.ellipse(16, y, 4, 4, hex(0x4a3b5c));
    for (int i = 0; i < 9; ++i) {
        // i / 3 is integer division, so the wing climbs one pixel every three columns toward its
        // tip. On odd rows flap moves the whole wing down 3 pixels.
        c.rect(16 - 4 - i, y - 3 + flap - i / 3, 1, 4, hex(0x5c4a70));
        c.rect(16 + 4 + i, y - 3 + flap - i / 3, 1, 4, hex(0x5c4a70));
    }
    if (f.col != 0) {
        c.put(14 + dx_of(f.col), y - 1, hex(0xff4040));
        c.put(17 + dx_of(f.col), y - 1, hex(0xff4040));
    }
    c.outline(OUTLINE);
}

void draw_slime(LooksCanvas& c, Frame f) {
    const double squash = (f.row % 2) * 1.5 + (f.row >= 2 && f.row <= 5 ? 1.0 : 0.0);
    const int dead = f.row >= 11 ? (f.row - 10) * 2 : 0;
    // With its centre at 29 - ry the body rests on y 29 at any height. On the last death row ry is
    // 8 - 1.5 - 6 = 0.5, which still paints one row of pixels; at zero or below, ellipse() would
    // paint nothing.
    const double ry = 8 - squash - dead;
    c.ellipse(16, 29 - ry, 10 + squash, ry, TINTABLE, Region::BODY);
    // Shaded before the shine and the eyes go on, so those keep their full colours.
    c.shade_below(25, -25);
    c.ellipse(12, 29 - ry * 1.5, 2, 1.5, hex(0xffffff));  // a shine, not tinted
    if (f.col != 0) {
        const int ex = 16 + dx_of(f.col) * 4;
        c.put(ex - 2, 26 - static_cast<int>(ry), EYE);
        c.put(ex + 2, 26 - static_cast<int>(ry), EYE);
    }
    c.outline(OUTLINE);
}

void draw_wolf(LooksCanvas& c, Frame f) {
    const int dx = dx_of(f.col);
    const int step = f.row >= 2 && f.row <= 5 ? ((f.row % 2) ? 2 : -2) : 0;
    const int dead = f.row >= 11 ? (f.row - 10) * 3 : 0;
    const int lunge = f.row >= 6 && f.row <= 8 ? 3 : 0;
    const int cx = 24 + dx * lunge;
    const int top = 22 + dead;
    const int half = dx == 0 ? 6 : 11;
    for (int i = 0; i < 4; ++i) {
        const int lx = dx == 0 ? cx - 5 + i * 3 : cx - 9 + i * 5;
        // Neighbouring legs swing in opposite directions; the halving below makes that one pixel
        // longer or shorter.
        const int swing = (i % 2 ? step : -step);
        // The body sinks with dead, but the feet stay near y 37 because top + 15 - dead cancels
        // it. On row 13 the leg length comes to 9 - 9 = 0, and max keeps one pixel.
        c.rect(lx, top + 6, 2, std::max(1, 9 - dead + swing / 2), TINTABLE, Region::LEGS);
        c.rect(lx - 1, top + 15 - dead + swing / 2, 3, 2, shaded(TINTABLE, -20), Region::FEET);
    }
    c.ellipse(cx, top + 4, half, 6, TINTABLE, Region::BODY);
    if (dx != 0) c.rect(cx - dx * (half + 4), top, 4, 2, TINTABLE, Region::BODY);  // tail
    // Attacking to the right puts the head's centre at 24 + 3 + 12 = 39; with radius 5 it ends at
    // 44, leaving room for the outline in the 48 px frame.
    const int hx = cx + dx * (half + 1);
    c.ellipse(hx, top - 2, 5, 5, TINTABLE, Region::HEAD);
    c.rect(hx - 4, top - 8, 2, 3, TINTABLE, Region::HEAD);
    c.rect(hx + 3, top - 8, 2, 3, TINTABLE, Region::HEAD);
    // Eyes and muzzle are painted without a region, so a tint on the head leaves them alone.
    if (f.col != 0) {
        c.put(hx - 2 + dx, top - 3, EYE);
        c.put(hx + 2 + dx, top - 3, EYE);
        c.rect(hx + dx * 4 - 1, top, 3, 2, hex(0x202020));
    }
    c.shade_below(top + 8, -15);
    c.outline(OUTLINE);
}

void draw_skeleton(LooksCanvas& c, Frame f) {
    // facing_of_column starts with the same order, up, right, down, left, so the mapping is one to
    // one.
    static constexpr int FACING_COLUMN[] = {0, 1, 2, 3};
    Pose pose;
    // Each branch relies on the ones before it for its lower bound. The arm reaches 2, 4, 6 over
    // rows 6 to 8, and death lowers the figure by 4, 9, 14.
    if (f.row <= 1) pose.bob = f.row;
    else if (f.row <= 5) pose.swing = f.row % 2 ? 2 : -2;
    else if (f.row <= 8) pose.arm = 2 * (f.row - 5);
    else if (f.row <= 10) pose.lean = -1;
    else if (f.row <= 13) pose.lower = 4 + (f.row - 11) * 5;
    else pose.arms_up = true;  // the spare rows: a cast
    draw_figure(c, {Outfit::SKELETON, false}, facing_of_column(FACING_COLUMN[f.col]), pose);
}

// A one-eyed giant filling its 48 px frame: grey-green hide, a leather loincloth, one
// large eye under a single brow and a wooden club in the right hand.
void draw_cyclop(LooksCanvas& c, Frame f) {
    constexpr Rgb HIDE = hex(0x8a9a6a), HIDE_DARK = hex(0x6a7a50), CLOTH = hex(0x7a5430), CLUB = hex(0x6b4a2b);
    const int dx = dx_of(f.col);
    if (f.row >= 13) {  // the last death frame: fallen on its back, the club beside it
        c.rect(6, 41, 36, 3, hex(0x4a3a2a));
        c.ellipse(24, 38, 15, 6, HIDE);
        c.rect(14, 36, 18, 4, CLOTH);
        c.ellipse(dx < 0 ? 39 : 9, 36, 6, 5, HIDE);
        c.rect(dx < 0 ? 4 : 34, 43, 10, 3, CLUB);
        c.outline(OUTLINE);
        return;
    }
    const int bob = f.row <= 1 ? f.row : 0;
    const int step = f.row >= 2 && f.row <= 5 ? ((f.row % 2) ? 2 : -2) : 0;
    const int swing = f.row >= 6 && f.row <= 8 ? f.row - 6 : 0;  // the club comes down over three frames
    const int lean = f.row == 9 || f.row == 10 ? -1 : 0;
    // Row 13 has already returned, so this gives 5 and 10. At 10 the knee is at 18 + 25 = 43, one
    // pixel above FEET, and the legs have all but vanished.
    const int sink = f.row >= 11 ? (f.row - 10) * 5 : 0;  // sinking to its knees, feet kept on the ground
    const int cx = 24 + lean * dx;
    const int top = 8 + bob + sink;
    constexpr int FEET = 44;
    // Legs, then the body and loincloth over them.
    for (const int side : {-1, 1}) {
        const int lx = cx + side * (dx == 0 ? 5 : 3) - 2;
        const int lift = side < 0 ? step : -step;
        const int knee = top + 25;
        c.rect(lx, knee, 5, std::max(1, FEET - knee + lift / 2), HIDE_DARK);
        c.rect(lx - 1, FEET + lift / 2, 7, 3, hex(0x4a3a2a));
    }
    c.ellipse(cx, top + 19, dx == 0 ? 11 : 8, 10, HIDE);
    c.rect(cx - (dx == 0 ? 9 : 7), top + 24, dx == 0 ? 19 : 15, 5, CLOTH);
    c.rect(cx - (dx == 0 ? 9 : 7), top + 24, dx == 0 ? 19 : 15, 1, shaded(CLOTH, 30));
    // Arms; the club hangs from the right hand and rises over the head to strike.
    const int hand = dx == 0 ? cx + 12 : cx + dx * 6;
    // Seen from the side, only the arm with the club is drawn.
    if (dx == 0) c.rect(cx - 14, top + 13 + step / 2, 4, 12, HIDE_DARK);
    c.rect(hand - 1, top + 13 - step / 2 - swing * 4, 4, 12, HIDE_DARK);
    // In the attack, swing 0, 1, 2 puts the club's upper end at y 28, 18, 8. Its thick end is
    // drawn at the bottom while swing is 0 and at the top after that.
    const int club_y = top + 20 - swing * 10 - step / 2;
    c.rect(hand, club_y, 3, 10, CLUB);
    c.ellipse(hand + 1.5, club_y + (swing > 0 ? -1 : 12), 3, 4, shaded(CLUB, -15));
    // The head: a bald dome with one brow and, seen from the front or side, one eye.
    const int hx = cx + dx * 3;
    c.ellipse(hx, top + 6, 7, 7, HIDE);
    c.shade_below(top + 30, -20);
    if (f.col != 0) {
        const int ex = hx + dx * 2;
        c.rect(ex - 4, top + 2, 9, 1, HIDE_DARK);  // the brow
        c.ellipse(ex, top + 5, dx == 0 ? 3 : 2, 2.5, hex(0xf4f0e0));
        // From the hurt rows on the pupil sits one pixel further left, and in death it turns from
        // red to grey.
        c.rect(ex + dx - (f.row >= 9 ? 1 : 0), top + 4, 2, 2, f.row >= 11 ? hex(0x707070) : hex(0x8a1a1a));
        c.rect(hx - 2 + dx * 3, top + 10, 5, 1, hex(0x3a2a20));  // the mouth
    } else {
        c.ellipse(hx, top + 4, 5, 3, shaded(HIDE, 12));  // the back of the skull
    }
    c.outline(OUTLINE);
}

// columns counts the whole sheet: masked kinds have 16, with frames in columns 0-3 and their masks
// in 8-11, while unmasked ones have 8.
struct Kind {
    const char* type;
    int frame;
    int columns;
    int rows;
    bool masked;
    std::function<void(LooksCanvas&, Frame)> draw;
};

MonsterLook make(const Kind& kind) {
    MonsterLook look{kind.type, engine::Image(kind.frame * kind.columns, kind.frame * kind.rows), {}};
    // The 29-row sheet also gets rows 14 to 19, the skeleton's cast, which ACTIONS does not name.
    // Rows past used_rows are left undrawn.
    const int used_rows = kind.rows == 29 ? 20 : 14;
    for (int row = 0; row < used_rows; ++row) {
        for (int col = 0; col < 4; ++col) {
            LooksCanvas canvas(kind.frame);
            kind.draw(canvas, {row, col});
            place_frame(look.sheet, canvas, col, row, kind.masked);
        }
    }
    engine::Value animations = engine::Value::object();
    for (const Action& action : ACTIONS) {
        for (int col = 0; col < 4; ++col) {
            engine::Value frames = engine::Value::array();
            // Frame numbers count across the full sheet row, mask half included: the wolf's
            // attack_right is rows 6, 7, 8 times 16 plus 1, so 97, 113, 129.
            for (int r = 0; r < action.rows; ++r) frames.push_back((action.first_row + r) * kind.columns + col);
            animations[std::string(action.name) + "_" + DIRECTIONS[col]] = {
                {"frames", std::move(frames)}, {"fps", action.fps}, {"loop", action.loop}};
        }
    }
    // make_sample_looks stores the sheet under this same file name, beside the description.
    look.description = {{"sheet", std::string(kind.type) + ".png"},
                        {"frame_size", kind.frame},
                        {"columns", kind.columns},
                        {"animations", std::move(animations)}};
    return look;
}

}  // namespace

std::vector<MonsterLook> sample_monsters() {
    const Kind kinds[] = {
        {"rat", 32, 8, 19, false, draw_rat},        {"bat", 32, 8, 19, false, draw_bat},
        {"slime", 32, 16, 19, true, draw_slime},    {"wolf", 48, 16, 19, true, draw_wolf},
        {"skeleton", 48, 16, 29, true, draw_skeleton}, {"cyclop", 48, 8, 19, false, draw_cyclop},
    };
    std::vector<MonsterLook> looks;
    for (const Kind& kind : kinds) looks.push_back(make(kind));
    return looks;
}

}  // namespace looks
