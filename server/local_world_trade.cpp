// Trades between players: an invitation to a character near by, its answer, then both
// offers shown to both sides after every change, and the exchange of items and gold in
// the backpacks once both confirmed what they saw. Both characters stand still while
// they trade; a cancel, a logout or walking apart (another floor, or more than
// Trades::MAX_DISTANCE cells) ends the trade. Refusals are `trade_result` with a
// reason code. The caller holds the world's lock.

#include <algorithm>
#include <iterator>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

using Message = std::pair<std::string, Value>;

std::vector<Message> refused(const std::string& reason) { return {{"trade_result", {{"ok", false}, {"reason", reason}}}}; }

}  // namespace

std::string LocalWorld::character_name(std::int64_t character_id) {
    const std::optional<CharacterRow> row = _db.character(character_id);
    return row ? row->name : std::string();
}

Value LocalWorld::trade_update_for(std::int64_t character_id) {
    const std::optional<std::int64_t> partner = _trades.partner_of(character_id);
    const Trades::Offer* mine = _trades.offer_of(character_id);
    const Trades::Offer* theirs = partner ? _trades.offer_of(*partner) : nullptr;
    if (!mine || !theirs) return Value::object();
    return {{"mine", Trades::offer_record(*mine, backpack_of(character_id))},
            {"theirs", Trades::offer_record(*theirs, backpack_of(*partner))},
            {"gold", gold_of(character_id)}};
}

void LocalWorld::push_trade_updates(std::int64_t character_id) {
    const std::optional<std::int64_t> partner = _trades.partner_of(character_id);
    if (!partner) return;
    for (const std::int64_t side : {character_id, *partner})
        if (GameSession* session = in_world_session(side)) send_game(*session, {{"trade_update", trade_update_for(side)}});
}

void LocalWorld::end_trade(std::int64_t character_id, const std::string& reason) {
    const std::optional<std::int64_t> partner = _trades.close(character_id);
    if (!partner) return;
    for (const std::int64_t side : {character_id, *partner}) {
        if (_sim) _sim->set_player_held(side, false);
        if (GameSession* session = in_world_session(side)) send_game(*session, {{"trade_closed", {{"reason", reason}}}});
    }
    note("trade_closed a=" + std::to_string(character_id) + " b=" + std::to_string(*partner) + " reason=" + reason);
}

void LocalWorld::check_trades() {
    if (!_sim) return;
    for (const auto& [a, b] : _trades.pairs()) {
        const std::optional<Cell> at_a = _sim->player_cell(a), at_b = _sim->player_cell(b);
        if (!at_a || !at_b) end_trade(a, "partner_left");
        else if (!Trades::within_reach(at_a->x, at_a->y, at_a->z, at_b->x, at_b->y, at_b->z)) end_trade(a, "too_far");
    }
}

std::string LocalWorld::trade_exchange(std::int64_t a, std::int64_t b) {
    Backpack& bag_a = backpack_of(a);
    Backpack& bag_b = backpack_of(b);
    // What left a backpack since it was offered is not exchanged unseen: the offers change instead.
    if (_trades.prune(a, bag_a) || _trades.prune(b, bag_b)) return "offer_changed";
    const Trades::Offer offer_a = *_trades.offer_of(a);
    const Trades::Offer offer_b = *_trades.offer_of(b);
    const std::int64_t gold_a = gold_of(a), gold_b = gold_of(b);
    if (offer_a.gold > gold_a || offer_b.gold > gold_b) return "no_gold";
    if (!Trades::fits(offer_a.items.size(), offer_b, bag_b) || !Trades::fits(offer_b.items.size(), offer_a, bag_a))
        return "backpack_full";

    std::vector<int> touched_a, touched_b;
    const auto take_all = [](const Trades::Offer& offer, Backpack& bag, std::vector<int>& touched) {
        std::vector<BackpackItem> taken;
        for (const auto& [slot, iid] : offer.items) {
            const int from = *bag.slot_of(iid);
            touched.push_back(from);
            taken.push_back(*bag.take(from));
        }
        return taken;
    };
    std::vector<BackpackItem> from_a = take_all(offer_a, bag_a, touched_a);
    std::vector<BackpackItem> from_b = take_all(offer_b, bag_b, touched_b);
    // Whole stacks change hands and keep their instance ids.
    const auto put_all = [](std::vector<BackpackItem>& items, Backpack& bag, std::vector<int>& touched) {
        for (BackpackItem& item : items) {
            const int to = *bag.first_free();
            (void)bag.put(to, std::move(item));
            touched.push_back(to);
        }
    };
    put_all(from_a, bag_b, touched_b);
    put_all(from_b, bag_a, touched_a);
    save_backpack(a);
    save_backpack(b);
    set_gold(a, gold_a - offer_a.gold + offer_b.gold);
    set_gold(b, gold_b - offer_b.gold + offer_a.gold);
    for (const auto& [side, touched] : {std::pair{a, touched_a}, std::pair{b, touched_b}}) {
        GameSession* session = in_world_session(side);
        if (!session) continue;
        send_game(*session, {{"inventory_update", inventory_update(side, touched, true)},
                             {"player_stats_update", {{"stats", {{"gold", gold_of(side)}}}}}});
    }
    note("trade_completed a=" + std::to_string(a) + " b=" + std::to_string(b));
    end_trade(a, "completed");
    return {};
}

void LocalWorld::open_trade_with(std::int64_t invited, std::int64_t inviter) {
    _sim->set_player_held(invited, true);
    _sim->set_player_held(inviter, true);
    for (const auto& [side, partner] : {std::pair{inviter, invited}, std::pair{invited, inviter}})
        if (GameSession* session = in_world_session(side))
            send_game(*session, {{"trade_opened", {{"partner_id", partner}, {"partner_name", character_name(partner)}}}});
    note("trade_opened a=" + std::to_string(inviter) + " b=" + std::to_string(invited));
}

std::string LocalWorld::confirm_trade(std::int64_t character_id) {
    bool both = false;
    if (std::string reason = _trades.confirm(character_id, both); !reason.empty()) return reason;
    if (!both) {
        push_trade_updates(character_id);
        return {};
    }
    const std::int64_t partner = *_trades.partner_of(character_id);
    const std::string failed = trade_exchange(character_id, partner);
    if (failed.empty()) return {};
    // Nothing moved: both see the offers again, unconfirmed, and why.
    _trades.withdraw(character_id);
    if (GameSession* other = in_world_session(partner)) send_game(*other, refused(failed));
    push_trade_updates(character_id);
    return failed;
}

std::optional<LocalWorld::Messages> LocalWorld::trade_answer(GameSession& session, const std::string& name,
                                                              const Value& data) {
    static constexpr const char* REQUESTS[] = {"trade_request",  "trade_respond", "trade_offer_item", "trade_remove_item",
                                               "trade_set_gold", "trade_confirm", "trade_cancel"};
    if (std::find(std::begin(REQUESTS), std::end(REQUESTS), name) == std::end(REQUESTS)) return std::nullopt;
    if (!session.in_world || !_sim) return refused("invalid");
    const std::int64_t self = session.selected;

    if (name == "trade_request") {
        const std::int64_t target = val::get_int(data, "target_id");
        // A companion has no socket: its script sees the invitation and answers it.
        GameSession* other = target == self ? nullptr : in_world_session(target);
        const std::optional<Cell> here = _sim->player_cell(self), there = _sim->player_cell(target);
        if ((!other && !is_companion(target)) || !here || !there) return refused("not_found");
        if (!Trades::within_reach(here->x, here->y, here->z, there->x, there->y, there->z)) return refused("too_far");
        if (_sim->has_open_shop(self) || _sim->has_open_shop(target)) return refused("busy");
        if (std::string reason = _trades.invite(self, target, now_ms()); !reason.empty()) return refused(reason);
        if (other) send_game(*other, {{"trade_invite", {{"from_id", self}, {"from_name", character_name(self)}}}});
        return Messages{};
    }
    if (name == "trade_respond") {
        const std::int64_t from = val::get_int(data, "from_id");
        const bool accept = val::get_bool(data, "accept");
        GameSession* inviter = in_world_session(from);
        const std::optional<Cell> here = _sim->player_cell(self), there = _sim->player_cell(from);
        if (accept && ((!inviter && !is_companion(from)) || !here || !there)) {
            (void)_trades.respond(self, from, false, now_ms());
            return refused("not_found");
        }
        if (accept && !Trades::within_reach(here->x, here->y, here->z, there->x, there->y, there->z)) {
            (void)_trades.respond(self, from, false, now_ms());
            return refused("too_far");
        }
        if (std::string reason = _trades.respond(self, from, accept, now_ms()); !reason.empty()) return refused(reason);
        if (!accept) {
            if (inviter) send_game(*inviter, refused("declined"));
            return Messages{};
        }
        open_trade_with(self, from);
        return Messages{};
    }
    if (name == "trade_cancel") {
        if (!_trades.partner_of(self)) return refused("not_trading");
        end_trade(self, "cancelled");
        return Messages{};
    }
    std::string reason;
    if (name == "trade_offer_item") {
        reason = _trades.offer_item(self, backpack_of(self), val::get_int(data, "iid"), val::get_int(data, "slot", -1));
    } else if (name == "trade_remove_item") {
        reason = _trades.remove_item(self, val::get_int(data, "slot", -1));
    } else if (name == "trade_set_gold") {
        reason = _trades.set_gold(self, val::get_int(data, "amount", -1), gold_of(self));
    } else {
        reason = confirm_trade(self);
        return reason.empty() ? Messages{} : refused(reason);
    }
    if (!reason.empty()) return refused(reason);
    push_trade_updates(self);
    return Messages{};
}

}  // namespace lw
