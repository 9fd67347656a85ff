#pragma once
// A node that has something to finish when the player closes the window
// (connections to end, state to write); the window frame tells every such
// node in the tree before the client quits.

namespace game {

class WindowCloseHandler {
public:
    virtual ~WindowCloseHandler() = default;
    virtual void _on_window_close_request() = 0;
};

}  // namespace game
