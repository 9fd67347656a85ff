#pragma once
// Children in a row (HBox) or a column (VBox), `separation` pixels apart.
// Every child gets at least its minimum size; the space left over goes to the
// children that expand, in proportion to their stretch ratios (a child whose
// share would be below its minimum keeps its minimum and leaves the sharing).

#include "engine/ui/Container.h"

namespace engine {

class BoxContainer : public Container {
public:
    enum class AlignmentMode { BEGIN, CENTER, END };

    BoxContainer(std::string name, bool vertical);

    [[nodiscard]] bool is_vertical() const { return _vertical; }
    void set_vertical(bool vertical);
    // Where the children sit when none of them expands.
    void set_alignment(AlignmentMode mode);
    [[nodiscard]] AlignmentMode get_alignment() const { return _alignment; }

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override;

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    bool _vertical;
    AlignmentMode _alignment = AlignmentMode::BEGIN;
};

}  // namespace engine
