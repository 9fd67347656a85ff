#pragma once
// A SplitContainer with its two children side by side.

#include <string>

#include "engine/ui/SplitContainer.h"

namespace engine {

class HSplitContainer : public SplitContainer {
public:
    explicit HSplitContainer(std::string name = "") : SplitContainer(std::move(name), false) {}
};

}  // namespace engine
