#pragma once
// A Separator that rules across, between items stacked in a column.

#include <string>

#include "engine/ui/Separator.h"

namespace engine {

class HSeparator : public Separator {
public:
    explicit HSeparator(std::string name = "") : Separator(std::move(name), false) {}
};

}  // namespace engine
