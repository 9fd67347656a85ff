/*
 * Holds the player's guild, invites, guild directory and guild stash as the socket last reported
 * them, with a separate signal for each. A message replaces its part instead of merging into it.
 * Losing the guild also closes the stash, and has_guild decides whether a stash answer may open
 * it. The rank checks only read my_rank and the target's rank, and change nothing.
 */
#include "src/stores/guild_state.h"
#include "src/core/autoload.h"

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/empty_value.h"
#include "src/core/global.h"
#include "src/stores/store_keys.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// A list field cut at MAX_ROWS; a null or absent list counts as empty.
Value list_of(const Value& data, std::string_view key) {
    const Value& list = val::get_array(data, key);
    if (list.size() <= GuildState::MAX_ROWS) return list;
    Value rows = Value::array();
    for (std::size_t i = 0; i < GuildState::MAX_ROWS; ++i) rows.push_back(list[i]);
    return rows;
}

// The entry under a key tried first as an integer key, then as its text.
const Value* lookup(const Value& container, const Value& key) {
    const std::string text = store_text::text_of(key);
    if (text.empty()) return nullptr;
    // A container may be an array or an object. In an array of three, key "2" finds the last
    // entry, while "3" or "x" finds nothing. The returned pointer leads into the container, so it
    // is good only until that changes.
    if (container.is_array()) {
        const auto index = store_keys::key_to_int(text);
        if (!index || *index < 0 || static_cast<std::size_t>(*index) >= container.size()) return nullptr;
        return &container[static_cast<std::size_t>(*index)];
    }
    if (!container.is_object()) return nullptr;
    // Object keys are texts on the wire; "7" and 7 name the same entry.
    auto it = container.find(text);
    return it == container.end() ? nullptr : &*it;
}

}  // namespace

GuildState::GuildState() : engine::Node("GuildState") {}

GuildState* GuildState::get() { return autoload_as<GuildState>("GuildState"); }

void GuildState::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
    engine::ObjectRef<GuildState> self(this);
    if (Global* global = Global::get())
        global->register_session_store("GuildState", [self] {
            if (GuildState* store = self.get()) store->reset();
        });
}

void GuildState::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    engine::ObjectRef<GuildState> self(this);
    socket->stores.guild_apply_update = [self](const Value& data) {
        if (GuildState* store = self.get()) store->apply_guild_update(data);
    };
    socket->stores.guild_apply_stash = [self](const Value& data) {
        if (GuildState* store = self.get()) store->apply_stash(data);
    };
    socket->stores.guild_apply_invites = [self](const Value& data) -> const Value& {
        // The handler returns a reference, so the fallback for a store that is gone must be static
        // to outlive the call.
        static const Value none = Value::array();
        GuildState* store = self.get();
        return store ? store->apply_invites(data) : none;
    };
    socket->stores.guild_apply_directory = [self](const Value& data) -> const Value& {
        static const Value none = Value::array();
        GuildState* store = self.get();
        return store ? store->apply_directory(data) : none;
    };
}

// Sends no signal, so callers must emit guild_changed themselves. Invites, directory, stash and
// creation_cost are left alone.
void GuildState::clear_guild_fields() {
    guild_id = 0;
    guild_name.clear();
    guild_tag.clear();
    description.clear();
    level = 1;
    experience = 0;
    next_level_experience = 10000;
    capacity = 10;
    my_contribution_percent = 0;
    my_rank = RANK_MEMBER;
    members = Value::array();
}

void GuildState::apply_guild_update(const Value& data) {
    const std::int64_t id = val::get_int(data, "id");
    // Id 0 means the player has no guild. The fields are cleared before close_stash emits, so a
    // stash listener already sees the guild gone. A creation cost is taken only if the message
    // carries one; otherwise the last known cost stays.
    if (id == 0) {
        clear_guild_fields();
        close_stash();
        if (val::has(data, "creation_cost")) creation_cost = val::get_int(data, "creation_cost");
        guild_changed.emit();
        return;
    }
    guild_id = id;
    guild_name = val::get_string(data, "name");
    guild_tag = val::get_string(data, "tag");
    description = val::get_string(data, "description");
    level = val::get_int(data, "level", 1);
    experience = val::get_int(data, "experience");
    next_level_experience = val::get_int(data, "next_level_experience", 10000);
    // Without a capacity in the message it follows from the level read just above: level 3 gives
    // 30.
    capacity = val::has(data, "capacity") ? val::get_int(data, "capacity") : level * 10;
    my_contribution_percent = val::get_int(data, "my_contribution_percent");
    my_rank = val::get_int(data, "my_rank", RANK_MEMBER);
    members = list_of(data, "members");
    guild_changed.emit();
}

// The returned reference is the stored list itself, already cut to the row limit, and changes with
// the next message.
const Value& GuildState::apply_invites(const Value& data) {
    invites = list_of(data, "invites");
    invites_changed.emit();
    return invites;
}

const Value& GuildState::apply_directory(const Value& data) {
    directory = list_of(data, "guilds");
    directory_changed.emit();
    return directory;
}

void GuildState::apply_stash(const Value& data) {
    // This error is the server's word that the stash is closed, so the contents are dropped
    // instead of being read from the message.
    if (val::get_string(data, "error") == "guild_stash_closed") {
        close_stash();
        return;
    }
    const Value& tabs = val::get(data, "tabs");
    // Tabs may come as an object or an array, and lookup handles both; any other type is stored as
    // an empty object.
    stash_tabs = tabs.is_object() || tabs.is_array() ? tabs : Value::object();
    stash_slots = store_keys::grid_slots(data, DEFAULT_STASH_SLOTS);
    stash_cols = store_keys::grid_cols(data, DEFAULT_STASH_COLS);
    stash_can_withdraw = val::get_bool(data, "can_withdraw");
    // An answer that arrives when the player has no guild must not open the stash.
    stash_open = has_guild();
    stash_changed.emit();
}

void GuildState::close_stash() {
    stash_tabs = Value::object();
    stash_can_withdraw = false;
    stash_open = false;
    stash_changed.emit();
}

// Clears the stash fields directly instead of through close_stash, which would emit while the
// reset is still under way. All four signals follow once everything is cleared, so a handler for
// one part finds the others reset too.
void GuildState::reset() {
    clear_guild_fields();
    invites = Value::array();
    directory = Value::array();
    stash_tabs = Value::object();
    stash_can_withdraw = false;
    stash_open = false;
    guild_changed.emit();
    invites_changed.emit();
    directory_changed.emit();
    stash_changed.emit();
}

// Finds the tab, then the slot within it; a miss at either step, or an entry that is not an
// object, gives the shared empty record. A found item is a reference into stash_tabs and lasts
// only until the stash is next replaced or cleared.
const Value& GuildState::get_stash_item(const Value& tab, const Value& slot) const {
    const Value* items = lookup(stash_tabs, tab);
    const Value* item = items ? lookup(*items, slot) : nullptr;
    return item && item->is_object() ? *item : empty_object();
}

// A rank that is neither founder nor officer is shown as member.
std::string GuildState::rank_key(std::int64_t rank) {
    if (rank == RANK_FOUNDER) return "GUILD_RANK_FOUNDER";
    if (rank == RANK_OFFICER) return "GUILD_RANK_OFFICER";
    return "GUILD_RANK_MEMBER";
}

bool GuildState::can_invite() const { return has_guild() && (my_rank == RANK_OFFICER || my_rank == RANK_FOUNDER); }

// Nobody can kick a founder. A founder may kick officers and members, an officer only members, so
// officer against officer is refused.
bool GuildState::can_kick(std::int64_t target_rank) const {
    if (!has_guild() || target_rank >= RANK_FOUNDER) return false;
    return my_rank == RANK_FOUNDER || (my_rank == RANK_OFFICER && target_rank == RANK_MEMBER);
}

bool GuildState::can_promote(std::int64_t target_rank) const {
    return has_guild() && my_rank == RANK_FOUNDER && target_rank == RANK_MEMBER;
}

bool GuildState::can_demote(std::int64_t target_rank) const {
    return has_guild() && my_rank == RANK_FOUNDER && target_rank == RANK_OFFICER;
}

// Any rank below founder may receive the guild, so a member need not be promoted first.
bool GuildState::can_transfer(std::int64_t target_rank) const {
    return has_guild() && my_rank == RANK_FOUNDER && target_rank < RANK_FOUNDER;
}

bool GuildState::can_disband() const { return has_guild() && my_rank == RANK_FOUNDER; }

// A founder cannot leave, only transfer or disband, so can_leave and can_disband are never both
// true.
bool GuildState::can_leave() const { return has_guild() && my_rank < RANK_FOUNDER; }

}  // namespace game
