#pragma once
// A control over the whole view that lets every pointer event through (to the
// controls behind and the world) but answers drops: what is dragged onto empty
// space lands here. Games tell it apart by its kind (the world behind the HUD).

#include "engine/ui/Control.h"

namespace engine {

class DropZone : public Control {
public:
    explicit DropZone(std::string name = "DropZone") : Control(std::move(name)) {
        set_mouse_filter(MouseFilter::PASS);
        set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    }
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"DropZone"}; }
};

}  // namespace engine
