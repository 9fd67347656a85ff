#pragma once
// What one frame may make the codec build. A few bytes can claim many values
// (a count of empty records, a one-byte dictionary index naming a long text),
// so every value and every allocated byte is booked against an allowance that
// grows with the frame: a frame can build no more than a small multiple of its
// own size, whatever it claims.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace game::wire {

inline constexpr const char* PAST_BUDGET = "frame decodes past its budget";

// Rough heap cost of what a decoded value takes, booked as it is built.
inline constexpr std::size_t VALUE_SLOT_BYTES = 16;   // a list element
inline constexpr std::size_t ENTRY_SLOT_BYTES = 48;   // a dictionary entry: key text and value
inline constexpr std::size_t SHORT_TEXT_BYTES = 15;   // texts kept inside the value itself

[[nodiscard]] inline std::size_t text_heap_bytes(std::size_t length) {
    return length > SHORT_TEXT_BYTES ? length + 1 : 0;
}

// The largest frame of the JSON form read at all: a parsed JSON tree costs many times its
// text (an empty record in three bytes is a map of its own), so a big one is refused unread.
inline constexpr std::size_t MAX_JSON_FRAME_BYTES = 1u << 20;
// Rough heap cost of the parsed JSON tree, booked as the parser builds it.
inline constexpr std::size_t TREE_OBJECT_BYTES = 48;
inline constexpr std::size_t TREE_ARRAY_BYTES = 24;

struct DecodeBudget {
    static constexpr std::uint64_t PER_FRAME_BYTE = 64;
    // The parsed JSON tree of a frame, a smaller multiple: its cheapest node ("{}") takes
    // two characters of text.
    static constexpr std::uint64_t PER_TEXT_BYTE = 16;
    static constexpr std::uint64_t FIXED = 64 * 1024;

    std::uint64_t limit = FIXED;
    std::uint64_t values_built = 0;
    std::uint64_t bytes_built = 0;
    // The most ever held at once, dropped messages included.
    std::uint64_t peak_values = 0;
    std::uint64_t peak_bytes = 0;

    [[nodiscard]] static DecodeBudget for_frame(std::size_t frame_bytes) {
        DecodeBudget budget;
        budget.limit = PER_FRAME_BYTE * frame_bytes + FIXED;
        return budget;
    }
    [[nodiscard]] static DecodeBudget for_json_tree(std::size_t text_bytes) {
        DecodeBudget budget;
        budget.limit = PER_TEXT_BYTE * text_bytes + FIXED;
        return budget;
    }
    // False once either the values or the bytes built pass the limit.
    [[nodiscard]] bool spend(std::uint64_t values, std::uint64_t bytes) {
        values_built += values;
        bytes_built += bytes;
        peak_values = std::max(peak_values, values_built);
        peak_bytes = std::max(peak_bytes, bytes_built);
        return values_built <= limit && bytes_built <= limit;
    }
    // A dropped message frees what it built.
    void give_back_since(std::uint64_t values_before, std::uint64_t bytes_before) {
        values_built = values_before;
        bytes_built = bytes_before;
    }
};

// What the last decode_frame built, for benchmarks and tests.
struct DecodeStats {
    std::uint64_t values_built = 0;  // by the messages returned
    std::uint64_t bytes_built = 0;
    std::uint64_t peak_values = 0;   // the most held at once, dropped messages included
    std::uint64_t peak_bytes = 0;
    std::uint64_t limit = 0;
};

}  // namespace game::wire
