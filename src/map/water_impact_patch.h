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

    WaterImpactPatch(engine::TextureRef texture, engine::Rect2 region, std::shared_ptr<engine::ShaderMaterial> foam,
                     engine::Rect2 impact_rect);

    // A cell drawn from the patch's own region, or from its tile's (tiles of one look share a patch).
    void add_draw(const TileDraw& draw) { add_draw(draw, _region); }
    void add_draw(const TileDraw& draw, const engine::Rect2& region) {
        _draws.push_back(draw);
        _regions.push_back(region);
    }
    [[nodiscard]] const std::vector<TileDraw>& draws() const { return _draws; }
    [[nodiscard]] const std::vector<engine::Rect2>& regions() const { return _regions; }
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
    std::vector<engine::Rect2> _regions;  // each draw's
};

}  // namespace game
