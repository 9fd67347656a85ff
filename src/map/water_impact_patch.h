#pragma once
// The foam of one group of water tiles (same picture, z index and foam look) near a
// waterfall's landing: each tile's picture drawn again with the foam material.

#include <vector>

#include "engine/core/Rect2.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderMaterial.h"
#include "src/map/landing_segment.h"

namespace game {

class WaterImpactPatch : public engine::Node2D {
public:
    static constexpr const char* NODE_NAME = "WaterImpactFoam";

    WaterImpactPatch(engine::TextureRef texture, std::shared_ptr<engine::ShaderMaterial> foam, engine::Rect2 impact_rect);

    // A cell drawn from its own tile's `region` of the picture (tiles of one look share a patch).
    void add_draw(const TileDraw& draw, const engine::Rect2& region) {
        _draws.push_back(draw);
        _regions.push_back(region);
    }
    [[nodiscard]] const std::vector<TileDraw>& draws() const { return _draws; }
    [[nodiscard]] const std::vector<engine::Rect2>& regions() const { return _regions; }
    [[nodiscard]] const std::shared_ptr<engine::ShaderMaterial>& foam() const { return _foam; }

    void _draw() override;
    void _process(double delta) override;

private:
    engine::TextureRef _texture;
    std::shared_ptr<engine::ShaderMaterial> _foam;
    engine::Rect2 _impact_rect;  // world pixels
    std::vector<TileDraw> _draws;
    std::vector<engine::Rect2> _regions;  // each draw's
};

}  // namespace game
