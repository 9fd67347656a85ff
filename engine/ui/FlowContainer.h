#pragma once
// Children in rows (HFlow) or columns (VFlow) that wrap when the next child
// does not fit; children that expand share what is left of their line.

#include "engine/ui/Container.h"

namespace engine {

class FlowContainer : public Container {
public:
    FlowContainer(std::string name, bool vertical) : Container(std::move(name)), _vertical(vertical) {}
    [[nodiscard]] bool is_vertical() const { return _vertical; }
    [[nodiscard]] int get_line_count() const { return _lines; }
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override {
        if (_vertical) return {"VFlowContainer", "FlowContainer"};
        return {"HFlowContainer", "FlowContainer"};
    }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _on_resized() override {
        Container::_on_resized();
        update_minimum_size();
    }

private:
    bool _vertical;
    int _lines = 0;
};

}  // namespace engine
