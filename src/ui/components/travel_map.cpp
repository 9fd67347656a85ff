/*
 * Shows travel destinations as numbered markers around an origin and reports which one the pointer
 * hovers or clicks. `set_destinations` stores the data, and it and every resize recompute the
 * marker positions through `place`, which lays them out by coordinates or on an ellipse and then
 * pushes crowded ones apart. Marker i always belongs to destination i, and drawing, hit tests and
 * signals rely on that shared index. A click only emits a signal; the selection changes when the
 * owner calls `set_selected_index`.
 */
#include "src/ui/components/travel_map.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Font.h"
#include "src/core/ui_fonts.h"

namespace game {

using engine::Value;
using engine::Vector2;
namespace val = engine::val;

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float SEPARATION_INSET = 24.0f;  // half of HIT_SIZE plus 2
constexpr int NUMBER_SIZE = 14;
constexpr int CAPTION_SIZE = 13;

// A record may hold its coordinates in a "position" object or directly in itself; the helpers
// below accept both forms through this function.
const Value& coordinates(const Value& record) {
    const Value& position = val::get(record, "position");
    return position.is_object() ? position : record;
}

Vector2 point_of(const Value& record) {
    const Value& c = coordinates(record);
    return {static_cast<float>(val::get_float(c, "x", 0.0)), static_cast<float>(val::get_float(c, "y", 0.0))};
}

// The map id beside the coordinates wins; without one there, the id on the record itself is used.
std::int64_t map_of(const Value& record) {
    const Value& c = coordinates(record);
    if (val::has(c, "map_id")) return val::get_int(c, "map_id");
    return val::get_int(record, "map_id");
}

engine::Color faded(engine::Color c, float alpha) {
    c.a = alpha;
    return c;
}

float snap(float v) { return std::round(v); }  // halves away from zero

// Finds each marker a place that keeps its distance from those already placed, and counts the
// candidates it tries.
struct Separator {
    engine::Rect2 bounds;
    std::int64_t tested = 0;

    // Compares squared distances to save the roots. A distance of exactly MARKER_SPACING counts as
    // free.
    [[nodiscard]] bool free(Vector2 p, const std::vector<Vector2>& placed) const {
        const float least = TravelMapPanel::MARKER_SPACING * TravelMapPanel::MARKER_SPACING;
        return std::none_of(placed.begin(), placed.end(), [&](Vector2 q) { return (p - q).length_squared() < least; });
    }
    // Inside with the edges for the clamp; ring candidates count the right and bottom edges as out.
    [[nodiscard]] bool inside(Vector2 p) const { return bounds.has_point(p); }

    Vector2 find(Vector2 base, const std::vector<Vector2>& placed) {
        const Vector2 end = bounds.end();
        // The wanted point is first pulled into the bounds and rounded to whole pixels. If it is
        // free it is returned at once and adds nothing to `tested`.
        base = {snap(std::clamp(base.x, bounds.position.x, end.x)), snap(std::clamp(base.y, bounds.position.y, end.y))};
        if (free(base, placed)) return base;
        for (int ring = 1; ring <= TravelMapPanel::MAX_RINGS; ++ring) {
            // Larger rings get more candidates, so the gaps between them stay about equal: ring 1
            // tries 8 points 45 degrees apart, ring 2 tries 16 points 22.5 degrees apart.
            const int count = 8 * ring;
            const float radius = TravelMapPanel::MARKER_SPACING * static_cast<float>(ring);
            for (int s = 0; s < count; ++s) {
                // Starts straight above the base and goes clockwise, since y grows downwards.
                const float angle = -PI / 2.0f + 2.0f * PI * static_cast<float>(s) / static_cast<float>(count);
                const Vector2 candidate{snap(base.x + radius * std::cos(angle)), snap(base.y + radius * std::sin(angle))};
                // Candidates outside the bounds are counted too.
                ++tested;
                if (!inside(candidate)) continue;
                if (free(candidate, placed)) return candidate;
            }
        }
        // One pass over the 48 px grid of the bounds: the free point nearest to base.
        std::optional<Vector2> best;
        float best_distance = 0.0f;
        const float top = std::floor(bounds.position.y), bottom = std::floor(end.y);
        const float left = std::floor(bounds.position.x), right = std::floor(end.x);
        for (float y = top; y <= bottom; y += TravelMapPanel::MARKER_SPACING)
            for (float x = left; x <= right; x += TravelMapPanel::MARKER_SPACING) {
                ++tested;
                const Vector2 p{x, y};
                if (!free(p, placed)) continue;
                const float d = (p - base).length_squared();
                // The strict comparison keeps the first of two equally near points, in order from
                // top to bottom and left to right. The result is therefore the same for the same
                // input.
                if (!best || d < best_distance) {
                    best = p;
                    best_distance = d;
                }
            }
        // With no free grid point either, the marker stays at its base, so every destination still
        // has a position.
        return best.value_or(base);
    }
};

}  // namespace

bool TravelMapPanel::has_coordinates(const Value& record) {
    const Value& c = coordinates(record);
    return c.is_object() && val::has(c, "x") && val::has(c, "y");
}

// A true flag settles the matter, but a false or absent one does not: the coordinates and the map
// are compared next. "current" is read only when "is_current" is absent.
bool TravelMapPanel::is_current(const Value& destination, const Value& origin) {
    if (val::has(destination, "is_current")) {
        if (val::get_bool(destination, "is_current")) return true;
    } else if (val::get_bool(destination, "current")) {
        return true;
    }
    if (!has_coordinates(origin) || !has_coordinates(destination)) return false;
    const Value& a = coordinates(destination);
    const Value& b = coordinates(origin);
    for (const char* key : {"x", "y", "z"})
        if (val::get_int(a, key) != val::get_int(b, key)) return false;
    return map_of(destination) == map_of(origin);
}

// Makes a readable name from an id, breaking words at separators, at a lower to upper case change
// and between digits and other characters. "northGate2" becomes "North Gate 2" and "old_mill"
// becomes "Old Mill".
std::string TravelMapPanel::capitalised_words(const std::string& id) {
    std::string out;
    bool start = true;
    char previous = 0;
    for (const char c : id) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '_' || c == ' ') {
            // A separator only marks that a word starts, and the space is written with the next
            // character. Repeated separators thus give one space, and leading or trailing ones
            // give none.
            start = true;
            previous = c;
            continue;
        }
        const auto p = static_cast<unsigned char>(previous);
        const bool case_change = std::islower(p) && std::isupper(u);
        const bool kind_change = previous != 0 && previous != '_' && previous != ' ' &&
                                 (std::isdigit(p) != 0) != (std::isdigit(u) != 0);
        if ((case_change || kind_change) && !out.empty()) start = true;
        if (start && !out.empty()) out += ' ';
        out += static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = false;
        // Keeps the character as it stood in the id, not as written. In "NPC" the P is written in
        // lower case, but remembering it as upper case prevents a break before the C.
        previous = c;
    }
    return out;
}

// A translation key takes precedence; the id is turned into words only when there is none.
std::string TravelMapPanel::destination_name(const Value& destination) {
    const std::string key = val::get_string(destination, "label_key");
    if (!key.empty()) return engine::tr(key);
    return capitalised_words(val::get_string(destination, "id"));
}

TravelMapPanel::Placement TravelMapPanel::place(Vector2 size, const Value& destinations, const Value& origin) {
    Placement out;
    out.origin = {0.5f * size.x, 0.57f * size.y};
    const std::size_t n = destinations.is_array() ? std::min(destinations.size(), MAX_DESTINATIONS) : 0;
    if (size.x <= 2.0f * MAP_PADDING || size.y <= 2.0f * MAP_PADDING) return out;
    // Coordinates are used for all destinations or for none. A single one without coordinates, or
    // on another map than the origin, sends the whole set to the ellipse.
    bool coordinate_layout = n > 0 && has_coordinates(origin);
    for (std::size_t i = 0; i < n && coordinate_layout; ++i)
        coordinate_layout = has_coordinates(destinations[i]) && map_of(destinations[i]) == map_of(origin);
    if (coordinate_layout) {
        // The origin goes first and takes part in the extent, so it lands inside the padding like
        // the destinations. Index 0 is therefore the origin and index i + 1 is destination i.
        std::vector<Vector2> points{point_of(origin)};
        for (std::size_t i = 0; i < n; ++i) points.push_back(point_of(destinations[i]));
        Vector2 lo = points[0], hi = points[0];
        for (const Vector2 p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const Vector2 raw = hi - lo;
        // When all points practically coincide there is no extent to scale by, so the ellipse is
        // used instead.
        if (raw.length_squared() < 0.01f) {
            coordinate_layout = false;
        } else {
            const Vector2 span{std::max(raw.x, 1.0f), std::max(raw.y, 1.0f)};
            const Vector2 drawable = size - Vector2{2.0f * MAP_PADDING, 2.0f * MAP_PADDING};
            const auto at = [&](Vector2 p) {
                // An axis with a spread of 1 or less puts everything in the middle, as stretching
                // it would blow up tiny differences. Otherwise the position is proportional:
                // between 10 and 30, an x of 15 gives 0.25 of the drawable width.
                const float fx = raw.x <= 1.0f ? 0.5f : (p.x - lo.x) / span.x;
                const float fy = raw.y <= 1.0f ? 0.5f : (p.y - lo.y) / span.y;
                return Vector2{MAP_PADDING + fx * drawable.x, MAP_PADDING + fy * drawable.y};
            };
            out.origin = at(points[0]);
            for (std::size_t i = 1; i < points.size(); ++i) out.markers.push_back(at(points[i]));
        }
    }
    if (!coordinate_layout) {
        out.origin = {0.5f * size.x, 0.57f * size.y};
        if (n == 1) out.markers.push_back({0.69f * size.x, 0.31f * size.y});
        else
            for (std::size_t i = 0; i < n; ++i) {
                // The first marker is at the top and the rest follow clockwise. With four
                // destinations on a 400 x 300 panel, the first starts at (200, 63) and the second
                // at (336, 156), before separation.
                const float angle = -PI / 2.0f + 2.0f * PI * static_cast<float>(i) / static_cast<float>(n);
                out.markers.push_back({0.5f * size.x + 0.34f * size.x * std::cos(angle),
                                       0.52f * size.y + 0.31f * size.y * std::sin(angle)});
            }
    }
    // A lone marker has nothing to be separated from and keeps its position without clamping or
    // rounding.
    if (out.markers.size() < 2) return out;
    Separator separator{engine::Rect2{SEPARATION_INSET, SEPARATION_INSET, size.x - 2.0f * SEPARATION_INSET,
                                      size.y - 2.0f * SEPARATION_INSET}};
    // The clamp in `find` needs a lower bound that does not exceed the upper one, so a panel too
    // small for the inset must leave here.
    if (separator.bounds.size.x <= 0.0f || separator.bounds.size.y <= 0.0f) return out;
    std::vector<Vector2> placed;
    placed.reserve(out.markers.size());
    // Earlier destinations have priority: each marker is fixed once placed and later ones move
    // around it. The origin is not in `placed`, so it pushes no marker away.
    for (Vector2& marker : out.markers) {
        marker = separator.find(marker, placed);
        placed.push_back(marker);
    }
    out.candidates_tested = separator.tested;
    return out;
}

TravelMapPanel::TravelMapPanel() : engine::Control("TravelMapPanel") {
    set_custom_minimum_size({240.0f, 160.0f});
    set_mouse_filter(MouseFilter::STOP);
    set_clip_contents(true);
    mouse_exited.connect(this, [this] { _on_pointer_left(); });
}

void TravelMapPanel::set_destinations(const Value& destinations, const Value& origin) {
    _destinations = Value::array();
    if (destinations.is_array())
        for (const Value& d : destinations) {
            if (_destinations.size() >= MAX_DESTINATIONS) break;
            // An entry that is no object becomes an empty one instead of being dropped, which
            // would shift the indices of all entries after it.
            _destinations.push_back(d.is_object() ? d : Value::object());
        }
    _origin = origin.is_object() ? origin : Value::object();
    // The old indices refer to the previous list, so both are cleared before the rebuild. No
    // signal is emitted for this.
    _selected = -1;
    _hovered = -1;
    _rebuild_positions();
}

void TravelMapPanel::set_selected_index(int index) {
    _selected = index >= 0 && index < static_cast<int>(_destinations.size()) ? index : -1;
    queue_redraw();
}

// Changes the highlight without emitting `destination_hovered` or touching the cursor, so an owner
// can call it from its own hover handling without causing an echo.
void TravelMapPanel::set_hovered_index(int index) {
    const int wanted = index >= 0 && index < static_cast<int>(_destinations.size()) ? index : -1;
    if (wanted == _hovered) return;
    _hovered = wanted;
    queue_redraw();
}

Vector2 TravelMapPanel::get_marker_position(int index) const {
    return index >= 0 && index < static_cast<int>(_markers.size()) ? _markers[static_cast<std::size_t>(index)] : Vector2{};
}

engine::Rect2 TravelMapPanel::get_marker_hit_rect(int index) const {
    const Vector2 c = get_marker_position(index);
    return {c - Vector2{HIT_SIZE / 2.0f, HIT_SIZE / 2.0f}, {HIT_SIZE, HIT_SIZE}};
}

int TravelMapPanel::marker_at(Vector2 point) const {
    // Goes from last to first because later markers are drawn on top; where two hit areas overlap,
    // the upper marker gets the pointer.
    for (int i = static_cast<int>(_markers.size()) - 1; i >= 0; --i)
        if (get_marker_hit_rect(i).has_point(point)) return i;
    return -1;
}

void TravelMapPanel::_on_resized() { _rebuild_positions(); }

void TravelMapPanel::_rebuild_positions() {
    const Vector2 size = get_size();
    _markers.clear();
    // On a panel no larger than the padding the marker list stays empty, so there is nothing to
    // hit or draw as a marker.
    if (size.x > 2.0f * MAP_PADDING && size.y > 2.0f * MAP_PADDING) {
        Placement placed = place(size, _destinations, _origin);
        _origin_centre = placed.origin;
        _markers = std::move(placed.markers);
    }
    queue_redraw();
}

void TravelMapPanel::_gui_input(engine::InputEvent& event) {
    if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        const int under = marker_at(motion->position);
        if (under != _hovered) {
            // The member is updated before the signal goes out. A listener that calls
            // `set_hovered_index` with the same index then finds nothing to change.
            _hovered = under;
            set_default_cursor_shape(under >= 0 ? engine::CursorShape::POINTING_HAND : engine::CursorShape::ARROW);
            destination_hovered.emit(under);
            queue_redraw();
        }
    } else if (const auto* press = dynamic_cast<const engine::InputEventMouseButton*>(&event)) {
        if (press->button == engine::MouseButton::LEFT && press->pressed)
            if (const int under = marker_at(press->position); under >= 0) destination_selected.emit(under);
    }
    // Every event that arrives is accepted, even one that hits no marker.
    accept_event();
}

void TravelMapPanel::_on_pointer_left() {
    // Without a hovered marker there is nothing to undo, so leaving the panel emits no needless
    // signal.
    if (_hovered < 0) return;
    _hovered = -1;
    set_default_cursor_shape(engine::CursorShape::ARROW);
    destination_hovered.emit(-1);
    queue_redraw();
}

std::string TravelMapPanel::_name_of(int index) const {
    if (index < 0 || index >= static_cast<int>(_destinations.size())) return {};
    return destination_name(_destinations[static_cast<std::size_t>(index)]);
}

std::string TravelMapPanel::fitted_caption(engine::Font& font, const std::string& text, float max_width) {
    const auto width = [&](const std::string& t) {
        engine::TextRun run;
        run.text = t;
        run.font_size = CAPTION_SIZE;
        return font.get_string_size(run).x;
    };
    // Characters, not bytes: a cut never splits a letter.
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character tells its length: 0xC3, which begins a two-byte
        // letter, gives 2.
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        chars.push_back(text.substr(i, len));
        i += len;
    }
    const auto joined = [&] {
        std::string out;
        for (const std::string& c : chars) out += c;
        return out;
    };
    std::string shown = joined();
    // Each round drops the last character and turns the new last one into the ellipsis: "Harbor"
    // becomes "Harb…", then "Har…". The loop ends at one character, even if that is still too
    // wide.
    while (chars.size() > 1 && width(shown) > max_width) {
        chars.pop_back();
        chars.back() = "\u2026";
        shown = joined();
    }
    return shown;
}

void TravelMapPanel::_draw_marker_caption(engine::Font& font, Vector2 center, const std::string& text,
                                          const engine::Color& colour) {
    if (text.empty()) return;
    const Vector2 size = get_size();
    const float allowed = std::min(240.0f, size.x - 40.0f);
    if (allowed <= 0.0f) return;
    const std::string shown = fitted_caption(font, text, allowed);
    engine::TextRun run;
    run.text = shown;
    run.font_size = CAPTION_SIZE;
    const float text_width = font.get_string_size(run).x;
    const Vector2 box{text_width + 16.0f, font.get_height(CAPTION_SIZE) + 10.0f};
    float top = center.y + 25.0f;
    // The caption goes above the marker if it would come within 8 pixels of the bottom. On a 160
    // pixel high panel, a 28 pixel box for a marker at y = 120 would end at 173, so its top moves
    // from 145 to 67.
    if (top + box.y > size.y - 8.0f) top = center.y - 25.0f - box.y;
    // The inner maximum keeps the upper limit from falling below 8, as `std::clamp` requires.
    const float left = std::clamp(center.x - box.x / 2.0f, 8.0f, std::max(8.0f, size.x - box.x - 8.0f));
    const engine::Rect2 rect{left, top, box.x, box.y};
    draw_rect(rect, CAPTION_GROUND);
    draw_rect(rect, CAPTION_BORDER, false, 1.0f);
    draw_string(UiFonts::get(UiFonts::REGULAR), {left + 8.0f, top + 5.0f + font.get_ascent(CAPTION_SIZE)}, shown,
                engine::HorizontalAlignment::LEFT, -1.0f, CAPTION_SIZE, colour);
}

// Paints from back to front: ground and dots, roads, origin, markers and last the caption.
// Changing the order would let roads run across the discs or markers cover the caption.
void TravelMapPanel::_draw() {
    const Vector2 size = get_size();
    draw_rect({{}, size}, BACKGROUND);
    for (float x = 24.0f; x < size.x; x += MARKER_SPACING)
        for (float y = 24.0f; y < size.y; y += MARKER_SPACING) draw_circle({x, y}, 1.0f, GRID, true, -1.0f, true);
    const int n = static_cast<int>(_markers.size());
    for (int i = 0; i < n; ++i)
        if (i != _selected)
            draw_dashed_line(_origin_centre, _markers[static_cast<std::size_t>(i)], i == _hovered ? PIN_HOVER : ROAD, 1.0f, 5.0f);
    // The selected road comes after the dashed ones so that none of them crosses over it: a wide
    // faint line for the glow, then a thin one.
    if (_selected >= 0 && _selected < n) {
        const Vector2 to = _markers[static_cast<std::size_t>(_selected)];
        draw_line(_origin_centre, to, faded(PIN_SELECTED, 0.10f), 7.0f, true);
        draw_line(_origin_centre, to, PIN_SELECTED, 1.5f, true);
    }
    // A disc in the background colour hides the road ends beneath the origin's diamond.
    draw_circle(_origin_centre, 17.0f, BACKGROUND);
    draw_circle(_origin_centre, 17.0f, faded(PIN_CURRENT, 0.18f), false, 1.0f, true);
    const std::array<Vector2, 4> diamond{_origin_centre + Vector2{0, -7}, _origin_centre + Vector2{7, 0},
                                         _origin_centre + Vector2{0, 7}, _origin_centre + Vector2{-7, 0}};
    draw_colored_polygon(diamond, PIN_CURRENT);
    const std::shared_ptr<engine::Font> font = UiFonts::get(UiFonts::REGULAR);
    for (int i = 0; i < n; ++i) {
        const Vector2 c = _markers[static_cast<std::size_t>(i)];
        const bool selected = i == _selected, hovered = i == _hovered;
        engine::Color colour = is_current(_destinations[static_cast<std::size_t>(i)], _origin) ? PIN_CURRENT : PIN_IDLE;
        // Later assignments win: selected goes before hovered, and hovered before current.
        if (hovered) colour = PIN_HOVER;
        if (selected) colour = PIN_SELECTED;
        if (hovered || selected) draw_circle(c, 21.0f, faded(colour, 0.12f));
        draw_circle(c, 15.0f, selected ? colour : BACKGROUND);
        draw_circle(c, 15.0f, colour, false, hovered || selected ? 1.5f : 1.0f, true);
        if (font) {
            // Centres the digits vertically on the marker: an ascent of 12 and a descent of 4 put
            // the baseline 4 pixels below the centre.
            const float baseline = c.y + (font->get_ascent(NUMBER_SIZE) - font->get_descent(NUMBER_SIZE)) / 2.0f;
            draw_string(font, {c.x - 20.0f, baseline}, std::to_string(i + 1), engine::HorizontalAlignment::CENTER, 40.0f,
                        NUMBER_SIZE, selected ? BACKGROUND : INK);
        }
    }
    if (!font) return;
    // The hovered marker's name takes precedence over the selected one's. With neither, the origin
    // is captioned instead, provided there are destinations.
    const int shown = _hovered >= 0 ? _hovered : _selected;
    if (shown >= 0 && shown < n) _draw_marker_caption(*font, _markers[static_cast<std::size_t>(shown)], _name_of(shown), INK);
    else if (!_destinations.empty()) _draw_marker_caption(*font, _origin_centre, engine::tr("NPC_TRAVEL_CURRENT"), MUTED);
}

}  // namespace game
