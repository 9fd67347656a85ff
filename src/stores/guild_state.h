#pragma once
// The own character's guild as the server sends it whole: the guild with its
// members, the invitations waiting for the player, the directory of guilds and
// the view of the guild stash. Answers the rank questions that decide which
// guild actions the interface offers. Sends nothing: guild actions are
// requests of the community window, answered by new snapshots.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class WebSocketServiceNew;

class GuildState : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr int RANK_MEMBER = 0;
    static constexpr int RANK_OFFICER = 1;
    static constexpr int RANK_FOUNDER = 2;
    static constexpr int NAME_MIN_LENGTH = 3;
    static constexpr int TAG_MIN_LENGTH = 2;
    static constexpr int TAG_MAX_LENGTH = 4;
    static constexpr std::int64_t DEFAULT_STASH_SLOTS = 100;
    static constexpr std::int64_t DEFAULT_STASH_COLS = 10;
    // Rows kept of the members, the invitations and the directory; a longer
    // list from the server is cut there.
    static constexpr std::size_t MAX_ROWS = 2000;

    GuildState();

    [[nodiscard]] static GuildState* get();
    void connect_to_socket(WebSocketServiceNew* socket);

    // --- feeding ---
    void apply_guild_update(const Value& data);
    // Both answer the stored list after the update.
    const Value& apply_invites(const Value& data);
    const Value& apply_directory(const Value& data);
    void apply_stash(const Value& data);
    void close_stash();
    void reset();

    // --- reading ---
    [[nodiscard]] bool has_guild() const { return guild_id != 0; }
    [[nodiscard]] const Value& get_stash_item(const Value& tab, const Value& slot) const;
    [[nodiscard]] static std::string rank_key(std::int64_t rank);

    // --- permissions (each false without a guild) ---
    [[nodiscard]] bool can_invite() const;
    [[nodiscard]] bool can_kick(std::int64_t target_rank) const;
    [[nodiscard]] bool can_promote(std::int64_t target_rank) const;
    [[nodiscard]] bool can_demote(std::int64_t target_rank) const;
    [[nodiscard]] bool can_transfer(std::int64_t target_rank) const;
    [[nodiscard]] bool can_disband() const;
    [[nodiscard]] bool can_leave() const;

    // Readable by the interface; only the store writes them.
    std::int64_t guild_id = 0;
    std::string guild_name;
    std::string guild_tag;
    std::string description;
    std::int64_t level = 1;
    std::int64_t experience = 0;
    std::int64_t next_level_experience = 10000;
    std::int64_t capacity = 10;
    std::int64_t my_contribution_percent = 0;
    std::int64_t my_rank = RANK_MEMBER;
    Value members = Value::array();
    std::int64_t creation_cost = 0;
    Value invites = Value::array();
    Value directory = Value::array();
    Value stash_tabs = Value::object();
    std::int64_t stash_slots = DEFAULT_STASH_SLOTS;
    std::int64_t stash_cols = DEFAULT_STASH_COLS;
    bool stash_can_withdraw = false;
    bool stash_open = false;

    engine::Signal<> guild_changed;
    engine::Signal<> invites_changed;
    engine::Signal<> directory_changed;
    engine::Signal<> stash_changed;

    void _ready() override;

private:
    void clear_guild_fields();
};

}  // namespace game
