// The backpack's requests in the local world: a move inside the backpack (a whole
// stack, a part of it into an empty slot, a merge onto an equal stack, a swap of two
// different items), a drop on a cell within reach (the item then lies there as a
// ground pile), a pickup of a ground pile (or part of it) into the backpack, and the
// inspect of a backpack item or of a ground pile in view. Each change is saved at once and answered with the
// `inventory_update` of the slots it touched; a refusal is an update carrying only the
// reason. Moves to, from and within the doll and upgrades set into its items are the
// doll's (EquipmentDoll); those of the depot and the guild stash are the depot's
// (local_world_depot.cpp). The caller holds the world's lock.

#include <algorithm>
#include <climits>

#include "server/local_world.h"

namespace lw {

namespace val = engine::val;
using engine::Value;

namespace {

struct Place {
    std::string loc;
    std::int64_t tab = 0;
    std::int64_t slot = 0;
};

std::optional<Place> place_of(const Value& value) {
    if (!value.is_object() || !val::get(value, "loc").is_string()) return std::nullopt;
    return Place{val::get_string(value, "loc"), val::get_int(value, "tab"), val::get_int(value, "slot")};
}

// A slot of the one backpack tab the local world keeps.
std::optional<int> bag_slot(const std::optional<Place>& place) {
    if (!place || place->loc != "inv" || place->tab != Backpack::TAB || !Backpack::valid_slot(place->slot))
        return std::nullopt;
    return static_cast<int>(place->slot);
}

// A slot of the doll; `any` also lets the doll choose (slot -1).
std::optional<int> doll_slot(const std::optional<Place>& place, bool any = false) {
    if (!place || place->loc != "equip" || place->tab != 0) return std::nullopt;
    if (any && place->slot == EquipmentDoll::ANY_SLOT) return EquipmentDoll::ANY_SLOT;
    if (!EquipmentDoll::valid_slot(place->slot)) return std::nullopt;
    return static_cast<int>(place->slot);
}

bool on_doll(const std::optional<Place>& place) { return place && place->loc == "equip"; }

// Why a request naming a place other than the backpack is refused.
std::string refusal_for(const std::optional<Place>& place) {
    if (!place) return "invalid_move";
    if (place->loc == "depot") return "depot_closed";
    if (place->loc == "guild_stash") return "guild_stash_closed";
    if (place->loc == "craft") return "craft_closed";
    return "invalid_move";
}

using Answer = std::vector<std::pair<std::string, Value>>;

Answer refusal(const std::string& reason) {
    return {{"inventory_update", Value{{"inv", Value::array()}, {"error", reason}}}};
}

std::int32_t cell_coordinate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

std::optional<LocalWorld::Messages> LocalWorld::item_answer(GameSession& session, const std::string& name,
                                                            const Value& data) {
    const bool inspect = name == "inspect_item" && data.is_object() && (data.contains("loc") || data.contains("item_id"));
    if (name != "inventory_move" && name != "drop_item" && name != "pickup_item" && name != "move_ground_item" && name != "socket_item" && !inspect)
        return std::nullopt;
    if (!session.in_world)
        return Messages{{"error", Value{{"code", "NOT_IN_WORLD"}, {"message", "enter the world first"}}}};
    const std::int64_t id = session.selected;
    const std::int64_t quantity = val::get_int(data, "quantity");
    if (quantity < 0) return refusal("invalid_move");
    Backpack& bag = backpack_of(id);
    if (name == "socket_item") return doll_answer(id, name, data);

    if (name == "inventory_move") {
        const std::optional<Place> from = place_of(val::get(data, "from"));
        const std::optional<Place> to = place_of(val::get(data, "to"));
        if (on_doll(from) || on_doll(to)) return doll_answer(id, name, data);
        const std::optional<int> a = bag_slot(from);
        const std::optional<int> b = bag_slot(to);
        if (!a) return refusal(refusal_for(from));
        if (!b) return refusal(refusal_for(to));
        if (!bag.at(*a)) return refusal("not_found");
        const std::vector<int> touched = bag.move(*a, *b, quantity, new_iid());
        if (touched.empty()) return refusal("invalid_move");
        save_backpack(id);
        note("inventory_move id=" + std::to_string(id) + " " + std::to_string(*a) + "->" + std::to_string(*b));
        return Messages{{"inventory_update", inventory_update(id, touched)}};
    }

    if (name == "drop_item") {
        const std::optional<Place> from = place_of(val::get(data, "from"));
        const std::optional<int> slot = bag_slot(from);
        if (!slot) return refusal(refusal_for(from));
        const BackpackItem* item = bag.at(*slot);
        if (!item) return refusal("not_found");
        if (quantity > item->count) return refusal("invalid_move");
        const std::optional<Cell> own = sim_of(id).player_cell(id);
        if (!own) return refusal("too_far");
        const Cell cell{cell_coordinate(val::get_int(data, "x")), cell_coordinate(val::get_int(data, "y")), own->z};
        if (const std::string refused = sim_of(id).drop_refusal(id, cell); !refused.empty()) return refusal(refused);
        const std::optional<BackpackItem> taken = bag.take(*slot, quantity);
        if (!taken) return refusal("not_found");
        sim_of(id).drop_item(cell, taken->def, taken->count, taken->quality);
        save_backpack(id);
        note("drop_item id=" + std::to_string(id) + " def=" + taken->def + " count=" + std::to_string(taken->count));
        return with_weight(id, {{"inventory_update", inventory_update(id, {*slot})}});
    }

    if (name == "move_ground_item") {
        // A pile beside the character, thrown onto a free cell within its reach; it lies there as a new pile.
        const std::optional<Cell> own = sim_of(id).player_cell(id);
        if (!own) return refusal("too_far");
        const Cell cell{cell_coordinate(val::get_int(data, "x")), cell_coordinate(val::get_int(data, "y")), own->z};
        if (const std::string refused = sim_of(id).drop_refusal(id, cell); !refused.empty()) return refusal(refused);
        const std::optional<Value> taken = sim_of(id).take_ground_item(id, val::get_int(data, "item_id"), quantity);
        if (!taken) return refusal("not_found");
        sim_of(id).drop_item(cell, val::get_string(*taken, "item_def_id"), val::get_int(*taken, "quantity", 1),
                        val::get_string(*taken, "quality", "common"));
        note("move_ground_item id=" + std::to_string(id));
        return Messages{};
    }

    if (name == "pickup_item") {
        // The asked place when it is a free backpack slot, else the first free one.
        const Value& wanted = val::get(data, "to");
        const std::optional<Place> to = place_of(wanted);
        if (to && !bag_slot(to)) return refusal(refusal_for(to));
        std::optional<int> slot = bag_slot(to);
        if (!slot || bag.at(*slot)) slot = bag.first_free();
        if (!slot) return refusal("inventory_full");
        const std::optional<Value> took = sim_of(id).take_ground_item(id, val::get_int(data, "item_id"), quantity);
        if (!took) return Messages{{"error", Value{{"code", "OUT_OF_RANGE"}, {"message", "step beside the item first"}}}};
        BackpackItem item;
        item.iid = new_iid();
        item.def = val::get_string(*took, "item_def_id");
        item.count = std::clamp<std::int64_t>(val::get_int(*took, "quantity", 1), 1, Backpack::MAX_STACK);
        item.quality = val::get_string(*took, "quality", "common");
        (void)bag.put(*slot, std::move(item));
        save_backpack(id);
        note("pickup id=" + std::to_string(val::get_int(data, "item_id")));
        return with_weight(id, {{"inventory_update", inventory_update(id, {*slot})}});
    }

    const std::string purpose = val::get_string(data, "purpose") == "tooltip" ? "tooltip" : "look";
    if (!data.contains("loc")) {
        // A ground pile in view; one out of sight, or gone, gets no answer.
        const std::optional<Value> pile = sim_of(id).seen_ground_item(id, val::get_int(data, "item_id"));
        if (!pile) return Messages{};
        return Messages{{"item_info", Value{{"def", val::get_string(*pile, "item_def_id")},
                                            {"count", val::get_int(*pile, "quantity", 1)},
                                            {"quality", val::get_string(*pile, "quality")},
                                            {"purpose", purpose}}}};
    }
    // The details of a backpack item; a place that holds none gets no answer.
    const std::optional<int> slot = bag_slot(place_of(val::get(data, "loc")));
    const BackpackItem* item = slot ? bag.at(*slot) : nullptr;
    if (!item) return Messages{};
    Value info = item->to_wire();
    info["purpose"] = purpose;
    return Messages{{"item_info", info}};
}

LocalWorld::Messages LocalWorld::with_weight(std::int64_t id, Messages messages) {
    // What the character carries changed: its statistics show the new weight.
    messages.emplace_back("player_stats_update", own_stats(id, true));
    return messages;
}

LocalWorld::Messages LocalWorld::doll_answer(std::int64_t id, const std::string& name, const Value& data) {
    const FactsOf facts = [this](const std::string& def) { return item_facts(def); };
    Backpack& bag = backpack_of(id);
    EquipmentDoll& doll = doll_of(id);
    EquipmentDoll::Change change;
    if (name == "socket_item") {
        // Upgrades come out of the backpack and go into worn items.
        const std::optional<int> from = bag_slot(place_of(val::get(data, "source")));
        const std::optional<int> into = doll_slot(place_of(val::get(data, "target")));
        if (!from) return refusal("invalid_socket_source");
        if (!into) return refusal("invalid_socket_target");
        change = doll.socket(bag, *from, *into, facts);
    } else {
        // The whole stack moves: the doll never splits one.
        const std::optional<Place> from = place_of(val::get(data, "from"));
        const std::optional<Place> to = place_of(val::get(data, "to"));
        if (on_doll(from)) {
            const std::optional<int> worn = doll_slot(from);
            if (!worn) return refusal("invalid_move");
            if (on_doll(to)) {
                const std::optional<int> target = doll_slot(to);
                if (!target) return refusal("invalid_move");
                change = doll.move(*worn, *target, facts);
            } else {
                const std::optional<int> target = bag_slot(to);
                if (!target) return refusal(refusal_for(to));
                change = doll.unequip(bag, *worn, *target, facts);
            }
        } else {
            const std::optional<int> source = bag_slot(from);
            const std::optional<int> target = doll_slot(to, true);
            if (!source) return refusal(refusal_for(from));
            if (!target) return refusal("invalid_move");
            change = doll.equip(bag, *source, *target, facts);
        }
    }
    if (!change.error.empty()) return refusal(change.error);
    save_backpack(id);
    save_doll(id);
    sync_weapons(id);
    note(name + " id=" + std::to_string(id) + " doll slots=" + std::to_string(change.doll.size()));
    return Messages{{"inventory_update", Value{{"inv", bag.delta(change.bag)}, {"equipment", doll.delta(change.doll)}}}};
}

}  // namespace lw
