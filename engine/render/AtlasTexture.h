#pragma once
// A region of another texture, with optional transparent margins around it
// (the trimmed space of a packed sprite). Draws in the same call as every other
// region of the same atlas, which is what keeps sprite batches large.

#include <memory>

#include "engine/render/Texture2D.h"

namespace engine {

class AtlasTexture : public Texture2D {
public:
    AtlasTexture() = default;
    AtlasTexture(std::shared_ptr<const Texture2D> atlas, Rect2 region, Rect2 margin = {})
        : _atlas(std::move(atlas)), _region(region), _margin(margin) {}

    [[nodiscard]] static std::shared_ptr<AtlasTexture> create(std::shared_ptr<const Texture2D> atlas, Rect2 region,
                                                              Rect2 margin = {}) {
        return std::make_shared<AtlasTexture>(std::move(atlas), region, margin);
    }

    void set_atlas(std::shared_ptr<const Texture2D> atlas) { _atlas = std::move(atlas); }
    [[nodiscard]] const std::shared_ptr<const Texture2D>& get_atlas() const { return _atlas; }
    void set_region(Rect2 region) { _region = region; }
    [[nodiscard]] Rect2 get_region() const { return _region; }
    void set_margin(Rect2 margin) { _margin = margin; }
    [[nodiscard]] Rect2 get_margin() const override { return _margin; }

    // Region plus margins.
    [[nodiscard]] Vector2 get_size() const override { return _region.size + _margin.position + _margin.size; }
    [[nodiscard]] const Texture* get_source() const override { return _atlas ? _atlas->get_source() : nullptr; }
    [[nodiscard]] Rect2 get_source_region() const override;
    [[nodiscard]] Image get_image() const override;

    // The same pixels (size and margins) placed elsewhere, which plain nearest-sampled draws of
    // this region take instead, so they can go out in one draw with what else lies there. It
    // is a drawing cache, not the picture: readers of the region keep this one, and so do draws
    // through a material (whose shader may sample beside the region) unless the material reads
    // only half the texture's width to the right (ShaderMaterial::reads_right_half) and the copy
    // keeps what lies there half its own page's width to its right (`keeps_right_half`). The
    // copy is held weakly: whoever made it keeps it while its room holds these pixels, and once
    // it lets go the region draws as itself.
    void set_drawn_copy(const std::shared_ptr<const Texture2D>& copy, bool keeps_right_half = false) const {
        _drawn_copy = copy;
        _copy_keeps_right_half = keeps_right_half;
    }
    // Valid while its maker holds it (not across a change of the scene).
    [[nodiscard]] const Texture2D* drawn_copy() const { return _drawn_copy.lock().get(); }
    [[nodiscard]] bool drawn_copy_keeps_right_half() const { return _copy_keeps_right_half; }

private:
    std::shared_ptr<const Texture2D> _atlas;
    Rect2 _region;
    Rect2 _margin;
    mutable std::weak_ptr<const Texture2D> _drawn_copy;
    mutable bool _copy_keeps_right_half = false;
};

}  // namespace engine
