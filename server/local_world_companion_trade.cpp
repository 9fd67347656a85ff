// The companions trade as players do, through the same trade table: each tick their
// scripts are told what stands around them (an invitation, the open trade, the players
// beside them) and what they decide is carried out here. A companion restocks its
// backpack from its "trade_offer" when a trade opens, so what it offers does not run
// out and its backpack never fills with what it was given. The caller holds the world's lock.

#include <algorithm>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

BackpackItem stock_item(const Value& entry, std::int64_t iid) {
    BackpackItem item;
    item.iid = iid;
    item.def = val::get_string(entry, "def");
    item.count = std::clamp<std::int64_t>(val::get_int(entry, "count", 1), 1, Backpack::MAX_STACK);
    item.quality = val::get_string(entry, "quality", "common");
    item.sockets = std::clamp<std::int64_t>(val::get_int(entry, "sockets"), 0, 6);
    return item;
}

}  // namespace

void LocalWorld::play_companion_trades(std::int64_t now_ms) {
    if (!_sim) return;
    std::optional<std::unordered_map<std::int64_t, GameSession*>> in_world;  // made when first asked
    for (const std::unique_ptr<Companion>& companion : _companions) {
        if (companion->profile().wanders) continue;  // the crowd of --bots does not trade
        const std::int64_t self = companion->id();
        const std::optional<Cell> here = _sim->player_cell(self);
        if (!here) continue;
        CompanionTrader::Facts facts;
        facts.invited_by = _trades.invitation_to(self);
        facts.partner = _trades.partner_of(self);
        if (facts.partner) {
            facts.partner_confirmed = _trades.offer_of(*facts.partner)->confirmed;
            facts.own_confirmed = _trades.offer_of(self)->confirmed;
        }
        for (const auto& [id, cell] : _sim->players_near(*here, Trades::MAX_DISTANCE)) {
            if (id == self || is_companion(id)) continue;
            if (!in_world) in_world = in_world_sessions();
            if (in_world->contains(id) && !_trades.partner_of(id)) facts.beside.push_back(id);
        }

        for (const CompanionTrader::Action& action : companion->trader().tick(facts, now_ms)) {
            switch (action.act) {
            case CompanionTrader::Act::accept: {
                GameSession* inviter = in_world_session(action.player);
                const std::optional<Cell> there = _sim->player_cell(action.player);
                const bool near = there && Trades::within_reach(here->x, here->y, here->z, there->x, there->y, there->z);
                const bool opened = inviter && near && _trades.respond(self, action.player, true, this->now_ms()).empty();
                if (opened) open_trade_with(self, action.player);
                else if (inviter) {
                    (void)_trades.respond(self, action.player, false, this->now_ms());
                    send_game(*inviter, {{"trade_result", {{"ok", false}, {"reason", near ? "declined" : "too_far"}}}});
                }
                break;
            }
            case CompanionTrader::Act::offer: companion_offers(*companion, action.player, false); break;
            case CompanionTrader::Act::swap: companion_offers(*companion, action.player, true); break;
            case CompanionTrader::Act::confirm: {
                const std::string failed = confirm_trade(self);
                if (!failed.empty()) note("companion_trade_refused id=" + std::to_string(self) + " reason=" + failed);
                break;
            }
            case CompanionTrader::Act::invite: {
                GameSession* session = in_world_session(action.player);
                if (!session || !_trades.invite(self, action.player, this->now_ms()).empty()) break;
                send_game(*session, {{"trade_invite", {{"from_id", self}, {"from_name", character_name(self)}}}});
                break;
            }
            }
        }
    }
}

void LocalWorld::companion_offers(Companion& companion, std::int64_t partner, bool swap) {
    const std::int64_t self = companion.id();
    if (_trades.partner_of(self) != partner) return;
    const Value& stock = companion.profile().trade_offer;
    Backpack& bag = backpack_of(self);
    if (swap) {
        // The last offered item makes way for the swap item, in the same offer slot.
        const Trades::Offer* offer = _trades.offer_of(self);
        const Value& replacement = val::get_object(stock, "swap");
        const std::optional<int> free = bag.first_free();
        if (offer->items.empty() || val::get_string(replacement, "def").empty() || !free) return;
        const int slot = offer->items.rbegin()->first;
        (void)bag.put(*free, stock_item(replacement, new_iid()));
        save_backpack(self);
        if (!_trades.remove_item(self, slot).empty() || !_trades.offer_item(self, bag, bag.at(*free)->iid, slot).empty())
            return;
        push_trade_updates(self);
        return;
    }
    bag = Backpack{};
    int slot = 0;
    for (const Value& entry : val::get_array(stock, "items")) {
        if (slot >= Trades::SLOTS || val::get_string(entry, "def").empty()) continue;
        (void)bag.put(slot, stock_item(entry, new_iid()));
        (void)_trades.offer_item(self, bag, bag.at(slot)->iid, slot);
        ++slot;
    }
    save_backpack(self);
    const std::int64_t gold = std::clamp<std::int64_t>(val::get_int(stock, "gold"), 0, Trades::MAX_GOLD);
    if (gold_of(self) < gold) set_gold(self, gold);
    if (gold > 0) (void)_trades.set_gold(self, gold, gold_of(self));
    push_trade_updates(self);
}

}  // namespace lw
