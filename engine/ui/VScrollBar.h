#pragma once
// A ScrollBar laid along the side of a view, scrolling it up and down.

#include <string>

#include "engine/core/Rect2.h"
#include "engine/ui/ScrollBar.h"

namespace engine {

class VScrollBar : public ScrollBar {
public:
    explicit VScrollBar(std::string name = "") : ScrollBar(std::move(name), Orientation::VERTICAL) {}

    // For a view of `area` over `content_height` of rows: shown along the
    // area's right edge, paging through the rows, only while they do not fit;
    // hidden and back at the top otherwise.
    void fit_to(const Rect2& area, float content_height);
};

}  // namespace engine
