#pragma once
// The baked overview of a map under the minimap's mirror: one picture per floor
// (a texel per tile) from data/minimaps/<map>/overview.json, drawing every floor
// at and below the chosen one, lower floors first. `bounds` is the world
// rectangle the pictures cover; the two static helpers fit a rectangle into the
// map area and keep a view centre over it.
//
// Only a plain folder name ([A-Za-z0-9_-]+) reaches the atlas, a picture must lie
// directly in that map's folder, and a manifest of a bad size or too many floors
// is refused whole.

#include <climits>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/render/Node2D.h"

namespace engine {
class Texture;
}

namespace game {

class MinimapOverviewLayer : public engine::Node2D {
public:
    static constexpr float DEFAULT_PADDING_PX = 6.0f;
    static constexpr float FALLBACK_ZOOM = 0.1f;
    static constexpr std::size_t MAX_FLOORS = 64;
    static constexpr std::string_view MANIFEST = "overview.json";

    struct Floor {
        std::string texture_path;  // relative to the data root
        engine::Vector2 origin;
        engine::Vector2 size;
    };

    // Root folder of the manifests, relative to the data root.
    static std::string atlas_root;

    explicit MinimapOverviewLayer(std::string name = "Overview") : engine::Node2D(std::move(name)) {}

    // False when map and floor are the ones of the last call (nothing done).
    bool configure(const std::string& map_name, int floor_z);

    [[nodiscard]] const engine::Rect2& bounds() const { return _bounds; }
    [[nodiscard]] const std::map<int, Floor>& floors() const { return _floors; }
    [[nodiscard]] int drawn_count() const { return get_child_count(); }
    // Times a manifest was read (a floor change reuses the last one).
    [[nodiscard]] int manifest_reads() const { return _manifest_reads; }

    // A plain folder name: [A-Za-z0-9_-]+ (so no separators and no "..").
    [[nodiscard]] static bool is_map_folder_name(std::string_view name);
    // The floors of a manifest's text for `map_name`; empty when refused whole.
    [[nodiscard]] static std::map<int, Floor> parse_manifest(std::string_view text, const std::string& map_name);

    [[nodiscard]] static float fit_zoom(const engine::Rect2& bounds, engine::Vector2 viewport_size,
                                        float padding_px = DEFAULT_PADDING_PX);
    [[nodiscard]] static engine::Vector2 clamp_center(engine::Vector2 requested, const engine::Rect2& bounds,
                                                      engine::Vector2 viewport_size, float zoom);

private:
    void _rebuild();

    std::string _map_name;
    int _floor = INT_MIN;
    bool _configured = false;
    std::map<int, Floor> _floors;
    engine::Rect2 _bounds;
    int _manifest_reads = 0;
};

}  // namespace game
