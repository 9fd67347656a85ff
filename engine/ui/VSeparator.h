#pragma once
// A Separator that rules down, between items side by side in a row.

#include <string>

#include "engine/ui/Separator.h"

namespace engine {

class VSeparator : public Separator {
public:
    explicit VSeparator(std::string name = "") : Separator(std::move(name), true) {}
};

}  // namespace engine
