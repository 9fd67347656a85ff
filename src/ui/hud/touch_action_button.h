#pragma once
// A held button of the touch layer (sprint, sneak, sit, jump): one finger at a time presses its
// input action by feeding an action event into the tree's input stream, so the action is held
// from the press to the release and every handler of the action sees both. It never takes focus,
// ignores the pointer and lets go when it hides or leaves the tree.

#include <string>

#include "engine/ui/Button.h"

namespace game {

class TouchActionButton : public engine::Button {
public:
    TouchActionButton(std::string name, std::string action);

    [[nodiscard]] const std::string& action() const { return _action; }
    [[nodiscard]] int touch_index() const { return _touch; }

    // Sends the release when a finger holds it.
    void release();

protected:
    void _input(engine::InputEvent& event) override;
    void _gui_input(engine::InputEvent& event) override;
    void _exit_tree() override;

private:
    void _send(bool pressed);

    std::string _action;
    int _touch = -1;
};

}  // namespace game
