/*
 * Decides which fields of outgoing data are sent and reports the keys that no field claims. A
 * writer fetches an entry with field_entry, asks field_present about it and skips the field on
 * false, so a missing entry and a null one come to the same thing.
 */
#include "src/services/wire/wire_record_rules.h"

#include "src/services/wire/wire_values.h"

namespace game::wire {

using engine::Value;

std::string WireContext::text() const {
    if (!parent) return std::string(name);
    return parent->text() + "." + std::string(name);
}

// The reference points into `data` or at a shared static null, so it must not be kept longer than
// `data`.
const Value& field_entry(const Value& data, const FieldDesc& field) {
    static const Value null;
    if (!data.is_object()) return null;
    auto it = data.find(field.name);
    return it == data.end() ? null : *it;
}

namespace {
bool empty_value(const Value& v) {
    if (v.is_string()) return v.get_ref<const std::string&>().empty();
    if (v.is_number()) return v == 0;
    if (v.is_array() || v.is_object()) return v.empty();
    return false;
}
}  // namespace

// Null is not sent, nor is a false boolean with ptr 0, whatever omit says. For the number 0, omit
// with ptr 0 drops the field, while a missing omit or a nonzero ptr sends it.
bool field_present(const FieldDesc& field, const ValueDesc& desc, const Value& value) {
    if (value.is_null()) return false;
    if (field.ptr == 0 && desc.kind == KIND_BOOL) return truthy(value);
    if (!field.omit || field.ptr != 0) return true;
    if (desc.kind == KIND_STRUCT && value.is_object()) return true;  // an empty record still travels
    return !empty_value(value);
}

void report_unknown_keys(const RecordType& type, const Value& data, const WireContext& context) {
    if (!data.is_object()) return;
    for (auto it = data.begin(); it != data.end(); ++it) {
        bool known = false;
        for (const FieldDesc& field : type.fields) {
            if (field.name == it.key()) {
                known = true;
                break;
            }
        }
        if (known) continue;
        const std::string where = context.text();
        warn_once("wire_key_" + where + "_" + it.key(), "wire_unknown_field", Value{{"type", where}, {"field", it.key()}});
    }
}

}  // namespace game::wire
