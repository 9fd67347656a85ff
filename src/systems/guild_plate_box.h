#pragma once
// The guild plate's box: a flat rounded rectangle, drawn as the few rectangles of whole pixels
// its corners leave rather than as a fan of thin triangles. Without soft edges a rounded box
// only fills the pixels whose centres fall inside it, so where the item stands on whole view
// pixels those rows of pixels are the same picture at a third of the triangles or less, and an
// opaque one is drawn as one painted picture of its rows, a single quad. Any
// other box (borders, soft edges, a shadow, a skew) or an item off the pixel grid draws as
// StyleBoxFlat does.

#include <memory>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/ui/StyleBoxFlat.h"

namespace game {

class GuildPlatePicture;

class GuildPlateBox : public engine::StyleBoxFlat {
public:
    // A run of rows of pixels filled alike: x from `left` to `right`, y from `top` to `bottom`
    // (view pixels relative to the item's origin, ends excluded).
    struct Span {
        int left, right, top, bottom;
        bool operator==(const Span&) const = default;
    };

    void draw(engine::CanvasItem& item, const engine::Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<engine::StyleBox> duplicate() const override {
        return std::make_shared<GuildPlateBox>(*this);
    }

    // The pixels `box` (already grown by the expand margins) fills on an item at whole pixels,
    // or false when a pixel centre lies so near its edge that the rasteriser's rounding decides.
    [[nodiscard]] bool pixel_spans(const engine::Rect2& box, std::vector<Span>& out) const;
    // Whether this box can be drawn as spans at all (a plain fill with rounded corners).
    [[nodiscard]] bool fills_only() const;

private:
    [[nodiscard]] int _largest_radius() const;
    // An opaque plate's rows go out as one picture of them (guild_plate_picture.h).
    mutable std::shared_ptr<GuildPlatePicture> _picture;
};

}  // namespace game
