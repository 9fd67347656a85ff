#pragma once
// A SplitContainer with its two children stacked.

#include <string>

#include "engine/ui/SplitContainer.h"

namespace engine {

class VSplitContainer : public SplitContainer {
public:
    explicit VSplitContainer(std::string name = "") : SplitContainer(std::move(name), true) {}
};

}  // namespace engine
