#pragma once
// The world's point light: it lights only its own floor's band of draw orders,
// shines only when it is dark enough, takes on a little of its colour as night
// deepens, and may flicker. Every light joins the group "tile_light", to which the
// day and night cycle pushes its multiplier each frame; a steady multiplier costs
// one floor check and one comparison per light.

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/PointLight2D.h"
#include "src/map/light_carrier.h"

namespace game {

class TileLight : public engine::PointLight2D, public LightCarrier {
public:
    static constexpr std::string_view GROUP = "tile_light";
    static constexpr float LIGHT_HEIGHT = 48.0f;
    static constexpr int NO_FLOOR = INT_MAX;
    static constexpr int FLOOR_BAND = 100;

    explicit TileLight(std::string name = "");

    // The picture scale for a reach in tiles: the picture fades out at 1.25 times the reach.
    [[nodiscard]] static double scale_for_radius(double radius_tiles, double tile_size = 32.0) {
        return radius_tiles * tile_size * FALLOFF_PAD / TEXTURE_RADIUS_PX;
    }
    // Pictures of light sources keep their own colours at night.
    [[nodiscard]] static std::shared_ptr<engine::Material> emitter_material();
    // The shared 256 x 256 radial picture of every light.
    [[nodiscard]] static const engine::TextureRef& light_texture();
    // Any 2D light: lights z indices floor × 100 − 5 … floor × 100 + 94, casts no shadows.
    static void configure_floor(engine::PointLight2D& light, int floor_z);
    // The floor of a node hanging under `parent`, from the summed z indices of its ancestors.
    [[nodiscard]] static int derived_floor(const engine::Node* parent);

    void set_floor(int floor_z);
    void configure(const engine::Color& color, double energy, double scale, bool flicker);
    void update_light_energy(double multiplier) override;
    // The player's lights switch: while off the light stays off whatever the hour.
    void set_lights_switch(bool on);

    void _sync_processing();
    void _update_energy();

    [[nodiscard]] int floor() const;
    [[nodiscard]] int resolved_floor() const { return _resolved_floor; }
    [[nodiscard]] const engine::Color& color() const { return _base_color; }
    [[nodiscard]] double energy() const { return _base_energy; }
    [[nodiscard]] double light_scale() const { return get_texture_scale(); }
    [[nodiscard]] bool flicker() const { return _flicker; }
    [[nodiscard]] double day_weight() const { return _day_weight; }
    [[nodiscard]] double day_multiplier() const { return _day_multiplier; }
    [[nodiscard]] bool lights_switch() const { return _switch_on; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    static constexpr double TEXTURE_RADIUS_PX = 128.0;
    static constexpr double FALLOFF_PAD = 1.25;

    void _sync_floor();
    [[nodiscard]] int _hung_floor() const;
    [[nodiscard]] bool _lit() const { return _base_energy > 0.0 && _day_weight > 0.001; }
    void _write_enabled();

    bool _flicker = false;
    double _base_energy = 1.0;
    engine::Color _base_color{1, 1, 1, 1};
    double _day_multiplier = 1.0;
    double _day_weight = 0.0;
    bool _lighting_initialized = false;
    bool _switch_on = true;
    std::uint64_t _flicker_started_usec = 0;
    int _floor_override = NO_FLOOR;
    int _resolved_floor = NO_FLOOR;
    // The drawn ancestors while in the tree: the floor is summed from them every push, and
    // they change only by leaving and entering the tree again.
    std::vector<const engine::CanvasItem*> _ancestors;
};

}  // namespace game
