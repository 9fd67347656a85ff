/*
 * Turns one store's contents into the ordered list of entries the window draws. build takes the
 * number of slots to walk from shown_slots, reads each through the source's item_at, drops what
 * the search does not match, and sorts the rest by the catalog's names and groups. Sizes are
 * clamped here, so callers may pass them raw. Nothing is kept between calls.
 */
#include "src/ui/overlays/depot_entries.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace val = engine::val;

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed: std::tolower is undefined for the negative values a
    // plain char can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::int64_t count_of(const engine::Value& item) { return val::get_int(item, "count", 1); }

}  // namespace

std::int64_t DepotEntries::clamp_slots(std::int64_t slots) { return std::clamp<std::int64_t>(slots, 1, MAX_SLOTS); }

std::int64_t DepotEntries::clamp_cols(std::int64_t cols) { return std::clamp<std::int64_t>(cols, 1, MAX_COLS); }

int DepotEntries::shown_slots(std::int64_t slots_in, std::int64_t cols_in, int last) {
    const std::int64_t slots = clamp_slots(slots_in);
    const std::int64_t cols = clamp_cols(cols_in);
    const std::int64_t used = std::clamp<std::int64_t>(last + 1, 0, slots);
    // Rows up to the last item, rounded up, plus the spare: 58 used slots at 10 columns give 67 /
    // 10 + 1 = 7 rows.
    const std::int64_t needed = (used + cols - 1) / cols + 1;
    // Never below VISIBLE_ROWS, because std::clamp needs a low bound that does not exceed the high
    // one.
    const std::int64_t most = std::max<std::int64_t>(VISIBLE_ROWS, (slots + cols - 1) / cols);
    const std::int64_t rows = std::clamp<std::int64_t>(needed, VISIBLE_ROWS, most);
    // A small store ends before its rows do: 30 slots at 10 columns get 5 rows but only 30
    // entries.
    return static_cast<int>(std::min(rows * cols, slots));
}

std::string DepotEntries::normalise_search(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return lower(text);
}

std::vector<DepotEntries::Entry> DepotEntries::build(const Source& source, const std::string& search_text, int mode,
                                                     const Catalog& catalog) {
    const int shown = shown_slots(source.slots, source.cols, source.last);
    const std::string search = normalise_search(search_text);
    struct Keyed {
        Entry entry;
        std::string name;  // lower case display name, empty for a free slot
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<std::size_t>(shown));
    for (int slot = 0; slot < shown; ++slot) {
        const Value& item = source.item_at(slot);
        const bool filled = item.is_object() && !item.empty();
        const std::string def = filled ? val::get_string(item, "def") : std::string();
        const std::string name = filled ? lower(catalog.name_of(def)) : std::string();
        if (!search.empty()) {
            if (!filled) continue;
            if (lower(def).find(search) == std::string::npos && name.find(search) == std::string::npos) continue;
        }
        keyed.push_back({{slot, filled ? item : Value::object()}, name});
    }
    if (mode > SLOT && mode < SORT_MODES) {
        const auto filled = [](const Keyed& k) { return !k.entry.item.empty(); };
        // Free slots go behind the items, still in slot order, and stay out of the sort, which
        // compares real items only.
        auto items_end = std::stable_partition(keyed.begin(), keyed.end(), filled);
        const auto group = [&](const Keyed& k) { return catalog.group_of(val::get_string(k.entry.item, "def")); };
        std::stable_sort(keyed.begin(), items_end, [&](const Keyed& a, const Keyed& b) {
            if (mode == TYPE && group(a) != group(b)) return group(a) < group(b);
            if (mode == COUNT_DESC && count_of(a.entry.item) != count_of(b.entry.item))
                return count_of(a.entry.item) > count_of(b.entry.item);
            if (a.name != b.name) return mode == NAME_DESC ? a.name > b.name : a.name < b.name;
            // Equal names fall back to the slot, so equal items do not change places between two
            // renders.
            return a.entry.slot < b.entry.slot;
        });
    }
    std::vector<Entry> out;
    out.reserve(keyed.size());
    for (Keyed& k : keyed) out.push_back(std::move(k.entry));
    return out;
}

}  // namespace game
