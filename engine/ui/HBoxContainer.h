#pragma once
// A BoxContainer that lays its children out in a row.

#include <string>

#include "engine/ui/BoxContainer.h"

namespace engine {

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = "") : BoxContainer(std::move(name), false) {}
};

}  // namespace engine
