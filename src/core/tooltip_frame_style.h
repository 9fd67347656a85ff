#pragma once
// The style box of every tooltip: a dark, slightly green translucent fill 3 px
// inside the rectangle under the window frame's tiled nine-slice, which stays
// inside the node (no outset, unlike a window). Margins 12 / 12 / 10 / 10.

#include <memory>

#include "engine/core/Color.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/StyleBoxTexture.h"

namespace game {

class TooltipFrameStyle : public engine::StyleBox {
public:
    static constexpr float FILL_INSET = 3.0f;
    static constexpr engine::Color DEFAULT_BG{0.008f, 0.014f, 0.012f, 0.94f};

    TooltipFrameStyle();

    engine::Color bg_color = DEFAULT_BG;

    void draw(engine::CanvasItem& item, const engine::Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<engine::StyleBox> duplicate() const override {
        return std::make_shared<TooltipFrameStyle>(*this);
    }

private:
    engine::StyleBoxTexture _frame;
};

}  // namespace game
