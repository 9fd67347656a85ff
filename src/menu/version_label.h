#pragma once
// The client's version in a corner of the screens before the game; activating
// it (a left click, or Enter or Space while it has the focus) asks for the
// changelog. It is fully opaque under the pointer and dimmed otherwise.

#include <string>

#include "engine/core/Signal.h"
#include "engine/ui/Label.h"

namespace game {

class VersionLabel : public engine::Label {
public:
    static constexpr float IDLE_OPACITY = 0.78f;
    static constexpr const char* PREFIX = "Quelmark Alpha ";

    VersionLabel();
    void show_version(const std::string& version) { set_text(PREFIX + version); }

    engine::Signal<> changelog_requested;

    void _gui_input(engine::InputEvent& event) override;
};

}  // namespace game
