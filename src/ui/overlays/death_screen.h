#pragma once
// A stand-in for the death screen until it lands: hidden until the own character
// dies, then it counts down the seconds to the automatic respawn, reporting each
// whole second, and reports the option chosen.

#include "engine/ui/Control.h"
#include "src/systems/death_screen_view.h"

namespace game {

class DeathScreen : public engine::Control, public DeathScreenView {
public:
    DeathScreen();

    void show_death(int respawn_in_seconds) override;
    void hide_death() override { hide(); }
    [[nodiscard]] bool is_death_shown() const override { return is_visible(); }
    // The player picks an option ("town", ...): the countdown ends with 0.
    void choose(const std::string& option);

    void _process(double delta) override;

    int shown_seconds = -1;  // the last whole second reported

private:
    double _left = -1.0;
};

}  // namespace game
