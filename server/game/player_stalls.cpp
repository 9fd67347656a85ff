/*
 * Keeps the open stalls in memory, one for each owner id, with their listings keyed by slot
 * number. A stall has to be opened before anything can be listed, and closing it discards its
 * listings. Listings hold only an item's instance id and a price, so the methods that need the
 * item take the owner's backpack and look the id up again. The caller must therefore pass the
 * backpack of that same owner.
 */
#include "server/game/player_stalls.h"

#include <cctype>

namespace lw {

using engine::Value;

std::optional<std::string> PlayerStalls::clean_name(std::string_view raw) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!raw.empty() && space(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && space(raw.back())) raw.remove_suffix(1);
    std::size_t chars = 0;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        // Runs after trimming, so a tab or line break at the ends is dropped while one inside the
        // name refuses it.
        if (byte < 0x20 || byte == 0x7f) return std::nullopt;
        // Continuation bytes have the form 10xxxxxx and are skipped: "é" is 0xC3 0xA9, and only
        // 0xC3 is counted, giving one character.
        if ((byte & 0xC0) != 0x80) ++chars;  // counts UTF-8 lead bytes
    }
    if (chars == 0 || chars > MAX_NAME_CHARS) return std::nullopt;
    return std::string(raw);
}

const PlayerStalls::Stall* PlayerStalls::find(std::int64_t owner) const {
    const auto it = _stalls.find(owner);
    return it == _stalls.end() ? nullptr : &it->second;
}

std::string PlayerStalls::open(std::int64_t owner, std::string_view raw_name) {
    if (_stalls.contains(owner)) return "already_open";
    const std::optional<std::string> name = clean_name(raw_name);
    if (!name) return "name_invalid";
    // The name is checked before this line, since operator[] creates the stall.
    _stalls[owner].name = *name;
    return {};
}

std::string PlayerStalls::list(std::int64_t owner, const Backpack& bag, std::int64_t iid, std::int64_t slot,
                               std::int64_t price) {
    const auto it = _stalls.find(owner);
    if (it == _stalls.end()) return "not_open";
    // Checked at 64 bits before the cast to int below; 4294967297 would otherwise narrow to slot
    // 1.
    if (slot < 0 || slot >= SLOTS) return "slot_invalid";
    if (price < 1 || price > MAX_PRICE) return "price_invalid";
    if (iid == 0 || !bag.slot_of(iid)) return "not_in_backpack";
    // An item may stand in one slot only, or it could be sold twice. Its own slot is exempt, so
    // listing it there again just changes the price.
    for (const auto& [other, listing] : it->second.listings)
        if (listing.iid == iid && other != slot) return "already_listed";
    // A listed slot takes the new item and price in place of the old.
    it->second.listings[static_cast<int>(slot)] = {iid, price};
    return {};
}

std::string PlayerStalls::unlist(std::int64_t owner, std::int64_t slot) {
    const auto it = _stalls.find(owner);
    if (it == _stalls.end()) return "not_open";
    if (slot < 0 || slot >= SLOTS) return "slot_invalid";
    if (it->second.listings.erase(static_cast<int>(slot)) == 0) return "slot_empty";
    return {};
}

bool PlayerStalls::close(std::int64_t owner) { return _stalls.erase(owner) > 0; }

void PlayerStalls::prune(std::int64_t owner, const Backpack& bag) {
    const auto it = _stalls.find(owner);
    if (it == _stalls.end()) return;
    // Looks items up by instance id, so moving an item within the backpack does not cost it its
    // listing.
    std::erase_if(it->second.listings, [&bag](const auto& entry) { return !bag.slot_of(entry.second.iid); });
}

std::optional<PlayerStalls::Listing> PlayerStalls::take(std::int64_t owner, std::int64_t slot) {
    const auto it = _stalls.find(owner);
    if (it == _stalls.end() || slot < 0 || slot >= SLOTS) return std::nullopt;
    const auto listing = it->second.listings.find(static_cast<int>(slot));
    if (listing == it->second.listings.end()) return std::nullopt;
    // Copied first, because erasing the entry invalidates the iterator. Only the listing goes; the
    // backpack is not touched here.
    const Listing taken = listing->second;
    it->second.listings.erase(listing);
    return taken;
}

Value PlayerStalls::slots(std::int64_t owner, const Backpack& bag) const {
    Value out = Value::array();
    const Stall* stall = find(owner);
    for (int slot = 0; slot < SLOTS; ++slot) {
        Value entry{{"slot", slot}, {"item_id", ""}};
        // Without a stall the iterator is only a placeholder; each use of it below is guarded by
        // `stall` or by `item`, which stays null in that case.
        const auto listing = stall ? stall->listings.find(slot) : std::map<int, Listing>::const_iterator{};
        const BackpackItem* item = nullptr;
        // A listing whose item has left the backpack shows as an empty slot. This method is const
        // and leaves the listing in place; prune() removes it.
        if (stall && listing != stall->listings.end())
            if (const std::optional<int> at = bag.slot_of(listing->second.iid)) item = bag.at(*at);
        if (item) {
            // The backpack's record of the item, under the stall's names.
            entry = item->to_wire();
            entry.erase("def");
            // Set after the copy, so the entry carries the stall's slot and not a position in the
            // backpack.
            entry["slot"] = slot;
            entry["item_id"] = item->def;
            entry["price"] = listing->second.price;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace lw
