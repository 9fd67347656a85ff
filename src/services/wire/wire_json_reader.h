#pragma once
// Reads records in the JSON form from parsed frame text. The parsed text is a
// plain (key-sorted) JSON tree, which parses large objects in n log n; records
// come out in field order as the ordered values the client works with.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "src/services/wire/wire_budget.h"
#include "src/services/wire/wire_tables.h"

namespace game::wire {

using JsonTree = nlohmann::json;

class WireJsonReader {
public:
    explicit WireJsonReader(const WireTables& tables) : _tables(tables) {}

    void clear() { _error.clear(); }
    // Every value built from here on is booked against `budget` (none: unbounded).
    void set_budget(DecodeBudget* budget) { _budget = budget; }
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
    bool spend(std::uint64_t values, std::uint64_t bytes) {
        if (!_budget || _budget->spend(values, bytes)) return true;
        return fail(PAST_BUDGET);
    }
    bool spend_entry(const std::string& key) { return spend(1, ENTRY_SLOT_BYTES + text_heap_bytes(key.size())); }

    const WireTables& _tables;
    std::string _error;
    DecodeBudget* _budget = nullptr;
};

// Parses frame text; a discarded tree when it is not JSON. Whatever nests
// deeper than the codec ever reads is never built (so nothing later walks a
// hostile depth): the envelopes that held it are listed in `deep_envelopes`
// by their place in the frame, so each fails alone.
struct FrameText {
    JsonTree tree;
    std::vector<std::size_t> deep_envelopes;  // ascending
    bool over_budget = false;  // the tree would have cost more than its budget: nothing was kept
    [[nodiscard]] bool too_deep() const { return !deep_envelopes.empty(); }
    [[nodiscard]] bool envelope_too_deep(std::size_t index) const;
};
// With a budget, what the tree would cost is booked against it before anything is built
// (a pass that stops the moment it passes); past it the tree is discarded and `over_budget` set.
[[nodiscard]] FrameText parse_frame_text(std::string_view text, DecodeBudget* tree_budget = nullptr);

}  // namespace game::wire
