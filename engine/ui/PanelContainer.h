#pragma once
// A container drawn in its "panel" style box; children fill the box's content area.

#include "engine/ui/Container.h"

namespace engine {

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = "");
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"PanelContainer"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _draw() override;
};

}  // namespace engine
