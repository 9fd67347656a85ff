#pragma once
// The foam of one group of water tiles (same material, z index and shore flag) near
// a waterfall's landing: each tile's picture drawn again with the foam material.

#include <vector>

#include "engine/core/Rect2.h"
#include "engine/render/Node2D.h"
#include "engine/render/ShaderMaterial.h"
#include "src/map/landing_segment.h"

namespace game {

class WaterImpactPatch : public engine::Node2D {
public:
    static constexpr const char* NODE_NAME = "WaterImpactFoam";

    WaterImpactPatch(engine::TextureRef texture, engine::Rect2 region, std::shared_ptr<engine::ShaderMaterial> foam,
                     engine::Rect2 impact_rect);

    void add_draw(const TileDraw& draw) { _draws.push_back(draw); }
    [[nodiscard]] const std::vector<TileDraw>& draws() const { return _draws; }
    [[nodiscard]] const engine::Rect2& region() const { return _region; }
    [[nodiscard]] const std::shared_ptr<engine::ShaderMaterial>& foam() const { return _foam; }

    void _draw() override;
    void _process(double delta) override;

private:
    engine::TextureRef _texture;
    engine::Rect2 _region;
    std::shared_ptr<engine::ShaderMaterial> _foam;
    engine::Rect2 _impact_rect;  // world pixels
    std::vector<TileDraw> _draws;
};

}  // namespace game
