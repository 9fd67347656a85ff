// Stalls: a player opens one under a name, lists items of its backpack at prices in
// gold, and closes it; anyone in the world browses a player's or a keeper's stall and
// buys from it. A purchase moves the item (or, from a keeper, a new catalog item) into
// the buyer's backpack and the gold from buyer to seller. Refusals are `shop_result`
// with a reason code. The caller holds the world's lock.

#include <algorithm>
#include <iterator>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

using Message = std::pair<std::string, Value>;

// The client reads the reason code; a purchase that succeeds sends the same message with ok true
// and no reason.
std::vector<Message> refused(const std::string& reason) { return {{"shop_result", {{"ok", false}, {"reason", reason}}}}; }

}  // namespace

// Prunes against the backpack before reading, so the record is built from listings the bag still
// backs. The stall is looked up only after that, and a character without one gets an empty name.
// Buyers are shown the same record with owner_id added.
Value LocalWorld::own_stall_record(std::int64_t character_id) {
    const Backpack& bag = backpack_of(character_id);
    _player_stalls.prune(character_id, bag);
    const PlayerStalls::Stall* stall = _player_stalls.find(character_id);
    return {{"name", stall ? stall->name : std::string()}, {"slots", _player_stalls.slots(character_id, bag)}};
}

// May be called for a character without a stall: close then returns false and neither the world
// nor the log is touched.
void LocalWorld::end_stall(std::int64_t character_id) {
    if (!_player_stalls.close(character_id)) return;
    if (_sim) _sim->set_player_shop(character_id, false, "");
    note("stall_closed id=" + std::to_string(character_id));
}

// Returns nullopt for names that are not stall requests. The PlayerStalls calls report by string:
// an empty reason means success, and any other text goes back to the client as the refusal.
std::optional<LocalWorld::Messages> LocalWorld::stall_answer(GameSession& session, const std::string& name,
                                                              const Value& data) {
    static constexpr const char* REQUESTS[] = {"shop_open", "shop_list_item", "shop_unlist", "shop_close", "shop_browse",
                                               "shop_buy"};
    if (std::find(std::begin(REQUESTS), std::end(REQUESTS), name) == std::end(REQUESTS)) return std::nullopt;
    if (!session.in_world || !_sim) return refused("invalid");
    const std::int64_t self = session.selected;
    std::string reason;
    if (name == "shop_open") {
        reason = _player_stalls.open(self, val::get_string(data, "name"));
        if (!reason.empty()) return refused(reason);
        // Takes the name from the stored stall, not from the request, so the world shows what the
        // stall itself holds. The lookup cannot be empty right after a successful open.
        _sim->set_player_shop(self, true, _player_stalls.find(self)->name);
        session.stall_snapshot_due = true;  // after the world update that opens it
        note("stall_opened id=" + std::to_string(self));
        return Messages{};
    }
    if (name == "shop_list_item") {
        // A missing slot is passed as -1, so it cannot be mistaken for slot 0.
        reason = _player_stalls.list(self, backpack_of(self), val::get_int(data, "iid"), val::get_int(data, "slot", -1),
                                     val::get_int(data, "price"));
    } else if (name == "shop_unlist") {
        reason = _player_stalls.unlist(self, val::get_int(data, "slot", -1));
    } else if (name == "shop_close") {
        // Checked here because end_stall returns silently when there is no stall, and the player
        // should get a refusal.
        if (!_player_stalls.find(self)) return refused("not_open");
        end_stall(self);
        return Messages{};  // the world update says it closed
    } else if (name == "shop_browse") {
        const std::int64_t owner = val::get_int(data, "owner_id");
        // Keepers are tried first; only an id without a keeper's stall is looked up among the
        // players, whose owner must also be in the world.
        if (std::optional<Value> keeper = _sim->stall_view(owner)) return Messages{{"shop_view", *keeper}};
        const PlayerStalls::Stall* stall = _player_stalls.find(owner);
        if (!stall || !in_world_session(owner)) return refused("not_found");
        Value view = own_stall_record(owner);
        view["owner_id"] = owner;
        return Messages{{"shop_view", view}};
    } else {
        return stall_buy(session, val::get_int(data, "owner_id"), val::get_int(data, "slot", -1));
    }
    // Only listing and unlisting come this far; both answer with the stall as it now stands.
    if (!reason.empty()) return refused(reason);
    return Messages{{"shop_opened", own_stall_record(self)}};
}

// All refusals come before the first change, so a refused purchase leaves bags, gold and listings
// alone. Turning down one's own stall at the start means that buyer and seller are two different
// characters from here on.
std::optional<LocalWorld::Messages> LocalWorld::stall_buy(GameSession& session, std::int64_t owner, std::int64_t slot) {
    const std::int64_t buyer = session.selected;
    if (owner == buyer) return refused("own_stall");
    Backpack& bag = backpack_of(buyer);
    const std::optional<int> free = bag.first_free();
    const std::int64_t gold = gold_of(buyer);

    // The pair holds the item's catalog name and its price. A price equal to the buyer's gold is
    // accepted: 50 gold against a price of 50 leaves 0. For a slot the keeper does not fill,
    // control falls through to the stall_view check below, which answers not_found.
    if (const auto ware = _sim->keeper_ware(owner, slot)) {
        if (ware->second > gold) return refused("no_gold");
        if (!free) return refused("backpack_full");
        BackpackItem item;
        // A keeper's ware is made on the spot and so needs an instance id of its own, unlike an
        // item bought from a player.
        item.iid = new_iid();
        item.def = ware->first;
        (void)bag.put(*free, std::move(item));
        save_backpack(buyer);
        set_gold(buyer, gold - ware->second);
        note("stall_bought buyer=" + std::to_string(buyer) + " keeper=" + std::to_string(owner));
        return Messages{{"inventory_update", inventory_update(buyer, {*free}, true)}, {"shop_result", {{"ok", true}}}};
    }
    if (_sim->stall_view(owner) || !_player_stalls.find(owner) || !in_world_session(owner)) return refused("not_found");
    // The range is checked on the 64-bit value before it is narrowed to int for the lookup;
    // otherwise 4294967296 would turn into slot 0.
    if (slot < 0 || slot >= PlayerStalls::SLOTS) return refused("slot_invalid");
    Backpack& seller_bag = backpack_of(owner);
    // Pruning has to come before the lookup: a listing that has lost its item then reads as sold,
    // and the unchecked slot_of below can count on finding the item.
    _player_stalls.prune(owner, seller_bag);
    const PlayerStalls::Stall* stall = _player_stalls.find(owner);
    const auto listing = stall->listings.find(static_cast<int>(slot));
    if (listing == stall->listings.end()) return refused("sold");
    if (listing->second.price > gold) return refused("no_gold");
    if (!free) return refused("backpack_full");
    // Copied by value, because taking the listing removes it from the stall; the iterator above
    // must not be used afterwards.
    const PlayerStalls::Listing sold = *_player_stalls.take(owner, slot);
    const int from = *seller_bag.slot_of(sold.iid);
    std::optional<BackpackItem> item = seller_bag.take(from);
    // The whole stack changes hands and keeps its instance id.
    (void)bag.put(*free, std::move(*item));
    save_backpack(owner);
    save_backpack(buyer);
    // With 100 gold, a price of 30 and a seller holding 5, the buyer ends at 70 and the seller at
    // 35.
    set_gold(buyer, gold - sold.price);
    set_gold(owner, gold_of(owner) + sold.price);
    push_inventory_update(owner, {from}, true);
    // The seller's open stall window is refreshed too, now without the sold listing.
    if (GameSession* seller = in_world_session(owner)) send_game(*seller, {{"shop_opened", own_stall_record(owner)}});
    note("stall_bought buyer=" + std::to_string(buyer) + " seller=" + std::to_string(owner));
    Value view = own_stall_record(owner);
    view["owner_id"] = owner;
    // The buyer gets the changed bag and gold, the stall as it stands after the sale, and then the
    // result.
    return Messages{{"inventory_update", inventory_update(buyer, {*free}, true)},
                    {"shop_view", view},
                    {"shop_result", {{"ok", true}}}};
}

}  // namespace lw
