#pragma once
// A FlowContainer whose children run in rows that wrap downwards.

#include <string>

#include "engine/ui/FlowContainer.h"

namespace engine {

class HFlowContainer : public FlowContainer {
public:
    explicit HFlowContainer(std::string name = "") : FlowContainer(std::move(name), false) {}
};

}  // namespace engine
