#pragma once
// Children fill it, inside the margins of its theme constants margin_left,
// margin_top, margin_right and margin_bottom.

#include "engine/ui/Container.h"

namespace engine {

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = "") : Container(std::move(name)) {}
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"MarginContainer"}; }
    // Sets the four margins as overrides.
    void set_margins(int left, int top, int right, int bottom);

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;
};

}  // namespace engine
