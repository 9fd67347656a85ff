#include "src/effects/transient_vfx_host.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "src/effects/entity_condition_link.h"
#include "src/effects/swift_foot_trail_link.h"

namespace game {

namespace {

std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ':';
        out += part;
    }
    return out;
}

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

void TransientVFXHost::spawn_mobility(std::int64_t source, const std::string& skill, const Value& relocation,
                                      engine::Node*) {
    calls.add("spawn_mobility", joined({n(source), skill, relocation.dump()}));
}

}  // namespace game
