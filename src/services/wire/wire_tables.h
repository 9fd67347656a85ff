#pragma once
// The compiled form of a server's message set: fixed-shape records that the
// readers and writers walk without name lookups. Every table keeps entry 0
// empty, so the hello's 1-based ids index it directly and 0 means "none".

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace game::wire {

enum Kind : std::int64_t {
    KIND_BOOL = 1,
    KIND_INT = 2,
    KIND_UINT = 3,
    KIND_FLOAT32 = 4,
    KIND_FLOAT64 = 5,
    KIND_STRING = 6,
    KIND_DICT = 7,
    KIND_COLOR = 8,
    KIND_STRUCT = 9,
    KIND_LIST = 10,
    KIND_MAP = 11,
    KIND_UNION = 12,
};

inline constexpr std::int64_t DIR_SERVER = 1;
inline constexpr std::int64_t DIR_CLIENT = 2;
inline constexpr std::int64_t HELLO_OPCODE = 0;
// Deepest nesting of values (and of value descriptors) the codec walks, so a
// hostile hello or frame cannot exhaust the stack.
inline constexpr int MAX_DEPTH = 64;
// The presence mask is one 64-bit number.
inline constexpr std::size_t MAX_FIELDS = 64;

inline constexpr std::int32_t NO_VALUE = -1;

struct ValueDesc {
    std::int64_t kind = 0;
    std::int64_t type = 0;      // STRUCT: record type id
    std::int64_t dict = 0;      // DICT: dictionary id
    std::int64_t union_id = 0;  // UNION: union id
    std::int32_t elem = NO_VALUE;  // LIST, MAP: index into WireTables::values
    std::int32_t key = NO_VALUE;   // MAP
};

struct FieldDesc {
    std::string name;
    bool omit = false;
    std::int64_t ptr = 0;  // 0 plain, 1 pointer, 2 pointer with a null flag
    std::int32_t value = NO_VALUE;
    // A plain boolean travels as its mask bit alone (set by WireTables::finish_type).
    bool plain_bool = false;
};

struct RecordType {
    std::string name;
    std::vector<FieldDesc> fields;
    bool unique_names = true;  // lets decoding append keys without a lookup
    std::uint64_t kept_mask = 0;  // fields a decoded record holds even when absent (not omitted)
};

struct UnionDesc {
    std::string name;
    std::vector<std::int64_t> members;  // record type ids
};

struct Dictionary {
    std::string name;
    std::vector<std::string> values;                       // entry i is index i + 1
    std::unordered_map<std::string, std::uint64_t> index;  // value -> 1-based index (last listing wins)
};

struct MessageDesc {
    std::string name;
    std::int64_t opcode = 0;
    std::int64_t type = 0;  // 0: no body
};

struct WireTables {
    std::vector<RecordType> types{1};
    std::vector<ValueDesc> values;
    std::vector<UnionDesc> unions{1};
    std::vector<Dictionary> dicts{1};

    [[nodiscard]] const RecordType* type(std::int64_t id) const {
        if (id < 1 || id >= static_cast<std::int64_t>(types.size())) return nullptr;
        return &types[static_cast<std::size_t>(id)];
    }
    [[nodiscard]] const ValueDesc& value(std::int32_t index) const {
        static const ValueDesc none;
        if (index < 0 || index >= static_cast<std::int32_t>(values.size())) return none;
        return values[static_cast<std::size_t>(index)];
    }
    [[nodiscard]] const UnionDesc* union_desc(std::int64_t id) const {
        if (id < 1 || id >= static_cast<std::int64_t>(unions.size())) return nullptr;
        return &unions[static_cast<std::size_t>(id)];
    }
    [[nodiscard]] const Dictionary* dict(std::int64_t id) const {
        if (id < 1 || id >= static_cast<std::int64_t>(dicts.size())) return nullptr;
        return &dicts[static_cast<std::size_t>(id)];
    }
    std::int32_t add_value(const ValueDesc& desc) {
        values.push_back(desc);
        return static_cast<std::int32_t>(values.size() - 1);
    }
    // Fills the derived flags of a type whose field values are compiled.
    void finish_type(RecordType& type) const;
};

// The fixed schema the hello itself is read with: Hello, TypeDesc, FieldDesc,
// ValueDesc, MessageDesc, UnionDesc, DictDesc as ids 1 to 7.
[[nodiscard]] WireTables make_meta_tables();

}  // namespace game::wire
