#pragma once
// A Slider whose grabber moves left and right.

#include <string>

#include "engine/ui/Slider.h"

namespace engine {

class HSlider : public Slider {
public:
    explicit HSlider(std::string name = "") : Slider(std::move(name), Orientation::HORIZONTAL) {}
};

}  // namespace engine
