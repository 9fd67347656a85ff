/*
 * Turns successive snapshots of the world into a list of actions by remembering when a condition
 * was first seen and comparing that time with the current one. The caller runs tick repeatedly on
 * one clock. The invitation, the open trade and the nearby players are handled in that order, and
 * an invite goes out only when the earlier steps produced nothing. Ids kept in the maps also stand
 * in _order, whose length bounds them.
 */
#include "server/game/companion_trader.h"

#include <algorithm>

namespace lw {

std::vector<CompanionTrader::Action> CompanionTrader::tick(const Facts& facts, std::int64_t now_ms) {
    std::vector<Action> actions;
    // An invitation is answered once it has waited long enough; a new one waits afresh.
    if (!facts.invited_by) {
        _invite_from = 0;
    } else if (*facts.invited_by != _invite_from) {
        _invite_from = *facts.invited_by;
        _invite_seen_ms = now_ms;
    } else if (now_ms - _invite_seen_ms >= ACCEPT_MS) {
        actions.push_back({Act::accept, _invite_from});
        _invite_from = 0;
    }

    if (!facts.partner) {
        _partner = 0;
    } else if (*facts.partner != _partner) {
        _partner = *facts.partner;
        remember(_partner);
        // Counts this trade first, then tests it: trades 1 and 2 give false, trade 3 gives true.
        _swap_due = ++_trades[_partner] % SWAP_EVERY == 0;
        _confirm_seen_ms = -1;
        actions.push_back({Act::offer, _partner});
    } else if (!facts.partner_confirmed || facts.own_confirmed) {
        _confirm_seen_ms = -1;
    } else if (_confirm_seen_ms < 0) {
        _confirm_seen_ms = now_ms;
    } else if (now_ms - _confirm_seen_ms >= CONFIRM_MS) {
        actions.push_back({_swap_due ? Act::swap : Act::confirm, _partner});
        _swap_due = false;
        _confirm_seen_ms = -1;
    }

    // Standing beside it: invited once, while it is free to trade.
    std::erase_if(_beside_since, [&](const auto& entry) {
        return std::find(facts.beside.begin(), facts.beside.end(), entry.first) == facts.beside.end();
    });
    for (const std::int64_t player : facts.beside) {
        if (_invited.contains(player)) continue;
        const auto [it, fresh] = _beside_since.try_emplace(player, now_ms);
        if (fresh) remember(player);
        // The wait runs on while it is busy, so a player first seen at 5000 is invited at the
        // first free tick from 8000.
        const bool free = !facts.partner && !facts.invited_by && actions.empty();
        if (free && now_ms - it->second >= INVITE_AFTER_MS) {
            actions.push_back({Act::invite, player});
            _invited.insert(player);
            _beside_since.erase(it);
        }
    }
    return actions;
}

void CompanionTrader::forget(std::int64_t player) {
    _trades.erase(player);
    _invited.erase(player);
    _beside_since.erase(player);
    std::erase(_order, player);
}

// The newcomer goes to the back, so eviction drops others and the iterator held in tick stays
// valid.
void CompanionTrader::remember(std::int64_t player) {
    if (std::find(_order.begin(), _order.end(), player) != _order.end()) return;
    _order.push_back(player);
    while (_order.size() > MAX_REMEMBERED) forget(_order.front());
}

}  // namespace lw
