#pragma once
// Children in a grid of `columns` columns, filled row by row. Each column is as
// wide as its widest child and each row as tall as its tallest; columns (rows)
// holding a child that expands share the space left over equally.

#include "engine/ui/Container.h"

namespace engine {

class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = "", int columns = 1);

    void set_columns(int columns);
    [[nodiscard]] int get_columns() const { return _columns; }

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"GridContainer"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;

private:
    struct Tracks {
        std::vector<float> col_min, row_min;
        std::vector<bool> col_expand, row_expand;
    };
    [[nodiscard]] Tracks _tracks(const std::vector<Control*>& kids) const;
    int _columns;
};

}  // namespace engine
