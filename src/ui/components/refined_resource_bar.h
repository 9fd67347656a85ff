#pragma once
// A bar drawn at native size from one region of two full images: the empty
// bar (track) and the filled bar at the same place; the fill is the region's
// width times the fraction, in whole pixels, whatever the node's size.

#include <string>

#include "engine/core/Rect2.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/ProgressBar.h"

namespace game {

class RefinedResourceBar : public engine::ProgressBar {
public:
    static constexpr engine::Rect2 DEFAULT_REGION{117.0f, 63.0f, 173.0f, 15.0f};

    explicit RefinedResourceBar(std::string name = "RefinedResourceBar");

    void set_track_texture(engine::TextureRef texture);
    void set_fill_texture(engine::TextureRef texture);
    // Whole pixels; also the bar's minimum size.
    void set_source_region(const engine::Rect2& region);
    [[nodiscard]] const engine::Rect2& get_source_region() const { return _region; }
    [[nodiscard]] int get_fill_pixel_width() const;

protected:
    void _draw() override;

private:
    engine::TextureRef _track, _fill;
    engine::Rect2 _region;
};

}  // namespace game
