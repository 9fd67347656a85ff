#pragma once
// A ScrollBar laid along the bottom of a view, scrolling it sideways.

#include <string>

#include "engine/ui/ScrollBar.h"

namespace engine {

class HScrollBar : public ScrollBar {
public:
    explicit HScrollBar(std::string name = "") : ScrollBar(std::move(name), Orientation::HORIZONTAL) {}
};

}  // namespace engine
