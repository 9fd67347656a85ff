#pragma once
// The CPU half of 2D lighting for one view: finds the enabled lights of the
// view's world, culls each by its whole picture against the view, and gives
// every drawn item the light map of the lights whose z range and canvas hold
// it. One light map is planned per distinct set of lights (a floor's items
// share one), starting from the canvas tint; lit items are then drawn with
// their own colour times the map. GL-free: the recording renderer plans the
// same maps and batches exactly like the GL one.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/RecordingCanvas.h"

namespace engine {

class Viewport;
class Texture2D;

struct LightQuad {
    Vector2 corners[4];  // view pixels: the picture's top-left, top-right, bottom-right, bottom-left
    Color color;         // colour x energy (may exceed 1)
    BlendMode blend = BlendMode::ADD;
    const Texture2D* texture = nullptr;
};

struct LightMapPlan {
    Color base{1, 1, 1, 1};  // the canvas tint the map starts from
    std::vector<LightQuad> quads;
};

class LightPass {
public:
    // More distinct light sets in one view draw their items unlit (tint only).
    static constexpr int MAX_LIGHT_MAPS = 8;
    // Lights beyond this many in one view are left out.
    static constexpr std::size_t MAX_LIGHTS = 4096;

    // Plans the view's light maps for its draw list.
    void prepare(const Viewport& view, const std::vector<DrawItem>& items);
    // Gives one item (a copy of list entry `index`) its light map and colour.
    void apply(DrawItem& item, std::size_t index) const;

    [[nodiscard]] const std::vector<LightMapPlan>& maps() const { return _maps; }
    [[nodiscard]] std::size_t lights_in_view() const { return _lights.size(); }
    [[nodiscard]] bool empty() const { return _maps.empty(); }
    // GPU draws the maps take: one per run of lights sharing picture and blend.
    [[nodiscard]] std::size_t draw_calls() const;

private:
    struct Light {
        LightQuad quad;
        int layer = 0;
        int z_min = 0, z_max = 0;
        std::uint32_t item_cull_mask = 1;
    };
    std::vector<Light> _lights;
    std::vector<LightMapPlan> _maps;
    std::vector<int> _item_map;  // per item: light map, -1 none, -2 unshaded
};

}  // namespace engine
