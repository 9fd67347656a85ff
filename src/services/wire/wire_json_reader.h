#pragma once
// Reads records in the JSON form from parsed frame text. The parsed text is a
// plain (key-sorted) JSON tree, which parses large objects in n log n; records
// come out in field order as the ordered values the client works with.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "src/services/wire/wire_tables.h"

namespace game::wire {

using JsonTree = nlohmann::json;

class WireJsonReader {
public:
    explicit WireJsonReader(const WireTables& tables) : _tables(tables) {}

    void clear() { _error.clear(); }
    [[nodiscard]] const std::string& error() const { return _error; }
    bool fail(std::string text) {
        if (_error.empty()) _error = std::move(text);
        return false;
    }

    // `in` is consumed: texts and lists are moved out of it.
    bool read_record(std::int64_t type_id, JsonTree& in, engine::Value& out, int depth);
    bool read_value(const ValueDesc& desc, JsonTree& in, engine::Value& out, int depth);

private:
    bool read_list(const ValueDesc& desc, JsonTree& in, engine::Value& out, int depth);
    bool read_map(const ValueDesc& desc, JsonTree& in, engine::Value& out, int depth);
    bool read_union(const ValueDesc& desc, JsonTree& in, engine::Value& out, int depth);

    const WireTables& _tables;
    std::string _error;
};

// Parses frame text; a discarded tree when it is not JSON or nests deeper than
// the codec ever reads (so nothing later walks a hostile depth).
[[nodiscard]] JsonTree parse_frame_text(std::string_view text, bool* too_deep = nullptr);

}  // namespace game::wire
