/*
 * Plays the chat service for tests: it decides who may open a socket, then passes frames between
 * the sessions and the shared chat rooms. A client may first trade its bearer token for a ticket,
 * then the handshake is admitted, the session joins the rooms, and each JSON object it sends is
 * logged and handled there. The mutex covers the rooms, tickets, tokens and logs. Handlers work
 * out their frames under it and send them after letting it go, so no socket call runs with the
 * lock held.
 */
#include "tests/support/chat/stand_in_chat_server.h"

#include <algorithm>
#include <charconv>

namespace testchat {

using engine::Value;

namespace {

// The whole text has to be a number: "12" gives 12, while "", "12x" and an overflowing value give
// 0. A minus sign is read, so "-5" gives -5 and callers must test for above 0.
std::int64_t parse_id(const std::string& text) {
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc() && end == text.data() + text.size() ? id : 0;
}

// A missing key and a value that is not a string both read as empty text.
std::string text_of(const Value& frame, const char* key) {
    const auto it = frame.find(key);
    return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
}

constexpr std::int64_t EPOCH_MS = 1700000000000;

}  // namespace

StandInChatServer::StandInChatServer() : StandInChatServer(Options{}) {}

static lw::ChatRooms::Options lenient_rooms() {
    lw::ChatRooms::Options rooms;
    rooms.strict = false;  // tests send what they like; every session hears every message
    // Times come from the message id instead of a clock, so runs repeat exactly: id 5 gives
    // 1700000000005.
    rooms.timestamp = [](std::int64_t id) { return EPOCH_MS + id; };
    return rooms;
}

StandInChatServer::StandInChatServer(Options options) : _options(std::move(options)), _rooms(lenient_rooms()) {
    testnet::WsEndpoint endpoint;
    endpoint.admit = [this](const testnet::HttpExchange& request) { return admit(request); };
    endpoint.on_open = [this](const testnet::WsSessionPtr& session) { on_open(session); };
    endpoint.on_message = [this](const testnet::WsSessionPtr& session, const std::string& data, bool) {
        on_message(session, data);
    };
    endpoint.on_close = [this](const testnet::WsSessionPtr& session, int, const std::string&) { on_close(session); };
    _server.websocket("/ws", endpoint);
    // Read once, here: the ticket route exists from construction or not at all.
    if (_options.tickets)
        _server.route("POST", "/ws-ticket", [this](const testnet::HttpExchange& request) { return ticket_request(request); });
}

// With an empty set any token passes except the empty string, so a request without a token is
// still refused.
bool StandInChatServer::known_token(const std::string& token) const {
    return _options.tokens.empty() ? !token.empty() : _options.tokens.contains(token);
}

testnet::HttpReply StandInChatServer::ticket_request(const testnet::HttpExchange& request) {
    const std::string authorization = request.header("Authorization");
    const std::string prefix = "Bearer ";
    // rfind with position 0 matches only at the start: "Bearer abc" gives "abc", and a header of
    // another form gives an empty token.
    const std::string token = authorization.rfind(prefix, 0) == 0 ? authorization.substr(prefix.size()) : std::string();
    std::lock_guard lock(_mutex);
    if (!known_token(token)) {
        ++_tickets_refused;
        return testnet::HttpReply::json(401, R"({"error":"unauthorized"})");
    }
    // The counter goes up first, so the first ticket is "ticket-1" and the number matches
    // tickets_issued().
    const std::string ticket = "ticket-" + std::to_string(++_tickets_issued);
    _unspent_tickets.insert(ticket);
    return testnet::HttpReply::json(200, Value{{"ticket", ticket}}.dump());
}

std::size_t StandInChatServer::tickets_issued() const {
    std::lock_guard lock(_mutex);
    return _tickets_issued;
}

std::size_t StandInChatServer::tickets_refused() const {
    std::lock_guard lock(_mutex);
    return _tickets_refused;
}

void StandInChatServer::send_to(const testnet::WsSessionPtr& session, const Value& frame) {
    session->send_text(frame.dump());
}

bool StandInChatServer::admit(const testnet::HttpExchange& request) {
    std::lock_guard lock(_mutex);
    // Logged before the verdict, so refused handshakes show up in handshakes() too.
    _handshakes.push_back(request);
    // When a ticket is given it alone decides, and a good token beside it is not looked at.
    // Erasing it is both the test and the spending.
    const std::string ticket = request.query_param("ticket");
    // A ticket opens once; the token form stays for peers that connect with it directly.
    const bool known = !ticket.empty() ? _unspent_tickets.erase(ticket) == 1 : known_token(request.query_param("token"));
    // The ticket is already spent here, so a handshake refused for its player id or name uses it
    // up as well.
    return !_refusing && known &&
           parse_id(request.query_param("player_id")) > 0 && !request.query_param("player_name").empty();
}

// Frames go out in the order the rooms gave them; one whose target has closed meanwhile is
// dropped. Call it without the mutex.
void StandInChatServer::send_frames(const lw::ChatRooms::Frames& frames) {
    const auto sessions = _server.websocket_sessions();
    for (const auto& [target, frame] : frames)
        for (const auto& session : sessions)
            if (session->id() == target) send_to(session, frame);
}

void StandInChatServer::on_open(const testnet::WsSessionPtr& session) {
    lw::ChatRooms::Member member;
    member.player_id = parse_id(session->query_param("player_id"));
    member.name = session->query_param("player_name");
    member.channels = lw::ChatRooms::rooms_for(session->query_param("channel_id"));
    std::vector<std::uint64_t> replaced;
    lw::ChatRooms::Frames frames;
    Value ready;
    {
        std::lock_guard lock(_mutex);
        // Joining comes before the ready frame, which is built for a session the rooms already
        // know. It also fills in the older sessions of this player.
        frames = _rooms.join(session->id(), std::move(member), &replaced);
        ready = _rooms.ready_frame(session->id());
    }
    // This player connected elsewhere: the older connections end.
    send_frames(frames);
    for (const auto& other : _server.websocket_sessions())
        if (std::find(replaced.begin(), replaced.end(), other->id()) != replaced.end()) other->close(4000, "replaced");
    // These options are read without the lock because only the tokens change after construction.
    for (const Value& frame : _options.before_ready) send_to(session, frame);
    if (_options.auto_ready) send_to(session, ready);
}

void StandInChatServer::on_close(const testnet::WsSessionPtr& session) {
    std::lock_guard lock(_mutex);
    _rooms.leave(session->id());
}

void StandInChatServer::on_message(const testnet::WsSessionPtr& session, const std::string& data) {
    // Exceptions are off, so broken JSON gives a value that is not an object. It is dropped on the
    // next line and does not appear in received().
    Value frame = Value::parse(data, nullptr, false);
    if (!frame.is_object()) return;
    lw::ChatRooms::Frames out;
    {
        std::lock_guard lock(_mutex);
        // The log gets its own copy, so the added "_from" does not reach the rooms. A session the
        // rooms don't know is logged as 0.
        Value logged = frame;
        const lw::ChatRooms::Member* sender = _rooms.member(session->id());
        logged["_from"] = sender ? sender->player_id : 0;
        _received.push_back(std::move(logged));
        out = _rooms.handle(session->id(), frame);
    }
    send_frames(out);
}

// Only later handshakes are affected; open sessions stay open.
void StandInChatServer::set_refusing(bool refusing) {
    std::lock_guard lock(_mutex);
    _refusing = refusing;
}

// Tickets already handed out keep working, since admit() does not look at the tokens when a ticket
// is given.
void StandInChatServer::set_tokens(std::set<std::string> tokens) {
    std::lock_guard lock(_mutex);
    _options.tokens = std::move(tokens);
}

bool StandInChatServer::send(const Value& frame) { return send_raw(frame.dump()); }

// The text goes out as it is, so a test can send malformed JSON as well.
bool StandInChatServer::send_raw(const std::string& text) {
    auto sessions = _server.websocket_sessions();
    if (sessions.empty()) return false;
    sessions.back()->send_text(text);
    return true;
}

bool StandInChatServer::send_ready() {
    auto sessions = _server.websocket_sessions();
    if (sessions.empty()) return false;
    Value ready;
    {
        std::lock_guard lock(_mutex);
        // Only building the frame needs the lock; sending waits until it is released.
        ready = _rooms.ready_frame(sessions.back()->id());
    }
    send_to(sessions.back(), ready);
    return true;
}

void StandInChatServer::close_all(int code) {
    for (const auto& session : _server.websocket_sessions()) session->close(code);
}

void StandInChatServer::drop_all() {
    for (const auto& session : _server.websocket_sessions()) session->drop();
}

std::vector<Value> StandInChatServer::received() const {
    std::lock_guard lock(_mutex);
    return _received;
}

// Frames with no "type", or one that is not a string, are counted under the empty string.
std::size_t StandInChatServer::count(const std::string& type) const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(std::count_if(_received.begin(), _received.end(),
                                                  [&](const Value& f) { return text_of(f, "type") == type; }));
}

std::vector<testnet::HttpExchange> StandInChatServer::handshakes() const {
    std::lock_guard lock(_mutex);
    return _handshakes;
}

}  // namespace testchat
