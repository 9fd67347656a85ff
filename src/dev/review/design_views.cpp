/*
 * Turns a design record into a checked list of views to capture, and helps to find a cell near a
 * view's focus where someone can stand. views() gathers the requests, panoramas of capitals first
 * and written captures after them, then checks them one by one; the first bad one turns the whole
 * result into an error. For standing, standing_candidates() lists cells, nearest() picks the
 * closest one its callback accepts, and standing_allowed() judges a cell against one entry's
 * blocked cells and transitions. Nothing is kept between calls.
 */
#include "src/dev/review/design_views.h"

#include <cmath>
#include <set>

namespace game {

using engine::Value;
using engine::Vector2i;

namespace {

// The Polish letters, capital and small, as UTF-8, with the plain letter each becomes.
struct Plain {
    // Text rather than a char, because each of these letters takes two bytes in UTF-8.
    std::string_view letter;
    char plain;
};
constexpr Plain POLISH[] = {{"ą", 'a'}, {"ć", 'c'}, {"ę", 'e'}, {"ł", 'l'}, {"ń", 'n'}, {"ó", 'o'}, {"ś", 's'},
                            {"ź", 'z'}, {"ż", 'z'}, {"Ą", 'a'}, {"Ć", 'c'}, {"Ę", 'e'}, {"Ł", 'l'}, {"Ń", 'n'},
                            {"Ó", 'o'}, {"Ś", 's'}, {"Ź", 'z'}, {"Ż", 'z'}};

// Bytes outside A to Z pass through unchanged, so a capital Polish letter stays a capital here.
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Accepts 3 and 3.0 but not 3.5, NaN or infinity. Below 1e15 a double still holds each integer
// exactly, so the floor test can be relied on.
bool whole(const Value& v) {
    if (v.is_number_integer()) return true;
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::abs(d) < 1e15 && d == std::floor(d);
}

// A missing key or a value of another type, such as 1 or "true", counts as false and raises no
// error.
bool flag(const Value& record, const char* key) {
    return record.contains(key) && record[key].is_boolean() && record[key].get<bool>();
}

int as_int(const Value& v) { return static_cast<int>(v.get<double>()); }

// A whole number within int range, else none.
std::optional<int> int_at(const Value& record, const char* key) {
    if (!record.is_object() || !record.contains(key)) return std::nullopt;
    const Value& v = record[key];
    if (!v.is_number() || !whole(v)) return std::nullopt;
    const double d = v.get<double>();
    // With both values held to a billion, a sum such as min_x + width reaches at most
    // 2,000,000,000 and still fits a 32-bit int.
    if (d < -1e9 || d > 1e9) return std::nullopt;
    return as_int(v);
}

}  // namespace

// Builds a lower-case name of a-z, 0-9, dash and underscore; "Łódź Rynek" becomes "lodz-rynek".
// Any other character turns into a dash.
std::string DesignViews::slug(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            const bool kept = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-' || lower == '_';
            plain += kept ? lower : '-';
            ++i;
            continue;
        }
        // The lead byte gives the length of the UTF-8 sequence, so an unlisted letter yields one
        // dash, not one per byte. A stray continuation byte counts as length 1, which keeps the
        // loop moving forward.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const std::string_view letter = text.substr(i, length);
        char replaced = '-';
        for (const Plain& p : POLISH)
            if (p.letter == letter) replaced = p.plain;
        plain += replaced;
        i += length;
    }
    std::string collapsed;
    for (const char c : plain)
        if (c != '-' || collapsed.empty() || collapsed.back() != '-') collapsed += c;
    // Runs are already collapsed, so at most one dash is left at each end and removing one is
    // enough.
    if (!collapsed.empty() && collapsed.front() == '-') collapsed.erase(0, 1);
    if (!collapsed.empty() && collapsed.back() == '-') collapsed.pop_back();
    // A name made of punctuation alone ends up empty and gets this fallback; two such names in one
    // design then clash as duplicates.
    return collapsed.empty() ? "capture" : collapsed;
}

bool DesignViews::is_map_name(std::string_view name) {
    if (name.empty() || name.size() > 32 || name.front() == '-' || name.back() == '-') return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

// The label is lower case already, so just the name and the filter are lowered. The filter is not
// slugged: "lodz" finds "Łódź" through its label. An empty filter matches any view.
bool DesignViews::matches_filter(const View& view, std::string_view filter) {
    const std::string wanted = lower_ascii(filter);
    return lower_ascii(view.name).find(wanted) != std::string::npos || view.label.find(wanted) != std::string::npos;
}

DesignViews::Result DesignViews::views(const Value& design, const Limits& limits) {
    Result result;
    // Views accepted before the failure are dropped, so an error never comes with a partial list.
    const auto fail = [&result](std::string message) {
        result.views.clear();
        result.error = std::move(message);
        return result;
    };
    std::vector<Value> asked;
    if (design.is_object() && design.contains("cities") && design["cities"].is_array())
        for (const Value& city : design["cities"])
            if (city.is_object() && city.contains("role") && city["role"] == "capital") {
                // The panorama is built as if it had been written in the design and goes through
                // the same checks below, so a capital without x or y fails the whole design.
                Value view = Value::object();
                const bool named = city.contains("name") && city["name"].is_string();
                view["name"] = (named ? city["name"].get<std::string>() : std::string()) + " panorama";
                if (city.contains("x")) view["x"] = city["x"];
                if (city.contains("y")) view["y"] = city["y"];
                view["z"] = 0;
                view["zoom"] = PANORAMA_ZOOM;
                view["size"] = {PANORAMA_SIZE.x, PANORAMA_SIZE.y};
                asked.push_back(std::move(view));
            }
    if (design.is_object() && design.contains("captures") && design["captures"].is_array())
        for (const Value& view : design["captures"]) asked.push_back(view);
    // Panoramas count towards this limit too.
    if (asked.size() > MAX_VIEWS) return fail("A design names more than " + std::to_string(MAX_VIEWS) + " captures");

    // Missing bounds become 0, and a width or height of 0 leaves no valid focus, so any capture
    // then fails; a design with no captures still succeeds with an empty list.
    const int min_x = int_at(design, "min_x").value_or(0), min_y = int_at(design, "min_y").value_or(0);
    const int width = int_at(design, "width").value_or(0), height = int_at(design, "height").value_or(0);
    std::set<std::string> labels;
    for (const Value& asked_view : asked) {
        const auto x = int_at(asked_view, "x");
        const auto y = int_at(asked_view, "y");
        if (!asked_view.is_object() || !asked_view.contains("name") || !asked_view["name"].is_string() || !x || !y)
            return fail("Every capture needs name, x and y");
        View view;
        view.name = asked_view["name"].get<std::string>();
        view.focus = {*x, *y};
        if (asked_view.contains("z")) {
            const auto z = int_at(asked_view, "z");
            if (!z) return fail("Capture zoom, viewport or floor exceeds the bounded review range");
            view.floor = *z;
        }
        if (asked_view.contains("zoom")) {
            if (!asked_view["zoom"].is_number()) return fail("Capture zoom, viewport or floor exceeds the bounded review range");
            view.zoom = asked_view["zoom"].get<double>();
        }
        if (asked_view.contains("size")) {
            const Value& size = asked_view["size"];
            if (!size.is_array() || size.size() != 2) return fail("Capture size must be [width,height]");
            if (!size[0].is_number() || !size[1].is_number() || !whole(size[0]) || !whole(size[1]))
                return fail("Capture zoom, viewport or floor exceeds the bounded review range");
            // The range is tested on the doubles, before the cast, so a huge number is refused and
            // not converted to an int it does not fit.
            const double w = size[0].get<double>(), h = size[1].get<double>();
            if (w < MIN_SIDE || w > MAX_SIDE || h < MIN_SIDE || h > MAX_SIDE)
                return fail("Capture zoom, viewport or floor exceeds the bounded review range");
            view.size = {static_cast<int>(w), static_cast<int>(h)};
        }
        view.ceiling = flag(asked_view, "ceiling");
        const bool cull = flag(asked_view, "cull");
        // Floors below 0 are culled whether or not the capture asks for it.
        view.culled = cull || view.floor < 0;
        if (asked_view.contains("standing")) view.standing = asked_view["standing"];
        // The zoom test is a negated "within range" because comparisons with NaN are false: this
        // form refuses NaN, while zoom < min || zoom > max would let it through.
        if (!(view.zoom >= limits.min_zoom && view.zoom <= MAX_ZOOM) || view.floor < limits.first_floor ||
            view.floor > limits.last_floor)
            return fail("Capture zoom, viewport or floor exceeds the bounded review range");
        // The far edge is exclusive: min_x 100 with width 50 allows x from 100 to 149.
        if (view.focus.x < min_x || view.focus.x >= min_x + width || view.focus.y < min_y || view.focus.y >= min_y + height)
            return fail("Capture focus lies outside authored world bounds");
        view.label = slug(view.name);
        // Uniqueness is judged on the slug, so "Old Port" and "old-port" clash although the names
        // differ.
        if (!labels.insert(view.label).second) return fail("Duplicate capture output name: " + view.label);
        result.views.push_back(std::move(view));
    }
    return result;
}

// Expects the cell in the same coordinates as the entry's own lists. An entry that is not an
// object forbids nothing, and malformed items are skipped, not treated as blocking.
bool DesignViews::standing_allowed(const Value& entry, Vector2i local, int z, int entry_floor) {
    if (!entry.is_object()) return true;
    if (entry.contains("blocked") && entry["blocked"].is_array())
        for (const Value& cell : entry["blocked"]) {
            if (!cell.is_array() || cell.size() < 3 || !cell[0].is_number() || !cell[1].is_number() || !cell[2].is_number())
                continue;
            if (as_int(cell[0]) == local.x && as_int(cell[1]) == local.y && as_int(cell[2]) == z) return false;
        }
    if (entry.contains("transitions") && entry["transitions"].is_array())
        for (const Value& t : entry["transitions"]) {
            const auto tx = int_at(t, "x"), ty = int_at(t, "y");
            if (!tx || !ty) continue;
            // A transition without a usable z is taken to be on the entry's own floor.
            const int tz = int_at(t, "z").value_or(entry_floor);
            if (*tx == local.x && *ty == local.y && tz == z) return false;
        }
    return true;
}

std::vector<Vector2i> DesignViews::standing_candidates(const View& view) {
    // An explicit standing cell replaces the search: if it is malformed or on another floor than
    // the view, the list is empty and the cells around the focus are not tried.
    if (!view.standing.is_null()) {
        const Value& s = view.standing;
        if (!s.is_array() || s.size() != 3 || !s[0].is_number() || !s[1].is_number() || !s[2].is_number() ||
            !whole(s[0]) || !whole(s[1]) || !whole(s[2]) || as_int(s[2]) != view.floor)
            return {};
        return {{as_int(s[0]), as_int(s[1])}};
    }
    // A square of side 2 * radius + 1 centred on the focus, so a radius of 2 would give 25 cells.
    // The row-by-row order decides ties in nearest().
    std::vector<Vector2i> cells;
    for (int y = view.focus.y - STANDING_RADIUS; y <= view.focus.y + STANDING_RADIUS; ++y)
        for (int x = view.focus.x - STANDING_RADIUS; x <= view.focus.x + STANDING_RADIUS; ++x) cells.push_back({x, y});
    return cells;
}

// Gives none when the list is empty or accept refuses each cell it is asked about. Distances stay
// squared, which orders cells the same way without a root.
std::optional<Vector2i> DesignViews::nearest(Vector2i focus, const std::vector<Vector2i>& candidates,
                                             const std::function<bool(Vector2i)>& accept) {
    std::optional<Vector2i> best;
    long best_distance = 0;
    for (const Vector2i cell : candidates) {
        const long dx = cell.x - focus.x, dy = cell.y - focus.y;
        const long distance = dx * dx + dy * dy;
        // Testing distance first spares accept() the cells that could not win, and >= keeps the
        // earlier of two equals. With focus (10,10), an accepted (9,9) scores 2, (10,9) then beats
        // it with 1, and (11,9) with 2 is skipped unasked.
        if (best && distance >= best_distance) continue;
        if (!accept(cell)) continue;
        best = cell;
        best_distance = distance;
    }
    return best;
}

}  // namespace game
