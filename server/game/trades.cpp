/*
 * Keeps the invitations and open trades between players, both keyed by character id. An accepted
 * invitation opens a trade as two entries, one for each side, that name each other as partner;
 * they are created together and erased together. Edits to an offer go through one step that clears
 * both confirmations, and refused edits return before touching anything. The backpacks are only
 * read here, to check and describe the offered items.
 */
#include "server/game/trades.h"

#include <algorithm>
#include <cstdlib>

namespace lw {

using engine::Value;

// Each axis is measured on its own, so a partner 3 cells east and 3 south is still in reach, while
// one on another floor is not.
bool Trades::within_reach(int ax, int ay, int az, int bx, int by, int bz) {
    return az == bz && std::abs(ax - bx) <= MAX_DISTANCE && std::abs(ay - by) <= MAX_DISTANCE;
}

std::string Trades::invite(std::int64_t from, std::int64_t to, std::int64_t now_ms) {
    if (_open.contains(from) || _open.contains(to)) return "busy";
    _invites[to] = {from, now_ms};
    return {};
}

std::string Trades::respond(std::int64_t to, std::int64_t from, bool accept, std::int64_t now_ms) {
    const auto it = _invites.find(to);
    // An answer naming the wrong inviter leaves the waiting invitation in place.
    if (it == _invites.end() || it->second.from != from) return "not_invited";
    const Invitation invitation = it->second;
    // Copied and erased before the checks below, so an expired, declined or busy answer uses the
    // invitation up as well.
    _invites.erase(it);
    if (now_ms - invitation.at_ms > INVITE_MS) return "expired";
    if (!accept) return {};
    // Checked again because either side may have opened another trade since the invitation was
    // made.
    if (_open.contains(from) || _open.contains(to)) return "busy";
    _open[to] = {from, {}};
    _open[from] = {to, {}};
    // Neither takes another invitation while trading.
    _invites.erase(from);
    return {};
}

std::optional<std::int64_t> Trades::partner_of(std::int64_t id) const {
    const auto it = _open.find(id);
    if (it == _open.end()) return std::nullopt;
    return it->second.partner;
}

const Trades::Offer* Trades::offer_of(std::int64_t id) const {
    const auto it = _open.find(id);
    return it == _open.end() ? nullptr : &it->second.offer;
}

std::optional<std::int64_t> Trades::invitation_to(std::int64_t id) const {
    const auto it = _invites.find(id);
    if (it == _invites.end()) return std::nullopt;
    return it->second.from;
}

// Clears the confirmation on both sides, whichever side's offer was edited. It has to run after
// every edit, or a partner's earlier confirmation would stand for an offer that has since changed.
void Trades::changed(std::int64_t id) {
    const auto it = _open.find(id);
    if (it == _open.end()) return;
    it->second.offer.confirmed = false;
    if (auto other = _open.find(it->second.partner); other != _open.end()) other->second.offer.confirmed = false;
}

void Trades::withdraw(std::int64_t id) { changed(id); }

std::string Trades::offer_item(std::int64_t id, const Backpack& bag, std::int64_t iid, std::int64_t slot) {
    const auto it = _open.find(id);
    if (it == _open.end()) return "not_trading";
    if (slot < 0 || slot >= SLOTS) return "slot_invalid";
    if (iid == 0 || !bag.slot_of(iid)) return "not_in_backpack";
    Offer& offer = it->second.offer;
    // One item may not fill two offer slots. Offering it again in the slot it already holds
    // passes, and still clears the confirmations.
    for (const auto& [other, offered] : offer.items)
        if (offered == iid && other != slot) return "already_offered";
    // An occupied slot takes the new item in place of the old.
    offer.items[static_cast<int>(slot)] = iid;
    changed(id);
    return {};
}

std::string Trades::remove_item(std::int64_t id, std::int64_t slot) {
    const auto it = _open.find(id);
    if (it == _open.end()) return "not_trading";
    if (slot < 0 || slot >= SLOTS) return "slot_invalid";
    if (it->second.offer.items.erase(static_cast<int>(slot)) == 0) return "slot_empty";
    changed(id);
    return {};
}

std::string Trades::set_gold(std::int64_t id, std::int64_t amount, std::int64_t carried) {
    const auto it = _open.find(id);
    if (it == _open.end()) return "not_trading";
    if (amount < 0 || amount > MAX_GOLD) return "gold_invalid";
    if (amount > carried) return "no_gold";
    // Setting the same amount again changes nothing, so the confirmations stay.
    if (it->second.offer.gold == amount) return {};
    it->second.offer.gold = amount;
    changed(id);
    return {};
}

std::string Trades::confirm(std::int64_t id, bool& both) {
    both = false;
    const auto it = _open.find(id);
    if (it == _open.end()) return "not_trading";
    it->second.offer.confirmed = true;
    const auto other = _open.find(it->second.partner);
    // The first side to confirm gets false and the second gets true; the trade stays open either
    // way until it is closed.
    both = other != _open.end() && other->second.offer.confirmed;
    return {};
}

bool Trades::prune(std::int64_t id, const Backpack& bag) {
    const auto it = _open.find(id);
    if (it == _open.end()) return false;
    // Looks items up by instance id, so one merely moved to another backpack slot stays offered.
    const std::size_t dropped =
        std::erase_if(it->second.offer.items, [&bag](const auto& entry) { return !bag.slot_of(entry.second); });
    if (dropped == 0) return false;
    changed(id);
    return true;
}

std::optional<std::int64_t> Trades::close(std::int64_t id) {
    // Runs even when no trade is open, so invitations are forgotten for a character who was only
    // invited or inviting.
    std::erase_if(_invites, [id](const auto& entry) { return entry.first == id || entry.second.from == id; });
    const auto it = _open.find(id);
    if (it == _open.end()) return std::nullopt;
    // Read before the erase, which makes the iterator invalid.
    const std::int64_t partner = it->second.partner;
    _open.erase(it);
    _open.erase(partner);
    return partner;
}

std::vector<std::pair<std::int64_t, std::int64_t>> Trades::pairs() const {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    // Both sides have an entry, so only the one with the lower id is listed: 4 trading with 9
    // gives (4, 9) once.
    for (const auto& [id, open] : _open)
        if (id < open.partner) out.emplace_back(id, open.partner);
    return out;
}

Value Trades::offer_record(const Offer& offer, const Backpack& bag) {
    Value slots = Value::array();
    for (const auto& [slot, iid] : offer.items) {
        const std::optional<int> at = bag.slot_of(iid);
        const BackpackItem* item = at ? bag.at(*at) : nullptr;
        // An offered item that has left the backpack is left out of the record but stays in the
        // offer until it is pruned.
        if (!item) continue;
        // The backpack's record of the item, under the offer's names.
        Value entry = item->to_wire();
        entry.erase("def");
        entry["slot"] = slot;
        entry["item_id"] = item->def;
        slots.push_back(std::move(entry));
    }
    return {{"slots", slots}, {"gold", offer.gold}, {"confirmed", offer.confirmed}};
}

bool Trades::fits(std::size_t receiving, const Offer& own, const Backpack& bag) {
    // With 2 free slots and 3 items offered, up to 5 can come in. The offered items must still be
    // in the bag, or slots already free would count twice.
    const std::size_t free_now = static_cast<std::size_t>(Backpack::SLOTS) - bag.items().size();
    return receiving <= free_now + own.items.size();
}

}  // namespace lw
