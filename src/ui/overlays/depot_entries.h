#pragma once
// Which slots the depot grid shows, and in what order. The grid grows with its
// contents (the rows up to the last item plus one spare, at least five), a search
// keeps only matching items, and a sort mode reorders the items while each entry
// keeps its physical slot, so drags always address the real place.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace game {

struct DepotEntries {
    using Value = engine::Value;

    enum SortMode { SLOT = 0, TYPE = 1, NAME_ASC = 2, NAME_DESC = 3, COUNT_DESC = 4 };
    static constexpr int SORT_MODES = 5;
    static constexpr int VISIBLE_ROWS = 5;
    // Sizes come from the server: a store never lays out more than this.
    static constexpr std::int64_t MAX_SLOTS = 1000;
    static constexpr std::int64_t MAX_COLS = 100;

    struct Entry {
        int slot = 0;
        Value item;  // empty dictionary for a free slot
    };

    struct Source {
        std::int64_t slots = 1;
        std::int64_t cols = 1;
        int last = -1;  // highest occupied slot, -1 when empty
        std::function<const Value&(int slot)> item_at;
    };

    struct Catalog {
        std::function<std::string(std::string_view def)> name_of;
        std::function<int(std::string_view def)> group_of;
    };

    // Counts held to 1 .. the caps.
    [[nodiscard]] static std::int64_t clamp_slots(std::int64_t slots);
    [[nodiscard]] static std::int64_t clamp_cols(std::int64_t cols);
    // How many slots the grid shows before any search.
    [[nodiscard]] static int shown_slots(std::int64_t slots, std::int64_t cols, int last);
    // The search text as it is matched: trimmed, lower case.
    [[nodiscard]] static std::string normalise_search(std::string_view text);
    [[nodiscard]] static std::vector<Entry> build(const Source& source, const std::string& search, int mode,
                                                  const Catalog& catalog);
};

}  // namespace game
