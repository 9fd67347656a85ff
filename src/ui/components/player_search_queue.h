#pragma once
// The name searches in flight, shared by every search field of the client. Replies
// carry no reference to their query but come back in the order the queries went
// out, so each reply belongs to the oldest query waiting; only that query's field
// is offered it. A queue that heard nothing for REPLY_WAIT_MSEC is forgotten (a
// dropped send never gets its reply and would shift every later one).

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Value.h"

namespace game {

class PlayerSearchField;

class PlayerSearchQueue : public engine::Node {
public:
    static constexpr const char* NODE_NAME = "PlayerSearchQueue";
    static constexpr std::int64_t REPLY_WAIT_MSEC = 3000;
    static constexpr std::size_t MAX_WAITING = 32;

    PlayerSearchQueue();

    // The tree's queue, made under its root on first use; null outside a tree.
    [[nodiscard]] static PlayerSearchQueue* of(engine::Node& any);

    // Records the query and sends it; false when the socket took nothing.
    bool send(PlayerSearchField* field, const std::string& query);
    void forget(const PlayerSearchField* field);
    [[nodiscard]] std::size_t waiting() const { return _waiting.size(); }

    void _ready() override;

private:
    struct Waiting {
        PlayerSearchField* field;
        std::string query;
    };
    void _on_reply(const engine::Value& players);
    void _expire();

    std::deque<Waiting> _waiting;
    std::int64_t _last_heard_msec = 0;
};

}  // namespace game
