#pragma once
// The death screen (scene scenes/ui/DeathScreen), made once per game scene by
// the map follower: a dead label and a small window with "respawn in town" and
// "wait". The server's respawn countdown runs meanwhile (60 s when it gives
// none); its whole seconds go out every frame for the name line, and at 0 the
// screen asks for the town respawn by itself. Waiting hides the screen while the
// count goes on; a character raised meanwhile calls it all off (cancel_death).

#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "src/systems/death_screen_view.h"

namespace game {

class DeathScreen : public engine::Control, public DeathScreenView {
public:
    static constexpr double DEFAULT_RESPAWN_WAIT = 60.0;
    static constexpr float DEAD_LABEL_Y = 100.0f;
    static constexpr const char* TOWN = "town";

    DeathScreen();

    // Shows the screen with the server's countdown; below 0 the full default wait.
    // Ignored while the screen is shown and not yet answered.
    void show_death(int seconds_left = -1) override;
    void cancel_death() override;
    [[nodiscard]] bool is_death_shown() const override { return is_visible(); }

    // The town button, or the end of the countdown.
    void request_respawn(const std::string& option);
    // The wait button: the screen hides, the countdown goes on unseen.
    void wait_for_respawn();
    [[nodiscard]] engine::Button* town_button() const { return _town.get(); }
    [[nodiscard]] engine::Button* wait_button() const { return _wait.get(); }

    void _ready() override;
    void _process(double delta) override;
    void _on_language_changed();

    double respawn_timer = 0.0;
    bool timer_active = false;
    bool is_animating = false;
    int shown_seconds = -1;  // the last whole second reported

private:
    void _write_wait_text(int seconds);

    engine::ObjectRef<engine::Control> _window;
    engine::ObjectRef<engine::Label> _dead_label;
    engine::ObjectRef<engine::Button> _town;
    engine::ObjectRef<engine::Button> _wait;
};

}  // namespace game
