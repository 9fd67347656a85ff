#pragma once
// A plain control drawn in its "panel" style box; children are placed by hand.

#include "engine/ui/Control.h"

namespace engine {

class Panel : public Control {
public:
    explicit Panel(std::string name = "") : Control(std::move(name)) {}
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"Panel"}; }

protected:
    void _draw() override { get_theme_stylebox("panel")->draw(*this, {Vector2{}, get_size()}); }
};

}  // namespace engine
