#pragma once
// A Slider whose grabber moves up and down.

#include <string>

#include "engine/ui/Slider.h"

namespace engine {

class VSlider : public Slider {
public:
    explicit VSlider(std::string name = "") : Slider(std::move(name), Orientation::VERTICAL) {}
};

}  // namespace engine
