#pragma once
// The monster types the bestiary lists, the own kill count of each and the
// entry (description, loot, statistics) the server has revealed for it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class WebSocketServiceNew;

class BestiaryState : public engine::Node {
public:
    using Value = engine::Value;

    // Monster types kept; the server's bestiary is far smaller.
    static constexpr std::size_t MAX_MONSTERS = 10000;

    BestiaryState();

    [[nodiscard]] static BestiaryState* get();
    void connect_to_socket(WebSocketServiceNew* socket);

    void apply_snapshot(const Value& data);
    void apply_update(const Value& data);
    [[nodiscard]] std::int64_t kills_of(std::string_view monster_id) const;
    [[nodiscard]] const Value& entry_of(std::string_view monster_id) const;  // {} when none
    [[nodiscard]] std::int64_t discovered_count() const;
    void reset();

    // Only the store writes them.
    std::vector<std::string> catalog;
    std::map<std::string, std::int64_t, std::less<>> kills;
    std::map<std::string, Value, std::less<>> entries;

    engine::Signal<> bestiary_changed;
    engine::Signal<const std::string&> entry_changed;

    void _ready() override;
};

}  // namespace game
