// Quiet log hooks for the codec-only fuzz build: no service, no output.

#include "src/services/wire/wire_values.h"

namespace game::wire {

void warn_once(const std::string&, std::string_view, const Value&) {}
void warn(std::string_view, const Value&) {}

}  // namespace game::wire
