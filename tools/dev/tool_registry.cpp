/*
 * Builds the table that turns a tool's name into a new tool object. `standard` fills a registry
 * with one factory per name and returns it by value; `make` looks a name up and calls its factory,
 * so no tool is constructed until it is asked for, and two calls give two separate objects. Adding
 * a tool takes its header in the list here and one `add` line in `standard`.
 */
#include "tools/dev/tool_registry.h"

#include "tools/dev/aoe_render_probe.h"
#include "tools/dev/atmosphere_performance.h"
#include "tools/dev/dwarf_floor_capture.h"
#include "tools/dev/fog_motion_capture.h"
#include "tools/dev/fog_variation_capture.h"
#include "tools/dev/loot_bubble_compare.h"
#include "tools/dev/map_review_capture.h"
#include "tools/dev/map_render_benchmark.h"
#include "tools/dev/map_render_compare.h"
#include "tools/dev/melee_direction_capture.h"
#include "tools/dev/minimap_overviews_tool.h"
#include "tools/dev/organic_map_capture.h"
#include "tools/dev/point_light_capture.h"
#include "tools/dev/quelmark_world_capture.h"
#include "tools/dev/quelmark_world_performance.h"
#include "tools/dev/shadow_review_capture.h"
#include "tools/dev/sprite_object_capture.h"
#include "tools/dev/sprite_object_heights_tool.h"
#include "tools/dev/tile_seam_test.h"
#include "tools/dev/tileset_atlas_tool.h"
#include "tools/dev/visual_capture.h"
#include "tools/dev/weather_motion_check.h"
#include "tools/dev/window_chrome_test.h"
#include "tools/dev/water_map_capture.h"
#include "tools/dev/water_motion_capture.h"
#include "tools/dev/water_splash_capture.h"
#include "tools/dev/world_lighting_capture.h"

namespace tools {

ToolRegistry ToolRegistry::standard() {
    ToolRegistry registry;
    // The lambdas capture nothing, so the stored factories stay valid after this function returns.
    // Each result is converted to a unique_ptr of DevTool, so a tool class has to derive publicly
    // from it.
    registry.add("generate_sprite_object_heights", [] { return std::make_unique<SpriteObjectHeightsTool>(); });
    registry.add("world_lighting_capture", [] { return std::make_unique<WorldLightingCapture>(); });
    registry.add("actual_map_point_light_capture", [] { return std::make_unique<PointLightCapture>(); });
    // The literal repeats TilesetAtlasTool::NAME. Changing the constant alone would not change the
    // name the tool is started by; the same holds for "water_map_capture" below.
    registry.add("bake_tileset_atlas", [] { return std::make_unique<TilesetAtlasTool>(); });
    registry.add("build_minimap_overviews", [] { return std::make_unique<MinimapOverviewsTool>(); });
    registry.add("weather_motion_check", [] { return std::make_unique<WeatherMotionCheck>(); });
    registry.add("fog_motion_capture", [] { return std::make_unique<FogMotionCapture>(); });
    registry.add("fog_variation_capture", [] { return std::make_unique<FogVariationCapture>(); });
    registry.add("shadow_review_capture", [] { return std::make_unique<ShadowReviewCapture>(); });
    registry.add("water_map_capture", [] { return std::make_unique<WaterMapCapture>(); });
    registry.add("water_motion_capture", [] { return std::make_unique<WaterMotionCapture>(); });
    registry.add("water_splash_capture", [] { return std::make_unique<WaterSplashCapture>(); });
    registry.add("test_tile_seams", [] { return std::make_unique<TileSeamTest>(); });
    // NAME is a string_view, which does not convert to std::string implicitly, hence the explicit
    // construction for `add`.
    registry.add(std::string(VisualCapture::NAME), [] { return std::make_unique<VisualCapture>(); });
    registry.add(std::string(AoeRenderProbe::NAME), [] { return std::make_unique<AoeRenderProbe>(); });
    registry.add(std::string(LootBubbleCompare::NAME), [] { return std::make_unique<LootBubbleCompare>(); });
    registry.add(std::string(MeleeDirectionCapture::NAME), [] { return std::make_unique<MeleeDirectionCapture>(); });
    registry.add(std::string(QuelmarkWorldCapture::NAME), [] { return std::make_unique<QuelmarkWorldCapture>(); });
    // The same class a second time: this factory passes the PROLOG view and true, while the entry
    // above relies on the constructor's defaults.
    registry.add(std::string(QuelmarkWorldCapture::PROLOG_NAME),
                 [] { return std::make_unique<QuelmarkWorldCapture>(game::DesignViews::PROLOG, true); });
    registry.add(std::string(WindowChromeTest::NAME), [] { return std::make_unique<WindowChromeTest>(); });
    registry.add(std::string(MapReviewCapture::NAME), [] { return std::make_unique<MapReviewCapture>(); });
    registry.add(std::string(MapRenderBenchmark::NAME), [] { return std::make_unique<MapRenderBenchmark>(); });
    registry.add(std::string(MapRenderCompare::NAME), [] { return std::make_unique<MapRenderCompare>(); });
    registry.add(std::string(SpriteObjectCapture::NAME), [] { return std::make_unique<SpriteObjectCapture>(); });
    registry.add(std::string(OrganicMapCapture::NAME), [] { return std::make_unique<OrganicMapCapture>(); });
    registry.add(std::string(DwarfFloorCapture::NAME), [] { return std::make_unique<DwarfFloorCapture>(); });
    registry.add(std::string(QuelmarkWorldPerformance::NAME), [] { return std::make_unique<QuelmarkWorldPerformance>(); });
    registry.add(std::string(AtmospherePerformance::NAME), [] { return std::make_unique<AtmospherePerformance>(); });
    return registry;
}

// Assigning through operator[] means a repeated name replaces the earlier factory without notice,
// so names must be unique or only the last tool added under one can be made.
void ToolRegistry::add(const std::string& name, Factory factory) { _factories[name] = std::move(factory); }

std::unique_ptr<DevTool> ToolRegistry::make(const std::string& name) const {
    // `find` leaves the table as it is for an unknown name, where operator[] would insert an empty
    // factory and could not be used in a const method.
    const auto found = _factories.find(name);
    return found == _factories.end() ? nullptr : found->second();
}

std::vector<std::string> ToolRegistry::names() const {
    std::vector<std::string> names;
    // The map is sorted by key, so names come out in byte order whatever the order of the `add`
    // calls: "bake_tileset_atlas" is listed before "water_map_capture".
    for (const auto& [name, factory] : _factories) names.push_back(name);
    return names;
}

}  // namespace tools
