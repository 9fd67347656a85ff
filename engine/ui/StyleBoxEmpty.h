#pragma once
// Draws nothing; only its content margins count.

#include <memory>

#include "engine/ui/StyleBox.h"

namespace engine {

class StyleBoxEmpty : public StyleBox {
public:
    void draw(CanvasItem& /*item*/, const Rect2& /*rect*/) const override {}
    [[nodiscard]] std::shared_ptr<StyleBox> duplicate() const override { return std::make_shared<StyleBoxEmpty>(*this); }
};

}  // namespace engine
