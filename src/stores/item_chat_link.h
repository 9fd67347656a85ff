#pragma once
// Items shown in chat. Sharing an item makes a label, its bracketed name and an
// invisible marker carrying a serial number, and remembers the item as it was;
// when a line is sent, each remembered label becomes an item link token and
// stray markers go. Received tokens are checked field by field before they
// become `ItemChatLink` records.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class ItemsDB;

class ItemChatLink {
public:
    using Value = engine::Value;

    static constexpr std::string_view ITEM_CHAT_PREFIX = "[[item:v1|";
    static constexpr std::string_view ITEM_CHAT_VERSION = "item:v1";
    static constexpr std::size_t ITEM_CHAT_MAX_TOKEN_LENGTH = 480;
    static constexpr std::string_view ITEM_LOCAL_MARKER_START = "\u2063\u200D";
    static constexpr std::string_view ITEM_LOCAL_MARKER_END = "\u200D\u2063";
    static constexpr std::string_view ITEM_LOCAL_ZERO = "\u200B";
    static constexpr std::string_view ITEM_LOCAL_ONE = "\u200C";
    static constexpr std::size_t MAX_LOCAL_ITEM_SHARES = 64;
    static constexpr int MARKER_BITS = 31;
    // After this serial the counter starts again at 1, so a serial is never 0.
    static constexpr std::int64_t SERIAL_MAX = 2147483646;
    static constexpr std::int64_t MAX_COUNT = 999999;
    static constexpr std::int64_t MAX_REMAINING_MS = 31536000000;  // 365 days

    explicit ItemChatLink(ItemsDB& items) : _items(items) {}

    // The label to paste, or "" when the item cannot be linked.
    [[nodiscard]] std::string share_item_label(const Value& item);
    [[nodiscard]] std::string encode_chat_links(std::string_view text) const;
    [[nodiscard]] static std::string strip_local_share_markers(std::string_view text);
    // The `ItemChatLink` record, or an empty dictionary when the token is not valid.
    [[nodiscard]] Value parse_chat_link(std::string_view token) const;
    [[nodiscard]] std::string chat_link_name(const Value& link) const;

    // The token of a remembered item; "" when it would be too long.
    [[nodiscard]] static std::string write_token(const Value& snapshot);
    [[nodiscard]] static std::string share_marker(std::int64_t serial);
    // A non-empty run of ASCII letters, digits and underscores not starting with a digit.
    [[nodiscard]] static bool is_valid_identifier(std::string_view id);

    [[nodiscard]] std::int64_t serial() const { return _serial; }
    [[nodiscard]] std::size_t remembered_count() const { return _order.size(); }
    void _set_serial(std::int64_t serial) { _serial = serial; }

private:
    ItemsDB& _items;
    std::int64_t _serial = 0;
    std::map<std::string, Value, std::less<>> _shares;
    std::deque<std::string> _order;
};

}  // namespace game
