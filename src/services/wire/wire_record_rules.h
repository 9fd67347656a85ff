#pragma once
// What both writers share: which fields of outgoing data are present, and the
// once-only report of data keys that the record type does not declare.

#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "src/services/wire/wire_tables.h"

namespace game::wire {

// The record context of failure texts and warnings: the message type, then a
// point and the field name for each nested record on the way down. Built into
// text only when a warning or failure needs it.
struct WireContext {
    const WireContext* parent = nullptr;
    std::string_view name;
    [[nodiscard]] std::string text() const;
    [[nodiscard]] WireContext child(std::string_view field) const { return {this, field}; }
};

// The data's entry for a field, or null when it is missing.
[[nodiscard]] const engine::Value& field_entry(const engine::Value& data, const FieldDesc& field);
[[nodiscard]] bool field_present(const FieldDesc& field, const ValueDesc& desc, const engine::Value& value);
// Writes "wire_unknown_field" once per context and key for keys of `data` that `type` lacks.
void report_unknown_keys(const RecordType& type, const engine::Value& data, const WireContext& context);

}  // namespace game::wire
