/*
 * Keeps a fixed table of map views, picks from it by label and tells which map chunks a picked
 * view needs. The chunk test works from the focus, zoom and size stored in the view, so editing a
 * table entry also changes the chunks chosen for it.
 */
#include "src/dev/review/organic_views.h"

namespace game {

namespace {

constexpr int CHUNK = 32;

// An empty floor is what marks a surface view; dungeon() sets one and fixes the zoom at 1.5.
OrganicViews::View surface(const char* label, engine::Vector2i focus, double zoom, engine::Vector2i size,
                           bool night = false, bool animation = false) {
    return {label, focus, zoom, size, std::nullopt, night, animation};
}

OrganicViews::View dungeon(const char* label, engine::Vector2i focus, int floor) {
    return {label, focus, 1.5, OrganicViews::DEFAULT_SIZE, floor, false, false};
}

}  // namespace

const std::vector<OrganicViews::View>& OrganicViews::all() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<View> views = {
        surface("world-overview", {200, 165}, 0.16, {2048, 1760}),  // the whole 400 x 330 map
        surface("central-city", {128, 121}, 0.34, {1536, 1280}),
        surface("central-housing-west", {100, 98}, 1.6, {1280, 960}, true),
        surface("central-housing-east", {157, 148}, 1.4, {1280, 960}),
        surface("wilderness-between-cities", {245, 77}, 0.55, {1536, 1152}),
        surface("gorge", {257, 123}, 1.3, {1536, 1280}),
        surface("waterfall-corner", {245, 103}, 3.0, {1280, 960}, true, true),
        surface("dwarf-city", {316, 45}, 0.6, {1536, 1536}, true),
        surface("dwarf-halls", {318, 21}, 1.4, {1280, 960}),
        dungeon("dungeon-mines", {307, 44}, -1),
        dungeon("dungeon-cistern", {336, 38}, -1),
        dungeon("dungeon-crypt", {309, 28}, -2),
        dungeon("dungeon-forge", {333, 61}, -2),
    };
    return views;
}

// Returns copies in table order: "city" gives central-city and dwarf-city.
std::vector<OrganicViews::View> OrganicViews::matching(std::string_view filter) {
    std::vector<View> views;
    for (const View& view : all())
        if (view.label.find(filter) != std::string::npos) views.push_back(view);
    return views;
}

bool OrganicViews::covers(const View& view, int chunk_x, int chunk_y) {
    // Half the view's width in cells, plus the margin; zoom must not be zero. For world-overview
    // 2048 / (0.16 * 64) is 200, half of the 400-cell map. For dungeon-mines it is 13.3 + 8, so x
    // runs from about 285.7 to 328.3 and chunk columns 8 to 10 are covered.
    const double half_x = view.size.x / (view.zoom * 64.0) + MARGIN_CELLS;
    const double half_y = view.size.y / (view.zoom * 64.0) + MARGIN_CELLS;
    const double x0 = chunk_x * CHUNK, y0 = chunk_y * CHUNK;
    return x0 < view.focus.x + half_x && x0 + CHUNK > view.focus.x - half_x && y0 < view.focus.y + half_y &&
           y0 + CHUNK > view.focus.y - half_y;
}

}  // namespace game
