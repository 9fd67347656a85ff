/*
 * Loads a map's floor pictures and lays them out in world coordinates. configure is the entry
 * point: a new map name makes it read and parse the manifest into _floors, while a new floor alone
 * reuses them. Either change runs _rebuild, which replaces the child sprites and recomputes
 * _bounds from the pictures that really loaded. fit_zoom and clamp_center keep no state and work
 * on whatever rectangle they are given.
 */
#include "src/ui/components/minimap_overview_layer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/Value.h"
#include "engine/io/Files.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

// Shared by all layers and joined to the map name as it is, so it has to end with a slash. A new
// value counts from the next manifest read.
std::string MinimapOverviewLayer::atlas_root = "data/minimaps/";

namespace {

bool finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Also refuses NaN, infinities and empty sizes, so callers may divide by the size.
bool valid_rect(const Rect2& r) { return finite(r.position) && finite(r.size) && r.size.x > 0.0f && r.size.y > 0.0f; }

// A [x, y] pair of numbers; `fallback` when missing or of another shape.
std::optional<Vector2> pair_of(const engine::Value& entry, std::string_view key, Vector2 fallback) {
    const engine::Value& v = engine::val::get(entry, key);
    // A missing pair and a malformed one differ: the first takes the fallback, the second gives
    // nullopt, for which parse_manifest refuses the whole manifest.
    if (v.is_null()) return fallback;
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
    return Vector2{v[0].get<float>(), v[1].get<float>()};
}

// The whole key must be an integer that fits: "7" and "-2" pass, while "7a", "+7", an empty key
// and an overflowing number do not.
std::optional<int> floor_key(const std::string& key) {
    int value = 0;
    const char* end = key.data() + key.size();
    const auto [ptr, ec] = std::from_chars(key.data(), end, value);
    if (ec != std::errc{} || ptr != end || key.empty()) return std::nullopt;
    return value;
}

void warn(std::string_view event, const std::string& map_name, std::string_view detail) {
    if (Log* log = Log::get()) log->warn(event, {{"map", map_name}, {"detail", std::string(detail)}});
}

}  // namespace

bool MinimapOverviewLayer::is_map_folder_name(std::string_view name) {
    if (name.empty() || name.size() > PackagedAsset::MAX_NAME_LENGTH) return false;
    // Compares with plain ASCII ranges, so the locale plays no part and bytes of non-ASCII letters
    // fail.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::map<int, MinimapOverviewLayer::Floor> MinimapOverviewLayer::parse_manifest(std::string_view text,
                                                                                 const std::string& map_name) {
    std::map<int, Floor> out;
    const engine::Value manifest = engine::val::parse(text);
    const engine::Value& floors = engine::val::get(manifest, "floors");
    if (!floors.is_object()) return out;
    if (floors.size() > MAX_FLOORS) {
        warn("minimap_overview_refused", map_name, "too many floors");
        return out;
    }
    const std::string folder = atlas_root + map_name + "/";
    for (const auto& [key, entry] : floors.items()) {
        const std::optional<int> z = floor_key(key);
        // Skipped without a warning, and before the size check, so an entry under a bad key cannot
        // get the manifest refused.
        if (!z || !entry.is_object()) continue;
        const std::optional<Vector2> origin = pair_of(entry, "origin", {});
        const std::optional<Vector2> size = pair_of(entry, "size", {});
        // A size that is not a positive finite number says the whole file is not to be trusted.
        if (!origin || !size || !finite(*origin) || !finite(*size) || size->x <= 0.0f || size->y <= 0.0f) {
            warn("minimap_overview_refused", map_name, "bad floor size");
            // Drops the floors already accepted too, unlike a misplaced picture below, which costs
            // only its own floor.
            return {};
        }
        Floor floor{engine::val::get_string(entry, "texture_path"), *origin, *size};
        // Only a file directly in this map's folder, named plainly.
        const std::string_view path = floor.texture_path;
        // The length test comes first because substr throws when it starts past the end. With the
        // folder "data/minimaps/town/", the path "data/minimaps/town/0.png" leaves "0.png" for the
        // name check.
        const bool in_folder = path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
                               PackagedAsset::is_safe_name(path.substr(folder.size()));
        if (!in_folder) {
            warn("minimap_overview_floor_skipped", map_name, "picture outside the map's folder");
            continue;
        }
        // path views the string inside floor and must not be used after this move. When two keys
        // give one number, such as "7" and "07", the first one met stays.
        out.emplace(*z, std::move(floor));
    }
    return out;
}

// Returns true whenever the sprites were rebuilt, even if none could be drawn. A map without a
// usable manifest is remembered with no floors and is not looked up again until the name changes.
bool MinimapOverviewLayer::configure(const std::string& map_name, int floor_z) {
    if (_configured && map_name == _map_name && floor_z == _floor) return false;
    if (!_configured || map_name != _map_name) {
        // Cleared before any check, so a failure leaves no floors of the previous map behind.
        _floors.clear();
        if (is_map_folder_name(map_name)) {
            const std::string manifest = atlas_root + map_name + "/" + std::string(MANIFEST);
            if (const auto real = PackagedAsset::resolve(manifest)) {
                ++_manifest_reads;
                if (const auto text = engine::Files::read_text(*real)) _floors = parse_manifest(*text, map_name);
            }
        }
    }
    _configured = true;
    _map_name = map_name;
    _floor = floor_z;
    _rebuild();
    return true;
}

void MinimapOverviewLayer::_rebuild() {
    while (get_child_count() > 0) {
        Node* child = get_child(get_child_count() - 1);
        remove_child(child);  // freed here: the pictures are only ours
    }
    // Stays the default rectangle when no picture loads; fit_zoom and clamp_center have their own
    // answers for an empty one.
    _bounds = Rect2{};
    bool first = true;
    for (const auto& [z, floor] : _floors) {
        // With floors 5, 6, 7 and 8 and _floor at 7, this draws 5, 6 and 7 in that order.
        if (z > _floor) break;  // ascending: the rest are higher
        auto texture = PackagedAsset::load_texture(floor.texture_path);
        // An empty texture would make the scale below divide by zero. A skipped floor adds nothing
        // to _bounds either.
        if (!texture || texture->get_size().x <= 0.0f || texture->get_size().y <= 0.0f) continue;
        auto* picture = add_new<engine::Sprite2D>("Floor_" + std::to_string(z));
        picture->set_texture(texture);
        picture->set_centered(false);
        picture->set_position(floor.origin);
        // Stretches the picture to the manifest's size: 64 texels over 2048 world units give a
        // scale of 32.
        picture->set_scale({floor.size.x / texture->get_size().x, floor.size.y / texture->get_size().y});
        picture->set_texture_filter(engine::TextureFilter::NEAREST);
        const Rect2 covered{floor.origin, floor.size};
        // The first rectangle is taken as it is, since a merge would pull the default rectangle
        // into the union.
        _bounds = first ? covered : _bounds.merge(covered);
        first = false;
    }
}

// The smaller ratio wins so that both axes fit. Bounds of 1000 by 500 in a 212 by 212 viewport
// with 6 px padding leave 200 by 200, so the zoom is min(0.2, 0.4) = 0.2.
float MinimapOverviewLayer::fit_zoom(const Rect2& bounds, Vector2 viewport_size, float padding_px) {
    if (!valid_rect(bounds) || !std::isfinite(padding_px)) return FALLBACK_ZOOM;
    const float pad = 2.0f * std::max(0.0f, padding_px);
    const Vector2 usable{viewport_size.x - pad, viewport_size.y - pad};
    if (!valid_rect(Rect2{{}, usable})) return FALLBACK_ZOOM;
    return std::min(usable.x / bounds.size.x, usable.y / bounds.size.y);
}

Vector2 MinimapOverviewLayer::clamp_center(Vector2 requested, const Rect2& bounds, Vector2 viewport_size, float zoom) {
    if (!valid_rect(bounds) || !std::isfinite(zoom) || zoom <= 0.0f) return requested;
    const Vector2 usable{viewport_size.x - 2.0f * DEFAULT_PADDING_PX, viewport_size.y - 2.0f * DEFAULT_PADDING_PX};
    if (!valid_rect(Rect2{{}, usable})) return requested;
    const auto axis = [](float want, float start, float end, float half) {
        // A view wider than the bounds is centred, which also keeps the clamp's lower limit from
        // passing its upper one. For bounds 0 to 1000 and 200 usable pixels, zoom 0.5 gives a half
        // of 200 and a range of 200 to 800; zoom 0.1 gives a half of 1000, so the answer is 500.
        if (2.0f * half >= end - start) return (start + end) / 2.0f;
        return std::clamp(want, start + half, end - half);
    };
    return {axis(requested.x, bounds.position.x, bounds.position.x + bounds.size.x, usable.x / (2.0f * zoom)),
            axis(requested.y, bounds.position.y, bounds.position.y + bounds.size.y, usable.y / (2.0f * zoom))};
}

}  // namespace game
