#pragma once
// The staff window's texts that do not depend on its controls: the refusal tables of its
// tabs, monster names, the map choice's entries, catalogue
// filtering, and how outside text is made safe to show.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Value.h"

namespace game {
// How the staff window's tabs send a command (normally WebSocketServiceNew::send_gm_command).
using GmSend = std::function<bool(const std::string& command, const engine::Value& params)>;
}  // namespace game

namespace game::gm_text {

inline constexpr engine::Color OK_COLOR{0.45f, 0.9f, 0.55f};
inline constexpr engine::Color ERROR_COLOR{0.9f, 0.45f, 0.4f};
inline constexpr engine::Color GIVEN_COLOR{0.4f, 0.9f, 0.4f};
inline constexpr engine::Color PARTIAL_COLOR{0.9f, 0.8f, 0.4f};
// Server text shown in a label: at most this many characters.
inline constexpr std::size_t MAX_SHOWN_CHARS = 160;

// Text from the server for a plain label: control characters become blanks, and it is cut
// to MAX_SHOWN_CHARS characters (whole UTF-8 sequences).
[[nodiscard]] std::string shown(std::string_view text);
// An id that may become part of a picture path: ^[A-Za-z0-9_]{1,64}$.
[[nodiscard]] bool plain_id(std::string_view id);
[[nodiscard]] std::string trimmed(std::string_view text);
[[nodiscard]] std::string lower(std::string_view text);
[[nodiscard]] std::string upper(std::string_view text);

// Refusal reasons to translation keys, each by its tab's table.
[[nodiscard]] std::string teleport_error_key(std::string_view reason);
[[nodiscard]] std::string summon_player_error_key(std::string_view reason);
[[nodiscard]] std::string item_error_key(std::string_view reason);
[[nodiscard]] std::string monster_error_key(std::string_view reason);
[[nodiscard]] std::string moderation_error_key(std::string_view reason);

// A monster id made readable: forest_wolf -> Forest Wolf, wolf2 -> Wolf 2, IceGolem -> Ice Golem.
[[nodiscard]] std::string readable_id(std::string_view id);
// The translation of MONSTER_<ID> when there is one, else the readable id.
[[nodiscard]] std::string monster_name(std::string_view id);

struct MapEntry {
    std::int64_t id = 0;
    std::string name;
};
// The map reply's records with an id above 0, by id; a missing name is the id.
[[nodiscard]] std::vector<MapEntry> map_entries(const engine::Value& maps);

// The catalogue ids whose id or display name holds the query (trimmed, any case), in order.
template <typename NameOf>
[[nodiscard]] std::vector<std::string> filtered(const std::vector<std::string>& ids, std::string_view query,
                                                const NameOf& name_of) {
    const std::string q = lower(trimmed(query));
    std::vector<std::string> out;
    for (const std::string& id : ids)
        if (q.empty() || lower(id).find(q) != std::string::npos || lower(name_of(id)).find(q) != std::string::npos)
            out.push_back(id);
    return out;
}

}  // namespace game::gm_text
