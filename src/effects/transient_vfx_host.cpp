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

void TransientVFXHost::sync_swift_foot_condition(std::int64_t source, engine::Node*, std::int64_t remaining_ms) {
    calls.add("sync_swift_foot_condition", n(source) + ":" + n(remaining_ms));
}

void TransientVFXHost::sync_entity_conditions(std::int64_t id, engine::Node* node, const Value& conditions) {
    calls.add("sync_entity_conditions", joined({n(id), node ? "node" : "none", n(static_cast<std::int64_t>(conditions.size()))}));
}

void TransientVFXHost::sync_healing_fields(const Value& snapshots, const Value& activations) {
    std::string ids;
    for (const Value& field : snapshots) ids += (ids.empty() ? "" : ",") + engine::val::get(field, "id").dump();
    std::string played;
    for (const Value& field : activations) played += (played.empty() ? "" : ",") + engine::val::get(field, "id").dump();
    calls.add("sync_healing_fields", ids + "|" + played);
}

void TransientVFXHost::activate_healing_field(const Value& activation) {
    calls.add("activate_healing_field", engine::val::get(activation, "id").dump());
}

}  // namespace game
