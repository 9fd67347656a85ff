#pragma once
// A point light pinned to one floor's band of draw orders.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Node2D.h"

namespace game {

class TileLight : public engine::Node2D {
public:
    static constexpr std::string_view GROUP = "tile_light";

    explicit TileLight(std::string name = "") : engine::Node2D(std::move(name)) {}
    [[nodiscard]] static std::shared_ptr<engine::Material> emitter_material();
    [[nodiscard]] static double scale_for_radius(double radius_tiles) { return radius_tiles * 32.0 * 1.25 / 128.0; }

    void set_floor(int floor_z);
    void configure(const engine::Color& color, double energy, double scale, bool flicker);

    [[nodiscard]] int floor() const { return _floor; }
    [[nodiscard]] int range_z_min() const { return _floor * 100 - 5; }
    [[nodiscard]] int range_z_max() const { return _floor * 100 + 94; }
    [[nodiscard]] const engine::Color& color() const { return _color; }
    [[nodiscard]] double energy() const { return _energy; }
    [[nodiscard]] double light_scale() const { return _scale; }
    [[nodiscard]] bool flicker() const { return _flicker; }

protected:
    void _enter_tree() override { add_to_group(GROUP); }

private:
    int _floor = 0;
    engine::Color _color{1, 1, 1, 1};
    double _energy = 0.0;
    double _scale = 1.0;
    bool _flicker = false;
};

}  // namespace game
