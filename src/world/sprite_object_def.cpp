/*
 * Turns one loosely typed definition into plain values through a few shared helpers. The helpers
 * check type and range before they convert, and they report failure or hand back a fallback, so
 * each reader only has to name its key and default. Some readers build on others: casts_shadow
 * depends on stance, stands falls back to anchor, and occupancy merges stands and collision
 * relative to anchor. Nothing is kept between calls.
 */
#include "src/world/sprite_object_def.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

using engine::Value;
using engine::Vector2i;

// Numbers in definitions are whole cells, pixels or ids; reals are cut toward zero.
bool to_int(const Value& v, int& out) {
    // Writes out only on success, so callers can preload a default. Integers outside int are
    // refused rather than wrapped.
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range is tested before the cast because converting an out-of-range or non-finite
        // double to int is undefined. In range, 2.9 gives 2 and -2.9 gives -2.
        if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

bool to_pair(const Value& v, Vector2i& out) {
    if (!v.is_array() || v.size() != 2) return false;
    // Filled locally first, so a pair with one bad half, such as [4, "a"], leaves the caller's
    // value untouched.
    Vector2i p;
    if (!to_int(v[0], p.x) || !to_int(v[1], p.y)) return false;
    out = p;
    return true;
}

Vector2i pair_or(const Value& def, std::string_view key, Vector2i fallback) {
    Vector2i p;
    return to_pair(engine::val::get(def, key), p) ? p : fallback;
}

std::vector<Vector2i> cell_list(const Value& def, std::string_view key) {
    std::vector<Vector2i> cells;
    const Value& list = engine::val::get(def, key);
    if (!list.is_array()) return cells;
    for (const Value& element : list) {
        // A malformed element is dropped on its own; the valid cells around it keep their order.
        Vector2i p;
        if (to_pair(element, p)) cells.push_back(p);
    }
    return cells;
}

int int_in(const Value& def, std::string_view object_key, std::string_view key, int fallback = 0) {
    int out = fallback;
    if (!to_int(engine::val::get(engine::val::get(def, object_key), key), out)) return fallback;
    return out;
}

std::string string_at(const Value& object, const std::string& key) {
    const Value& v = engine::val::get(object, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace

Vector2i SpriteObjectDef::size_cells(const Value& def) { return pair_or(def, "size", {1, 1}); }

Vector2i SpriteObjectDef::anchor(const Value& def) { return pair_or(def, "anchor", {0, 0}); }

int SpriteObjectDef::frame_count(const Value& def) {
    int frames = 1;
    // Zero, negative and unreadable counts all become 1, so the result can be used as a divisor.
    if (!to_int(engine::val::get(def, "frames"), frames) || frames < 2) return 1;
    return frames;
}

double SpriteObjectDef::fps(const Value& def) {
    const Value& v = engine::val::get(def, "fps");
    return v.is_number() && std::isfinite(v.get<double>()) ? v.get<double>() : 0.0;
}

bool SpriteObjectDef::random_start(const Value& def) { return engine::val::get_bool(def, "random_start", false); }

ObjectLight SpriteObjectDef::light(const Value& def) {
    const Value& object = engine::val::get(def, "light");
    if (!object.is_object()) return {};
    const double energy = engine::val::get_float(object, "energy", 0.0);
    // Energy decides whether there is a light at all; without a positive finite value the other
    // keys are not read.
    if (!std::isfinite(energy) || energy <= 0.0) return {};
    ObjectLight light;
    light.exists = true;
    light.energy = energy;
    if (auto color = engine::Color::from_html(engine::val::get_string(object, "color"))) light.color = *color;
    const double reach = engine::val::get_float(object, "reach", 3.0);
    // Finiteness is checked before the lower bound: a reach of 0.25 becomes 1.0, while an infinite
    // one becomes 3.0.
    light.reach = std::isfinite(reach) ? std::max(1.0, reach) : 3.0;
    light.flicker = engine::val::get_bool(object, "flicker", false);
    Vector2i cell;
    if (to_pair(engine::val::get(object, "cell"), cell)) light.cell = cell;
    return light;
}

std::vector<Vector2i> SpriteObjectDef::collision(const Value& def) { return cell_list(def, "collision"); }

std::string SpriteObjectDef::stance(const Value& def) {
    std::string s = engine::val::get_string(def, "stance");
    return s.empty() ? std::string(STANCE_UPRIGHT) : s;
}

bool SpriteObjectDef::casts_shadow(const Value& def) {
    // The ground stance wins even over an explicit "shadow": true.
    if (stance(def) == STANCE_GROUND) return false;
    return engine::val::get_bool(def, "shadow", true);
}

int SpriteObjectDef::water_effect(const Value& def) {
    int effect = 0;
    if (!to_int(engine::val::get(def, "water_effect"), effect)) return 0;
    // Only 2, 3 and 5 pass; other numbers, 4 for instance, read as 0.
    return effect == 2 || effect == 3 || effect == 5 ? effect : 0;
}

std::vector<Vector2i> SpriteObjectDef::stands(const Value& def) {
    auto cells = cell_list(def, "stands");
    // The result is never empty, which also gives occupancy at least one cell.
    if (cells.empty()) cells.push_back(anchor(def));
    return cells;
}

Vector2i SpriteObjectDef::elevation(const Value& def) {
    return {int_in(def, "elevation", "x"), int_in(def, "elevation", "y")};
}

int SpriteObjectDef::action_id(const Value& def) { return int_in(def, "action", "id"); }

int SpriteObjectDef::move_range(const Value& def) { return int_in(def, "move", "range"); }

bool SpriteObjectDef::fades(const Value& def) { return engine::val::get_bool(def, "fade", false); }

// Each offset appears once, even if listed twice or in both lists. With anchor (1,1), stands (1,1)
// and (0,1), and collision (1,1) and (1,0), the result is (0,0) blocking, (-1,0) free and (0,-1)
// blocking.
std::vector<OccupancyCell> SpriteObjectDef::occupancy(const Value& def) {
    const Vector2i origin = anchor(def);
    std::vector<OccupancyCell> cells;
    auto find = [&cells](Vector2i offset) -> OccupancyCell* {
        for (auto& c : cells)
            if (c.offset == offset) return &c;
        return nullptr;
    };
    for (const Vector2i stand : stands(def)) {
        if (!find(stand - origin)) cells.push_back({stand - origin, false});
    }
    for (const Vector2i blocked : collision(def)) {
        if (OccupancyCell* c = find(blocked - origin)) c->blocks = true;
        else cells.push_back({blocked - origin, true});
    }
    return cells;
}

std::string SpriteObjectDef::display_name(const Value& def, std::int32_t id, const std::string& locale) {
    const Value& names = engine::val::get(def, "names");
    if (names.is_object()) {
        // "en_US" is looked up as "en". An empty or non-string name counts as missing, so the
        // search moves on to the next language.
        for (const std::string& key : {locale.substr(0, 2), std::string("en"), std::string("pl")}) {
            std::string text = string_at(names, key);
            if (!text.empty()) return text;
        }
    }
    return std::to_string(id);
}

}  // namespace game
