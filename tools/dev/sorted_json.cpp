#include "tools/dev/sorted_json.h"

#include <nlohmann/json.hpp>

namespace tools {

std::string sorted_json(const engine::Value& record, int indent, char fill) {
    // nlohmann's object keeps its keys sorted, so a round trip through it sorts them.
    const nlohmann::json sorted = nlohmann::json::parse(record.dump());
    return indent < 0 ? sorted.dump() : sorted.dump(indent, fill);
}

}  // namespace tools
