#include "src/ui/overlays/death_screen.h"

#include <cmath>

namespace game {

DeathScreen::DeathScreen() : engine::Control("DeathScreen") {
    hide();
    set_process(true);
}

void DeathScreen::show_death(int respawn_in_seconds) {
    _left = respawn_in_seconds;
    shown_seconds = -1;
    show();
}

void DeathScreen::choose(const std::string& option) {
    _left = -1.0;
    countdown_changed.emit(0);
    respawn_requested.emit(option);
}

void DeathScreen::_process(double delta) {
    if (!is_visible() || _left < 0.0) return;
    _left = std::max(0.0, _left - delta);
    const int seconds = static_cast<int>(std::ceil(_left));
    if (seconds == shown_seconds) return;
    shown_seconds = seconds;
    countdown_changed.emit(seconds);
}

}  // namespace game
