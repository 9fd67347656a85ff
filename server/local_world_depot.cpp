// Depots and guild stashes in the local world. Using a depot chest of server/data's
// "depots" (its action on its cell, from at most REACH cells away) opens the character's
// depot: its own tab and the tab its account shares, answered with `depot_update`. While
// it is open, `inventory_move` carries items between the backpack and either tab, and,
// for a guild member who opened the guild tab (`guild_stash_request`), to and from the
// guild's stash: anyone in the guild deposits, only those with the stash right take out.
// Every move is checked against the open depot, the reach to its chest, the slots, the
// counts and the rights, stored at once (the backpack and the grids in one transaction)
// and answered with what it changed; every viewer of a stash sees its new snapshot. The
// caller holds the world's lock.

#include <algorithm>

#include "server/local_world.h"

namespace lw {

namespace val = engine::val;
using engine::Value;

namespace {

constexpr std::int64_t REACH = 2;  // cells between the character and the chest, either axis
// The rank whose holder may take from the stash even without the withdraw flag; `can_withdraw`
// compares against it.
constexpr int FOUNDER = 2;

// NONE stands for a location that is missing, malformed or of an unknown kind; `move` refuses it
// at either end.
enum class Where { NONE, INV, DEPOT, STASH };

// A place exactly as the client named it: tab and slot are raw 64-bit numbers and must be
// validated before they index anything.
struct Spot {
    Where where = Where::NONE;
    std::int64_t tab = 0;
    std::int64_t slot = 0;
};

Where where_of(const Value& location) {
    if (!location.is_object() || !val::get(location, "loc").is_string()) return Where::NONE;
    const std::string loc = val::get_string(location, "loc");
    if (loc == "inv") return Where::INV;
    if (loc == "depot") return Where::DEPOT;
    if (loc == "guild_stash") return Where::STASH;
    return Where::NONE;
}

Spot spot_of(const Value& location) {
    // A missing slot reads as -2, not -1, because `move` takes -1 as a request for the first free
    // slot. A missing tab reads as -1, which is neither depot tab 0 nor 1.
    return {where_of(location), val::get_int(location, "tab", -1), val::get_int(location, "slot", -2)};
}

bool is_storage(Where where) { return where == Where::DEPOT || where == Where::STASH; }

using Messages = std::vector<std::pair<std::string, Value>>;

// A refusal keeps the form of a normal backpack answer, with an empty slot list to show that
// nothing changed and the reason under "error".
Messages refused(const std::string& reason) {
    return {{"inventory_update", Value{{"inv", Value::array()}, {"error", reason}}}};
}

// Reads a size from the rules, using the fallback when the key is absent and keeping the result
// within 1 to `most`: a configured 0 becomes 1.
int sized(const Value& rules, const char* key, int fallback, int most) {
    return static_cast<int>(std::clamp<std::int64_t>(val::get_int(rules, key, fallback), 1, most));
}

}  // namespace

// Works for one character during one request and keeps no state of its own: the open chests, stash
// viewers and loaded grids live in the world, so a new desk sees what earlier ones left.
class LocalWorld::DepotDesk {
public:
    DepotDesk(LocalWorld& world, std::int64_t character, std::int64_t account)
        : w(world), me(character), account(account), rules(val::get_object(world._content, "depots")) {}

    // Read from the rules at each call, while a grid takes its size once, when `grid` first loads
    // it.
    [[nodiscard]] int slots() const { return sized(rules, "slots", DepotStore::SLOTS, DepotStore::MAX_SLOTS); }
    [[nodiscard]] int cols() const { return sized(rules, "cols", DepotStore::COLS, DepotStore::MAX_COLS); }
    [[nodiscard]] int stash_slots() const { return sized(rules, "stash_slots", DepotStore::SLOTS, DepotStore::MAX_SLOTS); }
    [[nodiscard]] int stash_cols() const { return sized(rules, "stash_cols", DepotStore::COLS, DepotStore::MAX_COLS); }

    // The chest of this map the action names, if it is one.
    [[nodiscard]] std::optional<Cell> chest_of(const Value& action) const {
        if (val::get_int(action, "action_id") != val::get_int(rules, "action_id", -1)) return std::nullopt;
        // Clamped before narrowing: a plain cast would turn x = 4294967301 into 5 and could match
        // a real chest, whereas the clamp gives 2147483647.
        const Cell at{static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(action, "x"), INT32_MIN, INT32_MAX)),
                      static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(action, "y"), INT32_MIN, INT32_MAX)),
                      static_cast<std::int32_t>(std::clamp<std::int64_t>(val::get_int(action, "z"), -64, 64))};
        for (const Value& chest : val::get_array(val::get_object(rules, "chests"), w._options.map))
            if (val::get_int(chest, "x") == at.x && val::get_int(chest, "y") == at.y && val::get_int(chest, "z") == at.z)
                return at;
        return std::nullopt;
    }

    [[nodiscard]] bool within_reach(const Cell& chest) const {
        // A character without a cell in the simulation is out of reach. With a chest at (10, 10,
        // 7), one at (12, 10, 7) reaches it; one at (13, 10, 7) or on floor 6 does not.
        const std::optional<Cell> own = w._sim ? w._sim->player_cell(me) : std::nullopt;
        return own && own->z == chest.z && cell_distance(*own, chest) <= REACH;
    }

    // Empty for a character in no guild and also when the guild id has no entry in `_guilds`, so
    // an id returned here can be passed to `_guilds.at`.
    [[nodiscard]] std::optional<std::int64_t> guild() const {
        const auto of = w._guild_of.find(me);
        if (of == w._guild_of.end() || !w._guilds.contains(of->second)) return std::nullopt;
        return of->second;
    }

    // Looked up in the member list at each call, so a changed right counts from the next move on.
    [[nodiscard]] bool can_withdraw() const {
        const std::optional<std::int64_t> id = guild();
        if (!id) return false;
        for (const GuildMemberRow& m : w._guilds.at(*id).members)
            if (m.character_id == me) return m.can_withdraw_stash || m.rank == FOUNDER;
        return false;
    }

    // Loads a grid from the database on first use and serves it from `_storage` afterwards.
    // Callers hold one grid's reference while asking for another, so `_storage` must be a
    // container that leaves its elements in place when it grows.
    DepotStore& grid(Storage kind, std::int64_t owner) {
        const auto key = std::make_pair(kind, owner);
        if (auto it = w._storage.find(key); it != w._storage.end()) return it->second;
        DepotStore& store = w._storage.emplace(key, DepotStore(kind == Storage::GUILD_STASH ? stash_slots() : slots()))
                                .first->second;
        for (const EquipmentRow& row : w._db.stored_items(kind, owner)) {
            BackpackItem item = w.item_from_row(row);
            // Upgrades are added in stored order only while the item has sockets left.
            for (const std::string& upgrade : row.socketed)
                if (static_cast<std::int64_t>(item.socketed.size()) < item.sockets) item.socketed.push_back(upgrade);
            // A row that cannot be placed (no definition, a slot outside the grid, a slot already
            // taken) is set aside instead of dropped. If a grid shrinks from 60 slots to 40, the
            // item in slot 50 waits here under its old number.
            if (row.def.empty() || !store.valid_slot(row.slot) || store.at(static_cast<int>(row.slot)))
                store.keep_aside(row.slot, std::move(item));
            else
                (void)store.put(static_cast<int>(row.slot), std::move(item));
        }
        return store;
    }
    // Every tab other than 1 means the character's own, so a tab number from a client has to pass
    // `storage_at` first.
    DepotStore& depot_tab(std::int64_t tab) {
        return tab == 1 ? grid(Storage::ACCOUNT_DEPOT, account) : grid(Storage::CHARACTER_DEPOT, me);
    }

    [[nodiscard]] Value depot_snapshot() {
        DepotStore& own = depot_tab(0);
        return {{"slots", slots()},
                {"cols", cols()},
                {"overflow", own.overflow()},
                {"tabs", {{"0", own.snapshot()}, {"1", depot_tab(1).snapshot()}}}};
    }

    [[nodiscard]] Value stash_snapshot() {
        const std::optional<std::int64_t> id = guild();
        // `depot_answer` looks for this "error" key to decide whether the character becomes a
        // viewer.
        if (!id) return {{"error", "guild_stash_unavailable"}};
        return {{"slots", stash_slots()},
                {"cols", stash_cols()},
                {"can_withdraw", can_withdraw()},
                {"tabs", {{"0", grid(Storage::GUILD_STASH, *id).snapshot()}}}};
    }

    // Stores the grids (by kind and owner) and, when `with_backpack`, the backpack, together.
    void save(const std::vector<std::pair<Storage, std::int64_t>>& grids, bool with_backpack) {
        std::vector<StorageRows> rows;
        for (const auto& [kind, owner] : grids) {
            // A move within one tab names the same grid twice; it is written once.
            if (std::any_of(rows.begin(), rows.end(), [&](const StorageRows& r) { return r.kind == kind && r.owner == owner; }))
                continue;
            StorageRows& out = rows.emplace_back(StorageRows{kind, owner, {}});
            const DepotStore& store = grid(kind, owner);
            const auto add = [&out](std::int64_t slot, const BackpackItem& item) {
                EquipmentRow row;
                // Fills the part of the row inherited from ItemRow; the socketed upgrades belong
                // to the derived row and follow separately.
                static_cast<ItemRow&>(row) = {slot, item.def, item.count, item.quality, item.sockets};
                row.socketed = item.socketed;
                out.items.push_back(std::move(row));
            };
            for (const auto& [slot, item] : store.items()) add(slot, item);
            // Items set aside are written back under their old slots, so a save does not lose what
            // the grid could not show.
            for (const auto& [slot, item] : store.aside()) add(slot, item);
        }
        std::vector<ItemRow> bag;
        // The backpack's rows are gathered only when the move touched it; otherwise a null pointer
        // is passed in their place.
        if (with_backpack)
            for (const auto& [slot, item] : w.backpack_of(me).items())
                bag.push_back({slot, item.def, item.count, item.quality, item.sockets});
        if (!w._db.save_storage(rows, me, with_backpack ? &bag : nullptr))
            w.note("depot_save_failed id=" + std::to_string(me));
    }

    // The grid a depot or stash place names, when the place is one of them and valid.
    DepotStore* storage_at(const Spot& spot) {
        // Gives null for a backpack place, an unknown tab or a stash without a guild. Whether the
        // depot is open and what the character may do is for the callers to check.
        if (spot.where == Where::DEPOT && (spot.tab == 0 || spot.tab == 1)) return &depot_tab(spot.tab);
        if (spot.where == Where::STASH && spot.tab == 0 && guild()) return &grid(Storage::GUILD_STASH, *guild());
        return nullptr;
    }

    // Carries out one move: every check comes before the transfer, so a refusal leaves all items
    // where they were. At least one end must be a depot or stash, which `depot_answer` ensures;
    // between two backpack slots there would be no grid to work on.
    Messages move(const Value& data) {
        const Spot from = spot_of(val::get(data, "from"));
        Spot to = spot_of(val::get(data, "to"));
        // Zero passes as "no particular count"; the deposit rule further down accepts it like the
        // full stack.
        const std::int64_t quantity = val::get_int(data, "quantity");
        if (from.where == Where::NONE || to.where == Where::NONE || quantity < 0) return refused("invalid_move");
        // The stash and the depot meet only through the backpack.
        if (is_storage(from.where) && is_storage(to.where) && from.where != to.where) return refused("invalid_move");
        const auto chest = w._depot_chests.find(me);
        if (chest == w._depot_chests.end()) return refused("depot_closed");
        // Tested at every move, since the character may have walked away after opening the chest.
        if (!within_reach(chest->second)) return refused("depot_out_of_range");
        const bool stash = from.where == Where::STASH || to.where == Where::STASH;
        if (stash) {
            if (!guild()) return refused("guild_stash_unavailable");
            if (!w._stash_viewers.contains(me)) return refused("guild_stash_closed");
            // Rearranging the stash also has it as the source and so needs the right; only
            // deposits from the backpack go without.
            if (from.where == Where::STASH && !can_withdraw()) return refused("guild_stash_no_permission");
        }
        Backpack& bag = w.backpack_of(me);
        DepotStore* source_grid = storage_at(from);
        DepotStore* target_grid = storage_at(to);
        // Null is normal for a backpack end. Past this check a depot or stash end has its grid,
        // which the code below relies on.
        if ((is_storage(from.where) && !source_grid) || (is_storage(to.where) && !target_grid))
            return refused("invalid_move");
        // The source: a real slot holding an item.
        const BackpackItem* source = nullptr;
        if (from.where == Where::INV) source = Backpack::valid_slot(from.slot) && from.tab == Backpack::TAB
                                                   ? bag.at(static_cast<int>(from.slot)) : nullptr;
        else if (source_grid->valid_slot(from.slot)) source = source_grid->at(static_cast<int>(from.slot));
        else return refused("invalid_move");
        // The stash is shared: another member may have emptied the slot since this viewer's last
        // snapshot, hence a reason of its own.
        if (!source) return refused(from.where == Where::STASH ? "guild_stash_stale" : "not_found");
        if (quantity > source->count) return refused("invalid_move");
        // The target: a real slot, or -1 for the first free one of a grid.
        if (to.where == Where::INV) {
            if (to.tab != Backpack::TAB || !Backpack::valid_slot(to.slot)) return refused("invalid_move");
        } else if (to.slot == -1) {
            const std::optional<int> free = target_grid->first_free();
            if (!free) return refused(to.where == Where::STASH ? "guild_stash_full" : "depot_full");
            // Written back into `to`, so the transfer and the checks below work on the real slot
            // rather than -1.
            to.slot = *free;
        } else if (!target_grid->valid_slot(to.slot)) {
            return refused("invalid_move");
        }
        // A deposit is a whole stack onto a free stash slot: nothing of the stash comes out in exchange.
        if (to.where == Where::STASH && from.where != Where::STASH) {
            // The withdraw right is checked only when the stash is the source. Exchanging with an
            // occupied slot would hand a stash item to a member without that right.
            if (target_grid->at(static_cast<int>(to.slot))) return refused("guild_stash_busy");
            if (quantity != 0 && quantity != source->count) return refused("invalid_move");
        }
        const int a = static_cast<int>(from.slot), b = static_cast<int>(to.slot);
        const std::int64_t iid = w.new_iid();
        bool moved = false;
        if (from.where == Where::INV) moved = lw::transfer(bag, a, *target_grid, b, quantity, iid);
        else if (to.where == Where::INV) moved = lw::transfer(*source_grid, a, bag, b, quantity, iid);
        else moved = lw::transfer(*source_grid, a, *target_grid, b, quantity, iid);
        if (!moved) return refused("invalid_move");

        std::vector<std::pair<Storage, std::int64_t>> grids;
        // Collects the grids at both ends: from tab 0 to tab 1 that is the character's depot and
        // the account's.
        for (const Spot& spot : {from, to}) {
            if (spot.where == Where::DEPOT) grids.emplace_back(spot.tab == 1 ? Storage::ACCOUNT_DEPOT : Storage::CHARACTER_DEPOT,
                                                               spot.tab == 1 ? account : me);
            if (spot.where == Where::STASH) grids.emplace_back(Storage::GUILD_STASH, *guild());
        }
        const bool backpack = from.where == Where::INV || to.where == Where::INV;
        save(grids, backpack);
        w.note("depot_move id=" + std::to_string(me));
        Messages answer;
        std::vector<int> bag_slots;
        for (const Spot& spot : {from, to})
            if (spot.where == Where::INV) bag_slots.push_back(static_cast<int>(spot.slot));
        if (backpack) answer = w.with_weight(me, {{"inventory_update", w.inventory_update(me, bag_slots)}});
        if (from.where == Where::DEPOT || to.where == Where::DEPOT) answer.emplace_back("depot_update", depot_snapshot());
        if (stash) {
            answer.emplace_back("guild_stash_update", stash_snapshot());
            // The mover is left out, having the new snapshot in the answer already.
            w.push_stash(*guild(), me);
        }
        return answer;
    }

    // The details of a depot or stash item the depot window shows; none for an empty place.
    Messages inspect(const Value& data) {
        const Spot at = spot_of(val::get(data, "loc"));
        // Each kind has its own condition: an open chest for the depot, a stash view for the
        // stash.
        const bool open = at.where == Where::DEPOT ? w._depot_chests.contains(me) : w._stash_viewers.contains(me);
        DepotStore* store = open ? storage_at(at) : nullptr;
        const BackpackItem* item = store && store->valid_slot(at.slot) ? store->at(static_cast<int>(at.slot)) : nullptr;
        if (!item) return {};
        Value info = item->to_wire();
        // Any purpose other than "tooltip" is answered as "look".
        info["purpose"] = val::get_string(data, "purpose") == "tooltip" ? "tooltip" : "look";
        return {{"item_info", info}};
    }

private:
    LocalWorld& w;
    std::int64_t me;
    std::int64_t account;
    // A reference, not a copy: a desk must not outlive the content it reads.
    const Value& rules;
};

// An empty optional means the message is not for the depot; an empty list means it was handled and
// there is nothing to send.
std::optional<LocalWorld::Messages> LocalWorld::depot_answer(GameSession& session, const std::string& name,
                                                             const Value& data) {
    const bool moving = name == "inventory_move" &&
                        (is_storage(where_of(val::get(data, "from"))) || is_storage(where_of(val::get(data, "to"))));
    const bool inspecting = name == "inspect_item" && is_storage(where_of(val::get(data, "loc")));
    const bool own = name == "depot_close" || name == "guild_stash_request" || name == "guild_stash_close";
    if (!moving && !inspecting && !own && name != "action") return std::nullopt;
    DepotDesk desk(*this, session.selected, session.account_id);
    const std::optional<Cell> chest = name == "action" ? desk.chest_of(data) : std::nullopt;
    // Comes before the in-world check, so that an action on some other object is passed on instead
    // of answered with an error.
    if (name == "action" && !chest) return std::nullopt;  // another object's action
    if (!session.in_world) return Messages{{"error", LobbyRules::error("NOT_IN_WORLD", "enter the world first")}};
    const std::int64_t me = session.selected;
    if (chest) {
        if (!desk.within_reach(*chest))
            return Messages{{"error", LobbyRules::error("OUT_OF_RANGE", "too far from the object")}};
        // Using a second chest replaces the first, and reach is measured to the new one from then
        // on.
        _depot_chests[me] = *chest;
        note("depot_opened id=" + std::to_string(me));
        return Messages{{"depot_update", desk.depot_snapshot()}};
    }
    if (name == "depot_close") {
        depot_left(me);
        return Messages{{"depot_closed", Value{{"reason", "closed"}}}};
    }
    if (name == "guild_stash_close") {
        _stash_viewers.erase(me);
        return Messages{};
    }
    if (name == "guild_stash_request") {
        // The stash is reached through an open depot.
        if (!_depot_chests.contains(me)) return Messages{{"guild_stash_update", Value{{"error", "guild_stash_closed"}}}};
        Value snapshot = desk.stash_snapshot();
        // Only a character who got a real snapshot becomes a viewer; `move` and `inspect` require
        // this for the stash.
        if (!val::has(snapshot, "error")) _stash_viewers.insert(me);
        return Messages{{"guild_stash_update", std::move(snapshot)}};
    }
    if (inspecting) return desk.inspect(data);
    // Only `inventory_move` with a depot or stash end is left here.
    return desk.move(data);
}

// Ends both views together, because the stash is reached only through an open depot. Does nothing
// for a character who had neither open.
void LocalWorld::depot_left(std::int64_t character_id) {
    _depot_chests.erase(character_id);
    _stash_viewers.erase(character_id);
}

// Closes the stash view alone and leaves the depot open. The character is told only if the view
// was open.
void LocalWorld::stash_view_out(std::int64_t character_id) {
    if (_stash_viewers.erase(character_id) == 0) return;
    if (GameSession* session = in_world_session(character_id))
        send_game(*session, {{"guild_stash_update", Value{{"error", "guild_stash_closed"}}}});
}

void LocalWorld::push_stash(std::int64_t guild_id, std::int64_t except) {
    for (const std::int64_t viewer : _stash_viewers) {
        if (viewer == except) continue;
        const auto of = _guild_of.find(viewer);
        if (of == _guild_of.end() || of->second != guild_id) continue;
        GameSession* session = in_world_session(viewer);
        if (!session) continue;
        // A desk for each viewer, since "can_withdraw" in the snapshot differs from member to
        // member.
        DepotDesk desk(*this, viewer, session->account_id);
        send_game(*session, {{"guild_stash_update", desk.stash_snapshot()}});
    }
}

}  // namespace lw
