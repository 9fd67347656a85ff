#pragma once
// The status line of a screen before the game: one plain label (outside text
// such as server messages is shown exactly as it stands, never as markup) and
// the state it was shown in. A small stand-in until the footer with its colours,
// sounds and fade takes its place.

#include <string>

#include "engine/ui/Label.h"

namespace game {

// The four looks of the line.
enum class StatusState { INFO, SUCCESS, WARNING, ERROR };

class StatusLine : public engine::Label {
public:
    StatusLine() : engine::Label("StatusLabel") {}

    void show(std::string message, StatusState state) {
        _state = state;
        set_text(std::move(message));
    }
    void clear() { show({}, StatusState::INFO); }
    [[nodiscard]] StatusState state() const { return _state; }

private:
    StatusState _state = StatusState::INFO;
};

}  // namespace game
