#pragma once
// --layout-dump FILE, a developer's option: where the controls a player clicks on the road into
// the world are, in window pixels, written whenever that changes. A window test reads it and clicks
// where the client says, not at positions guessed from one screen size. One line per fact:
//   scene <name of the current scene>
//   cover <1 while the entry cover lies over the game being built, else 0>
//   control <name> <x> <y> <width> <height> [disabled]
// Controls: the login form's Login, Password and LoginButton, character select's
// SelectPlayerButton, and its cards as card1, card2, ... (visible ones only).

#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/core/Node.h"

namespace client {

class LayoutDump : public engine::Node {
public:
    // Walking the tree every frame would cost the game for nothing; a click waits longer than this.
    static constexpr int FRAMES_BETWEEN_LOOKS = 6;
    static constexpr std::size_t MAX_CARDS = 8;

    explicit LayoutDump(std::filesystem::path file);
    void _ready() override;
    void _process(double delta) override;

    // The text as it would be written now.
    [[nodiscard]] std::string describe() const;

private:
    std::filesystem::path _file;
    std::string _written;
    int _frames_to_next_look = 0;
    bool _write_failed = false;
};

}  // namespace client
