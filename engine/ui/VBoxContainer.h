#pragma once
// A BoxContainer that lays its children out in a column.

#include <string>

#include "engine/ui/BoxContainer.h"

namespace engine {

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = "") : BoxContainer(std::move(name), true) {}
};

}  // namespace engine
