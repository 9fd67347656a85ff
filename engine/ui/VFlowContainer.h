#pragma once
// A FlowContainer whose children run in columns that wrap to the right.

#include <string>

#include "engine/ui/FlowContainer.h"

namespace engine {

class VFlowContainer : public FlowContainer {
public:
    explicit VFlowContainer(std::string name = "") : FlowContainer(std::move(name), true) {}
};

}  // namespace engine
