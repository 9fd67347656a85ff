/*
 * Derives the flags of a record's fields and builds the fixed tables the hello is read with.
 * make_meta_tables adds value descriptors first, then appends records in id order, each passing
 * through finish_type before it is stored. finish_type looks field values up in the same tables,
 * so their descriptors must exist by then. Records are named by id alone, so a descriptor may
 * point to one appended later.
 */
#include "src/services/wire/wire_tables.h"

#include <initializer_list>
#include <unordered_set>

namespace game::wire {

void WireTables::finish_type(RecordType& type) const {
    std::unordered_set<std::string_view> seen;
    type.unique_names = true;
    type.kept_mask = 0;
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        FieldDesc& field = type.fields[i];
        if (!seen.insert(field.name).second) type.unique_names = false;
        field.plain_bool = field.ptr == 0 && value(field.value).kind == KIND_BOOL;
        // Shifting a 64-bit number by 64 or more is undefined, hence the bound. For FieldDesc
        // below, only name (bit 0) and value (bit 3) are not omitted, so its mask is 9.
        if (!field.omit && i < MAX_FIELDS) type.kept_mask |= std::uint64_t{1} << i;
    }
}

namespace {

// The order must match the add calls in make_meta_tables: entry 0 is already taken, so the first
// record appended gets id 1.
enum MetaType : std::int64_t { HELLO = 1, TYPE_DESC, FIELD_DESC, VALUE_DESC, MESSAGE_DESC, UNION_DESC, DICT_DESC };

struct MetaField {
    const char* name;
    std::int32_t value;
    bool omit = false;
    std::int64_t ptr = 0;
};

}  // namespace

WireTables make_meta_tables() {
    WireTables t;
    const auto scalar = [&t](std::int64_t kind) { return t.add_value({.kind = kind}); };
    const auto record = [&t](std::int64_t type) { return t.add_value({.kind = KIND_STRUCT, .type = type}); };
    const auto list_of = [&t](std::int32_t elem) { return t.add_value({.kind = KIND_LIST, .elem = elem}); };

    const std::int32_t str = scalar(KIND_STRING);
    const std::int32_t integer = scalar(KIND_INT);
    const std::int32_t boolean = scalar(KIND_BOOL);
    const std::int32_t value_desc = record(VALUE_DESC);

    const auto add = [&t](const char* name, std::initializer_list<MetaField> fields) {
        RecordType type{.name = name, .fields = {}};
        for (const MetaField& f : fields)
            type.fields.push_back({.name = f.name, .omit = f.omit, .ptr = f.ptr, .value = f.value});
        t.finish_type(type);
        t.types.push_back(std::move(type));
    };
    add("Hello", {{"format", str},
                  {"types", list_of(record(TYPE_DESC))},
                  {"messages", list_of(record(MESSAGE_DESC))},
                  {"unions", list_of(record(UNION_DESC))},
                  {"dicts", list_of(record(DICT_DESC))}});
    add("TypeDesc", {{"name", str}, {"fields", list_of(record(FIELD_DESC))}});
    add("FieldDesc", {{"name", str}, {"omit", boolean, true}, {"ptr", integer, true}, {"value", value_desc}});
    // elem and key refer back to ValueDesc itself, as pointers that may be absent, which ends the
    // nesting. A list of integers is kind 10 with an elem of kind 2.
    add("ValueDesc", {{"kind", integer},
                      {"type", integer, true},
                      {"dict", integer, true},
                      {"union", integer, true},
                      {"elem", value_desc, true, 1},
                      {"key", value_desc, true, 1}});
    add("MessageDesc", {{"name", str}, {"dir", integer}, {"opcode", integer}, {"type", integer, true}});
    add("UnionDesc", {{"name", str}, {"types", list_of(integer)}});
    add("DictDesc", {{"name", str}, {"values", list_of(str)}});
    return t;
}

}  // namespace game::wire
