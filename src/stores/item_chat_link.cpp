/*
 * Turns an item into a label for the chat box, swaps remembered labels for link tokens when a line
 * is sent, and reads such tokens back into records. `share_item_label` stores a snapshot under its
 * label; `encode_chat_links` looks the labels up in the text and writes each found one through
 * `write_token`. `parse_chat_link` needs no remembered state: it takes the token apart and checks
 * it against the item catalog. `_shares` and `_order` hold the same labels, one for lookup and one
 * for age, so they must change together.
 */
#include "src/stores/item_chat_link.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "src/stores/items_db.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Characters, not bytes: every byte that does not continue a UTF-8 sequence.
std::size_t char_count(std::string_view text) {
    // Continuation bytes have the form 10xxxxxx, so "é", two bytes long, counts as one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Empty parts are kept: "a||b" gives three parts and an empty text gives one empty part.
// `parse_chat_link` relies on this to count its fields when no upgrade is set. The parts are views
// into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// One or more decimal digits, optionally after a single sign.
std::optional<std::int64_t> decimal_integer(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Eighteen digits always fit in 64 signed bits, so the conversion below cannot overflow and
    // its result needs no check. Longer numbers are refused, even with leading zeros.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return negative ? -value : value;
}

// Both bounds are included; text that is no number and a number out of range give the same empty
// answer.
std::optional<std::int64_t> in_range(std::string_view text, std::int64_t low, std::int64_t high) {
    const auto value = decimal_integer(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

}  // namespace

bool ItemChatLink::is_valid_identifier(std::string_view id) {
    if (id.empty() || (id.front() >= '0' && id.front() <= '9')) return false;
    // The separators of a token, '|', ',' and ']', are shut out here, so an accepted id cannot
    // break up the fields around it.
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string ItemChatLink::share_marker(std::int64_t serial) {
    std::string marker(ITEM_LOCAL_MARKER_START);
    // The highest bit goes first and the length is fixed: serial 5 gives 28 zeros, then one, zero,
    // one. Two shares of items with the same name thus still get different labels.
    for (int bit = MARKER_BITS - 1; bit >= 0; --bit)
        marker += ((serial >> bit) & 1) ? ITEM_LOCAL_ONE : ITEM_LOCAL_ZERO;
    marker += ITEM_LOCAL_MARKER_END;
    return marker;
}

std::string ItemChatLink::share_item_label(const Value& item) {
    std::string def;
    // `item_id` is read only when there is no `def` key at all; an empty `def` does not fall back
    // to it.
    if (val::has(item, "def")) def = val::get_string(item, "def");
    else if (val::has(item, "item_id")) def = val::get_string(item, "item_id");
    if (def.empty() || !_items.has_def(def)) return "";

    // The values are settled at this moment, so later changes to the item do not reach a label
    // already pasted.
    Value snapshot = {{"def", def},
                      {"quality", _items.item_quality(def, item)},
                      {"rarity", _items.item_rarity(def, item)},
                      {"sockets", ItemsDB::socket_capacity(item)},
                      {"socketed", ItemsDB::normalize_socketed(val::get(item, "socketed"))},
                      {"count", std::clamp<std::int64_t>(val::get_int(item, "count", 1), 1, MAX_COUNT)}};
    if (val::has(item, "remaining_ms")) {
        // The link carries the charge as it is now.
        snapshot["remaining_ms"] = _items.charge_left_ms(def, item);
        snapshot["active"] = val::get_bool(item, "active");
    }
    // The largest serial is 2^31 - 2, which fits the 31 bits of the marker; the next share after
    // it gets 1.
    _serial = _serial >= SERIAL_MAX ? 1 : _serial + 1;
    std::string label = "[" + _items.get_display_name(def) + "]" + share_marker(_serial);
    _shares[label] = std::move(snapshot);
    _order.push_back(label);
    // The 65th share pushes out the oldest one. A label dropped here is no longer replaced on
    // sending; it only loses its marker.
    while (_order.size() > MAX_LOCAL_ITEM_SHARES) {
        _shares.erase(_order.front());
        _order.pop_front();
    }
    return label;
}

// Writes nine fields parted by '|': version, def, quality, rarity, sockets, count, upgrades,
// remaining time and active flag. A plain item gives [[item:v1|sword|common|common|0|1||-1|0]].
// The order must match the indexes used in `parse_chat_link`.
std::string ItemChatLink::write_token(const Value& snapshot) {
    std::string upgrades;
    for (const Value& id : ItemsDB::normalize_socketed(val::get(snapshot, "socketed"))) {
        if (!upgrades.empty()) upgrades += ",";
        upgrades += id.get<std::string>();
    }
    // -1 says the item has no charge, as 0 is a real value: a charge that has run out.
    const std::int64_t remaining = val::has(snapshot, "remaining_ms") ? val::get_int(snapshot, "remaining_ms") : -1;
    std::string token = "[[";
    token += ITEM_CHAT_VERSION;
    for (const std::string& part :
         {val::get_string(snapshot, "def"), ItemsDB::normalize_item_grade(val::get(snapshot, "quality")),
          ItemsDB::normalize_item_grade(val::get(snapshot, "rarity")),
          std::to_string(std::clamp<std::int64_t>(val::get_int(snapshot, "sockets"), 0, ItemsDB::MAX_SOCKETS)),
          std::to_string(std::clamp<std::int64_t>(val::get_int(snapshot, "count", 1), 1, MAX_COUNT)), upgrades,
          std::to_string(remaining), std::string(val::get_bool(snapshot, "active") ? "1" : "0")}) {
        token += "|";
        token += part;
    }
    token += "]]";
    return char_count(token) > ITEM_CHAT_MAX_TOKEN_LENGTH ? "" : token;
}

std::string ItemChatLink::encode_chat_links(std::string_view text) const {
    std::vector<const std::string*> labels;
    labels.reserve(_order.size());
    for (const auto& [label, snapshot] : _shares) labels.push_back(&label);
    // Longer labels are replaced first, so a shorter one that lies within a longer one cannot
    // break it up before it is found. The pointers lead to the map's own keys, which do not move
    // while nothing is added or erased.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    std::string out(text);
    for (const std::string* label : labels) {
        if (out.find(*label) == std::string::npos) continue;
        const std::string token = write_token(_shares.at(*label));
        // The label stays in the text when its token is too long; the strip at the end then leaves
        // just the bracketed name.
        if (token.empty()) continue;
        std::string replaced;
        std::size_t start = 0;
        // The search runs over `out` while the result grows in `replaced`, so an inserted token is
        // not searched again for this label.
        for (std::size_t at; (at = out.find(*label, start)) != std::string::npos; start = at + label->size()) {
            replaced.append(out, start, at - start);
            replaced += token;
        }
        replaced.append(out, start);
        out = std::move(replaced);
    }
    return strip_local_share_markers(out);
}

std::string ItemChatLink::strip_local_share_markers(std::string_view text) {
    std::string out(text);
    std::size_t from = 0;
    while (true) {
        const std::size_t start = out.find(ITEM_LOCAL_MARKER_START, from);
        if (start == std::string::npos) return out;
        // The search starts behind the start sequence because the two sequences share a character:
        // the tail of a start could otherwise count as the head of an end.
        const std::size_t end = out.find(ITEM_LOCAL_MARKER_END, start + ITEM_LOCAL_MARKER_START.size());
        if (end == std::string::npos) {
            out.erase(start, ITEM_LOCAL_MARKER_START.size());
        } else {
            out.erase(start, end + ITEM_LOCAL_MARKER_END.size() - start);
        }
        // Going on from the cut never looks back at earlier text, and each pass shortens the
        // string, so the loop ends.
        from = start;
    }
}

Value ItemChatLink::parse_chat_link(std::string_view token) const {
    const Value invalid = Value::object();
    // The prefix ends in '|', so it cannot overlap the closing brackets. A token that passes has
    // at least 12 bytes, and the `substr` below cannot run below zero.
    if (char_count(token) > ITEM_CHAT_MAX_TOKEN_LENGTH || !token.starts_with(ITEM_CHAT_PREFIX) ||
        !token.ends_with("]]"))
        return invalid;
    const auto parts = split(token.substr(2, token.size() - 4), '|');
    if (parts.size() != 9 || parts[0] != ITEM_CHAT_VERSION) return invalid;
    const std::string def(parts[1]);
    if (!is_valid_identifier(def) || !_items.has_def(def)) return invalid;
    // Grades must match the list exactly; nothing is lowercased here, unlike in
    // `normalize_item_grade`.
    if (!ItemsDB::is_item_grade(parts[2]) || !ItemsDB::is_item_grade(parts[3])) return invalid;
    const auto sockets = in_range(parts[4], 0, ItemsDB::MAX_SOCKETS);
    const auto count = in_range(parts[5], 1, MAX_COUNT);
    const auto remaining = in_range(parts[7], -1, MAX_REMAINING_MS);
    const auto lit = in_range(parts[8], 0, 1);
    if (!sockets || !count || !remaining || !lit) return invalid;
    Value socketed = Value::array();
    if (!parts[6].empty()) {
        for (std::string_view id : split(parts[6], ',')) {
            if (id.empty()) continue;
            if (!is_valid_identifier(id) || !_items.is_socket_upgrade(id)) return invalid;
            socketed.push_back(std::string(id));
        }
    }
    // With a sockets field of 0, a single upgrade is enough to refuse the token.
    if (static_cast<std::int64_t>(socketed.size()) > *sockets) return invalid;
    Value link = {{"token", std::string(token)}, {"def", def},          {"quality", std::string(parts[2])},
                  {"rarity", std::string(parts[3])}, {"sockets", *sockets}, {"socketed", std::move(socketed)},
                  {"count", *count}};
    // A remaining time of -1 leaves out both keys; 0 keeps them, as the item has a charge that is
    // used up.
    if (*remaining >= 0) {
        link["remaining_ms"] = *remaining;
        link["active"] = *lit == 1;
    }
    return link;
}

std::string ItemChatLink::chat_link_name(const Value& link) const {
    return _items.get_display_name(val::get_string(link, "def"));
}

}  // namespace game
