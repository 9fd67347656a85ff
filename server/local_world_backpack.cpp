// Backpacks, dolls and gold: what the inventory, stall and combining requests change. The
// store holds them between runs; while the world runs each character's backpack is
// kept here with instance ids handed out by the world, so an item keeps its id
// while it moves. The caller holds the world's lock.

#include <algorithm>
#include <cmath>

#include "server/local_world.h"

namespace lw {

namespace val = engine::val;

BackpackItem LocalWorld::item_from_row(const ItemRow& row) {
    // A stored row is read within the bounds the world keeps, with a fresh instance id.
    BackpackItem item;
    // Each call uses up a new instance id, so reading the same row twice makes two distinct items.
    // Callers should convert a row once and keep the result.
    item.iid = new_iid();
    item.def = row.def;
    // A stored count of 0 becomes 1 and one above MAX_STACK is cut to it; likewise below, 9
    // sockets become 6 and -1 becomes 0.
    item.count = std::clamp<std::int64_t>(row.count, 1, Backpack::MAX_STACK);
    item.quality = row.quality.empty() ? "common" : row.quality;
    item.sockets = std::clamp<std::int64_t>(row.sockets, 0, 6);
    return item;
}

// Loads the backpack from the store on first use and returns the kept one afterwards. The
// reference is to the live backpack, so changes through it count at once but reach the store only
// with save_backpack.
Backpack& LocalWorld::backpack_of(std::int64_t character_id) {
    if (auto it = _backpacks.find(character_id); it != _backpacks.end()) return it->second;
    Backpack& bag = _backpacks[character_id];
    for (const ItemRow& row : _db.inventory(character_id)) {
        // A row with a bad slot or no definition is passed over, and is therefore also absent from
        // the list the next save writes.
        if (!Backpack::valid_slot(row.slot) || row.def.empty()) continue;
        (void)bag.put(static_cast<int>(row.slot), item_from_row(row));
    }
    return bag;
}

void LocalWorld::save_backpack(std::int64_t character_id) {
    const auto it = _backpacks.find(character_id);
    // A backpack that was never loaded has no changes to keep. Going on would hand the store an
    // empty list for a character who may own items.
    if (it == _backpacks.end()) return;
    std::vector<ItemRow> rows;
    // The instance id is not part of the row; item_from_row gives a new one at the next load.
    for (const auto& [slot, item] : it->second.items())
        rows.push_back({slot, item.def, item.count, item.quality, item.sockets});
    _db.set_inventory(character_id, rows);
}

std::int64_t LocalWorld::gold_of(std::int64_t character_id) { return _db.gold(character_id); }

void LocalWorld::set_gold(std::int64_t character_id, std::int64_t gold) {
    // Gold never goes below zero: a computed -5 is stored as 0. Callers that charge a price must
    // compare it with gold_of first, as the travel code does.
    _db.set_gold(character_id, std::max<std::int64_t>(0, gold));
}

// Callers name the slots they changed. An empty list with with_gold set is how the bank and travel
// answers report a change of gold alone.
engine::Value LocalWorld::inventory_update(std::int64_t character_id, const std::vector<int>& slots, bool with_gold) {
    engine::Value update = {{"inv", backpack_of(character_id).delta(slots)}};
    if (with_gold) update["gold"] = gold_of(character_id);
    return update;
}

void LocalWorld::push_inventory_update(std::int64_t character_id, const std::vector<int>& slots, bool with_gold) {
    // Without a session in the world nothing is sent, but the change itself stands, since it was
    // made to the backpack and not to the message.
    if (GameSession* session = in_world_session(character_id))
        send_game(*session, {{"inventory_update", inventory_update(character_id, slots, with_gold)}});
}

EquipmentDoll& LocalWorld::doll_of(std::int64_t character_id) {
    if (auto it = _dolls.find(character_id); it != _dolls.end()) return it->second;
    EquipmentDoll& doll = _dolls[character_id];
    for (const EquipmentRow& row : _db.equipment(character_id)) {
        if (!EquipmentDoll::valid_slot(row.slot) || row.def.empty()) continue;
        BackpackItem item = item_from_row(row);
        // Upgrades are taken in stored order until the sockets are full: with 2 sockets and 3
        // stored upgrades the third is dropped.
        for (const std::string& upgrade : row.socketed)
            if (static_cast<std::int64_t>(item.socketed.size()) < item.sockets) item.socketed.push_back(upgrade);
        (void)doll.put(static_cast<int>(row.slot), std::move(item));
    }
    return doll;
}

void LocalWorld::save_doll(std::int64_t character_id) {
    const auto it = _dolls.find(character_id);
    if (it == _dolls.end()) return;
    std::vector<EquipmentRow> rows;
    for (const auto& [slot, item] : it->second.items()) {
        EquipmentRow row;
        // EquipmentRow extends ItemRow, so the cast fills the shared part in one assignment and
        // the upgrades are added separately.
        static_cast<ItemRow&>(row) = {slot, item.def, item.count, item.quality, item.sockets};
        row.socketed = item.socketed;
        rows.push_back(std::move(row));
    }
    _db.set_equipment(character_id, rows);
}

// Needed after a change to either hand, as the simulation keeps its own copy of what is wielded.
// The record is built anew each time, so a hand that was emptied is sent with empty strings and
// the old weapon is forgotten.
void LocalWorld::sync_weapons(std::int64_t character_id) {
    if (!_sim) return;
    EquipmentDoll& doll = doll_of(character_id);
    lw::WorldSim::Wielded wielded;
    const auto held = [&](int slot, std::string& def, std::string& family) {
        const BackpackItem* item = doll.at(slot);
        if (!item) return;
        const ItemFacts facts = item_facts(item->def);
        if (facts.type != "weapon") return;  // a shield or a torch strikes bare-handed
        def = item->def;
        family = facts.family;
    };
    held(EquipmentDoll::MAIN_HAND, wielded.main_def, wielded.main_family);
    held(EquipmentDoll::OFF_HAND, wielded.off_def, wielded.off_family);
    // sim_of picks the simulation the character is in now, which may be a hosted map's and not the
    // town's.
    sim_of(character_id).set_player_weapons(character_id, std::move(wielded));
}

std::int64_t LocalWorld::carried_weight(std::int64_t character_id) {
    const FactsOf facts = [this](const std::string& def) { return item_facts(def); };
    double weight = doll_of(character_id).weight(facts);
    for (const auto& [slot, item] : backpack_of(character_id).items())
        weight += facts(item.def).weight * static_cast<double>(item.count);
    // Rounded once, after the sum: three items of 0.4 make 1.2 and count as 1, where rounding each
    // would give 0.
    return static_cast<std::int64_t>(std::lround(weight));  // the statistics travel as whole numbers
}

}  // namespace lw
