#pragma once
// The process-wide store of the depot the character has open: the character's
// tab and the account's tab, as the server's snapshots describe them while a
// depot session is open. Moving items in and out is done by requests whose
// effect comes back as a new snapshot.

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class WebSocketServiceNew;

class DepotState : public engine::Node {
public:
    using Value = engine::Value;
    using Tab = std::map<int, Value>;

    static constexpr int TAB_CHARACTER = 0;
    static constexpr int TAB_ACCOUNT = 1;
    static constexpr int TABS = 2;
    static constexpr int COLS = 10;
    static constexpr int SLOTS = 100;

    DepotState();

    [[nodiscard]] static DepotState* get();

    // Installs the store's entries in the game socket's dispatch, and closes the
    // depot quietly when a character spawns or the connection is lost.
    void connect_to_socket(WebSocketServiceNew* socket);

    void apply_snapshot(const Value& data);
    // Closes an open depot and emits `depot_closed`.
    void close(const std::string& reason = "");
    // Closes without a signal: the session ended (logout, a spawn, a lost
    // connection), so no window is shown and no stale depot is read.
    void reset_session();

    [[nodiscard]] const Value& get_item(int tab, int slot) const;  // empty dictionary when none
    [[nodiscard]] int last_used_slot(int tab) const;

    // A `WireItem` as the depot holds it: a timed item keeps its charge and is held unlit.
    [[nodiscard]] static Value take_in_item(const Value& wire);

    // Readable by the depot window and the tooltip; only the store writes them.
    std::map<int, Tab> tabs;
    int cols = COLS;
    int slots = SLOTS;
    bool is_open = false;
    std::int64_t overflow = 0;

    engine::Signal<> depot_changed;
    engine::Signal<const std::string&> depot_error;
    engine::Signal<> depot_opened;
    engine::Signal<const std::string&> depot_closed;

    void _ready() override;
};

}  // namespace game
