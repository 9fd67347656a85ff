#pragma once
// Children at their minimum size, centred (or at the top left when asked).

#include "engine/ui/Container.h"

namespace engine {

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = "") : Container(std::move(name)) {}
    void set_use_top_left(bool top_left) { _top_left = top_left; queue_sort(); }
    [[nodiscard]] bool is_using_top_left() const { return _top_left; }
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"CenterContainer"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    bool _top_left = false;
};

}  // namespace engine
