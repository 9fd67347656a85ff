// NPC shops: a trading NPC's goods (`shop`, with prices and sockets) and what it pays
// for a definition (`buys`) come from its server/data record. A purchase needs the NPC
// near by, the gold, room in the backpack and the strength to carry it; a sale needs an
// item of the backpack that the NPC buys. Every answer is `npc_trade_result` with the
// carried gold; a change of the backpack also sends the ordinary `inventory_update` with
// the gold and the statistics with the new weight. The caller holds the world's lock.

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// The statistics tell the client this capacity; a purchase past it is refused.
constexpr std::int64_t CARRY_CAPACITY = 400;
// Chebyshev cells on one floor, as far as the client lets its player talk.
constexpr int SHOP_REACH = 3;
constexpr std::int64_t MAX_QUANTITY = 999;
constexpr std::size_t MAX_OFFERS = 64;

std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) return std::numeric_limits<std::int64_t>::max();
    return out;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return std::numeric_limits<std::int64_t>::max();
    return out;
}

// The price of the first entry for `def` in an NPC's list; 0 when it has none.
std::int64_t listed_price(const Value& npc, const char* key, const std::string& def) {
    for (const Value& entry : val::get_array(npc, key))
        if (val::get_string(entry, "item_id") == def) return std::max<std::int64_t>(0, val::get_int(entry, "price"));
    return 0;
}

const Value* offer_of(const Value& npc, const std::string& def) {
    for (const Value& entry : val::get_array(npc, "shop"))
        if (val::get_string(entry, "item_id") == def) return &entry;
    return nullptr;
}

Value offers(const Value& npc, const char* key) {
    Value out = Value::array();
    for (const Value& entry : val::get_array(npc, key)) {
        if (out.size() >= MAX_OFFERS) break;
        Value offer{{"item_id", val::get_string(entry, "item_id")}, {"price", val::get_int(entry, "price")}};
        if (val::has(entry, "sockets")) offer["sockets"] = std::clamp<std::int64_t>(val::get_int(entry, "sockets"), 0, 6);
        out.push_back(std::move(offer));
    }
    return out;
}

}  // namespace

const Value* LocalWorld::npc_content(std::int64_t npc_id) const {
    const std::string kind = _sim ? _sim->npc_kind(npc_id) : std::string();
    if (kind.empty()) return nullptr;
    for (const Value& entry : val::get_array(_content, "npcs"))
        if (val::get_string(entry, "npc_id") == kind) return &entry;
    return nullptr;
}

std::optional<LocalWorld::Messages> LocalWorld::npc_shop_answer(GameSession& session, const std::string& name,
                                                                const Value& data) {
    static constexpr const char* REQUESTS[] = {"npc_trade_request", "npc_buy_request", "npc_sell_request",
                                               "npc_sell_all_request"};
    if (std::find(std::begin(REQUESTS), std::end(REQUESTS), name) == std::end(REQUESTS)) return std::nullopt;
    const std::int64_t self = session.selected;
    const auto result = [&](const std::string& reason) {
        Value body{{"ok", reason.empty()}, {"reason", reason}, {"gold", self != 0 ? gold_of(self) : 0}};
        return Messages{{"npc_trade_result", std::move(body)}};
    };
    if (!session.in_world || !_sim || self == 0) return result("invalid");
    const std::int64_t npc_id = val::get_int(data, "npc_id");
    const Value* npc = npc_content_for(self, npc_id);
    if (!npc) return result("not_found");
    if (!val::get_bool(*npc, "has_trade")) return result("not_trading");
    const std::optional<Cell> here = sim_of(self).player_cell(self), there = sim_of(self).npc_cell(npc_id);
    if (!here || !there || here->z != there->z ||
        std::max(std::abs(here->x - there->x), std::abs(here->y - there->y)) > SHOP_REACH)
        return result("too_far");

    if (name == "npc_trade_request")
        return Messages{{"npc_trade_response",
                         {{"npc_id", npc_id}, {"sells", offers(*npc, "shop")}, {"buys", offers(*npc, "buys")},
                          {"gold", gold_of(self)}}}};

    Backpack& bag = backpack_of(self);
    std::vector<int> touched;
    std::int64_t gold = gold_of(self);
    if (name == "npc_buy_request") {
        const std::string def = val::get_string(data, "item_id");
        const std::int64_t quantity = val::get_int(data, "quantity");
        const Value* offer = offer_of(*npc, def);
        if (!offer) return result("not_found");
        const std::int64_t price = std::max<std::int64_t>(0, val::get_int(*offer, "price"));
        if (quantity < 1 || quantity > MAX_QUANTITY || price <= 0) return result("invalid");
        const std::int64_t cost = saturating_mul(price, quantity);
        if (cost > gold) return result("no_gold");
        const ItemFacts facts = item_facts(def);
        if (facts.type.empty()) return result("not_found");
        const double added = facts.weight * static_cast<double>(quantity);
        if (static_cast<double>(carried_weight(self)) + added > static_cast<double>(CARRY_CAPACITY))
            return result("too_heavy");
        const std::int64_t sockets = std::clamp<std::int64_t>(val::get_int(*offer, "sockets"), 0, 6);
        const std::int64_t per_slot = sockets > 0 ? 1 : facts.max_stack;
        // Plain stacks of the definition are topped up first, then empty slots take the rest.
        std::vector<std::pair<int, std::int64_t>> plan;
        std::int64_t left = quantity;
        if (per_slot > 1)
            for (const auto& [slot, item] : bag.items())
                if (left > 0 && item.def == def && item.sockets == 0 && item.socketed.empty() && item.count < per_slot) {
                    const std::int64_t put = std::min(left, per_slot - item.count);
                    plan.emplace_back(slot, put);
                    left -= put;
                }
        for (int slot = 0; slot < Backpack::SLOTS && left > 0; ++slot)
            if (!bag.at(slot)) {
                const std::int64_t put = std::min(left, per_slot);
                plan.emplace_back(slot, put);
                left -= put;
            }
        if (left > 0) return result("inventory_full");
        for (const auto& [slot, count] : plan) {
            std::optional<BackpackItem> item = bag.take(slot);
            if (!item) {
                item = BackpackItem{};
                item->iid = new_iid();
                item->def = def;
                item->count = 0;
                item->sockets = sockets;
            }
            item->count += count;
            (void)bag.put(slot, std::move(*item));
            touched.push_back(slot);
        }
        set_gold(self, gold - cost);
        note("npc_bought def=" + def + " quantity=" + std::to_string(quantity));
    } else {
        const bool all = name == "npc_sell_all_request";
        std::vector<int> sold;
        std::int64_t earned = 0;
        if (all) {
            for (const auto& [slot, item] : bag.items())
                if (listed_price(*npc, "buys", item.def) > 0) sold.push_back(slot);
        } else {
            const std::int64_t iid = val::get_int(data, "iid");
            const std::optional<int> slot = iid != 0 ? bag.slot_of(iid) : std::nullopt;
            if (!slot) return result("not_found");
            if (listed_price(*npc, "buys", bag.at(*slot)->def) <= 0) return result("invalid");
            sold.push_back(*slot);
        }
        if (sold.empty()) return result("not_found");
        for (const int slot : sold) {
            const BackpackItem* item = bag.at(slot);
            earned = saturating_add(
                earned, saturating_mul(listed_price(*npc, "buys", item->def), std::max<std::int64_t>(1, item->count)));
            (void)bag.take(slot);
            touched.push_back(slot);
        }
        set_gold(self, saturating_add(gold, earned));
        note(std::string(all ? "npc_sold_all" : "npc_sold") + " gold=" + std::to_string(earned));
    }
    save_backpack(self);
    Messages answer = result("");
    answer.emplace_back("inventory_update", inventory_update(self, touched, true));
    return with_weight(self, std::move(answer));
}

}  // namespace lw
