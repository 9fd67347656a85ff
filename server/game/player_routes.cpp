/*
 * Answers requests to list, create and delete the characters of one account. answer() first turns
 * away a caller without an account, then goes by the HTTP method; the character rules are asked
 * before the store changes anything, and the store's own result is still checked afterwards.
 * Nothing is kept here between calls.
 */
#include "server/game/player_routes.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace lw {

using engine::Value;
using lwnet::HttpExchange;
using lwnet::HttpReply;
namespace val = engine::val;

namespace {

HttpReply json_reply(int status, const Value& body) { return HttpReply::json(status, body.dump()); }

std::optional<std::int64_t> id_of(std::string_view text) {
    // At most 18 digits keeps std::stoll in range: 999999999999999999 is below the 64-bit limit of
    // about 9.22e18. Signs and blanks fail the digit test.
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stoll(std::string(text));
}

}  // namespace

void PlayerRoutes::mount(lwnet::LoopbackServer& server, const lwnet::HttpHandler& handler) {
    server.route("GET", "/players", handler);
    server.route("POST", "/players", handler);
    server.route("DELETE", "/players/*", handler);
}

HttpReply PlayerRoutes::answer(Store& store, const CharacterRules& rules, std::optional<std::int64_t> account_id,
                               const HttpExchange& exchange) {
    if (!account_id) return json_reply(401, {{"error", "unauthorized"}});
    if (exchange.method == "GET") return json_reply(200, store.list(*account_id));
    if (exchange.method == "DELETE") {
        // The path must begin with "/players/", as the DELETE route in mount() has it; substr
        // throws on a shorter one.
        const std::optional<std::int64_t> id = id_of(std::string_view(exchange.path).substr(std::string_view("/players/").size()));
        // A malformed id gets default marks, so the rules see a character that does not exist.
        // They must refuse that, because remove() below dereferences `id`.
        const Marks marks = id ? store.marks(*account_id, *id) : Marks{};
        if (auto refusal = CharacterRules::refuse_deletion(marks.exists, marks.guild_founder, marks.active))
            return json_reply(refusal->first, refusal->second);
        if (!store.remove(*account_id, *id)) return json_reply(404, {{"reason", "not_found"}});
        return HttpReply{204, {}, ""};
    }
    // Any method other than GET and DELETE is handled as a creation; mount() registers only POST
    // besides those two.
    bool ok = true;
    const Value request = val::parse(exchange.body, &ok);
    // A body that does not parse reaches the rules as a default Value, which they must refuse
    // before `request` goes to create().
    if (auto refusal = rules.refuse_creation(ok ? request : Value(), store.count(*account_id),
                                             [&store](const std::string& name) { return store.name_taken(name); }))
        return json_reply(refusal->first, refusal->second);
    const std::optional<Value> created = store.create(*account_id, request);
    if (!created) return json_reply(400, {{"reason", "name_taken"}});
    return json_reply(201, *created);
}

}  // namespace lw
