/*
 * Pairs replies with the fields that asked by order alone. send adds an entry once the socket took
 * the query, and _on_reply takes the oldest entry off and offers the reply to its field. forget
 * blanks the pointers of a field that leaves, which must happen before the field is destroyed.
 */
#include "src/ui/components/player_search_queue.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/player_search_field.h"

namespace game {

PlayerSearchQueue::PlayerSearchQueue() : engine::Node(NODE_NAME) {}

PlayerSearchQueue* PlayerSearchQueue::of(engine::Node& any) {
    engine::SceneTree* tree = any.get_tree();
    if (!tree || !tree->get_root()) return nullptr;
    engine::Node* root = tree->get_root();
    if (auto* found = dynamic_cast<PlayerSearchQueue*>(root->get_node(NODE_NAME))) return found;
    return root->add_new<PlayerSearchQueue>();
}

void PlayerSearchQueue::_ready() {
    // Nothing runs per frame; the age of the queue is checked when a query goes out or a reply
    // comes in.
    set_process(false);
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get())
        socket->player_search_results.connect(this, [this](const engine::Value& players) { _on_reply(players); });
}

void PlayerSearchQueue::_expire() {
    const auto now = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    if (!_waiting.empty() && now - _last_heard_msec >= REPLY_WAIT_MSEC) _waiting.clear();
}

bool PlayerSearchQueue::send(PlayerSearchField* field, const std::string& query) {
    _expire();
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (!socket || !socket->send_player_search(query)) return false;
    // The first query into an empty queue starts the wait anew. Otherwise, with the last reply 10
    // s ago, the next _expire would drop a query just sent.
    if (_waiting.empty()) _last_heard_msec = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    if (_waiting.size() >= MAX_WAITING) _waiting.pop_front();
    _waiting.push_back({field, query});
    return true;
}

void PlayerSearchQueue::forget(const PlayerSearchField* field) {
    // The entry stays so that later replies still pair with their queries.
    for (Waiting& entry : _waiting)
        if (entry.field == field) entry.field = nullptr;
}

void PlayerSearchQueue::_on_reply(const engine::Value& players) {
    // Has to run before the time is renewed below, or the silence before this reply would go
    // unnoticed.
    _expire();
    _last_heard_msec = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    if (_waiting.empty()) return;
    // Copied and removed before the field is called, so the queue is already in order if the field
    // sends again from there.
    const Waiting head = _waiting.front();
    _waiting.pop_front();
    if (head.field) head.field->offer_reply(head.query, players);
}

}  // namespace game
