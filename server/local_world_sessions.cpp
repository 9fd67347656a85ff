// Where a session of the local world ends: a character leaving the world, and an account
// logging out, which ends its tickets and closes its game and chat sockets at once (a
// ticket fetched before the logout opens nothing after it). The chat's own one-time
// tickets live here too.

#include "server/local_world.h"
#include "server/wire/server_wire.h"

namespace lw {

using engine::Value;
using lwnet::HttpExchange;
using lwnet::HttpReply;

namespace {

constexpr std::int64_t CHAT_TICKET_LIFETIME_MS = 30'000;
constexpr std::size_t MAX_CHAT_TICKETS = 1024;

}  // namespace

LocalWorld::Saves LocalWorld::leave_world(GameSession& session) {
    if (!session.in_world) return {};
    const std::int64_t character = session.selected;
    Saves saves = leaving(character);  // its stall and trade end, what it had not stored comes back
    session.in_world = false;
    events_left(character);  // an event it started ends with it
    party_member_gone(character);
    social_left(session.account_id);
    return saves;
}

void LocalWorld::end_account_sessions(std::int64_t account_id) {
    std::vector<lwnet::WsSessionPtr> sockets;
    Saves saves;
    {
        std::lock_guard lock(_mutex);
        const auto of_account = [account_id](const auto& entry) { return entry.second.first == account_id; };
        std::erase_if(_tickets, of_account);
        std::erase_if(_admitted, of_account);
        std::erase_if(_chat_tickets, [account_id](const auto& entry) { return entry.second.account_id == account_id; });
        for (auto it = _game.begin(); it != _game.end();) {
            if (it->second.account_id != account_id) {
                ++it;
                continue;
            }
            Saves left = leave_world(it->second);
            saves.progress.insert(saves.progress.end(), left.progress.begin(), left.progress.end());
            saves.positions.insert(saves.positions.end(), left.positions.begin(), left.positions.end());
            if (it->second.socket) sockets.push_back(it->second.socket);
            it = _game.erase(it);  // nothing more it sends is read
        }
        for (auto it = _chat.begin(); it != _chat.end();) {
            if (it->second.account_id != account_id) {
                ++it;
                continue;
            }
            _rooms.leave(it->first);
            sockets.push_back(it->second.socket);
            it = _chat.erase(it);
        }
    }
    write_saves(saves);  // outside the world's lock
    for (const auto& socket : sockets) socket->close(1000, "signed out");
    if (!sockets.empty()) note("sessions_ended_at_logout account=" + std::to_string(account_id) +
                               " sockets=" + std::to_string(sockets.size()));
}

HttpReply LocalWorld::chat_ticket_request(const HttpExchange& ex) {
    std::int64_t account_id = 0;
    if (_credentials->check_bearer(ex.header("authorization"), &account_id) != Credentials::Check::LIVE)
        return HttpReply::json(401, Value({{"error", "unauthorized"}}).dump());
    const std::string ticket = Credentials::random_text(24);
    std::lock_guard lock(_mutex);
    const std::int64_t now = now_ms();
    std::erase_if(_chat_tickets, [now](const auto& t) { return t.second.expires_ms <= now; });
    if (_chat_tickets.size() >= MAX_CHAT_TICKETS) return HttpReply::json(503, Value({{"error", "busy"}}).dump());
    _chat_tickets[Credentials::digest(ticket)] = Ticket{account_id, now + CHAT_TICKET_LIFETIME_MS};
    return HttpReply::json(200, Value({{"ticket", ticket}}).dump());
}

std::int64_t LocalWorld::spend_chat_ticket(const std::string& ticket) {
    if (ticket.empty()) return 0;
    std::lock_guard lock(_mutex);
    const auto it = _chat_tickets.find(Credentials::digest(ticket));
    if (it == _chat_tickets.end()) return 0;
    const Ticket found = it->second;
    _chat_tickets.erase(it);  // one connection per ticket
    return found.expires_ms > now_ms() ? found.account_id : 0;
}

}  // namespace lw
