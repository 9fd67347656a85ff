#pragma once
// A stand-in for the updater screen: it shows why the player was sent here
// (`Global.pending_login_message`) and waits. A forced visit never leads on to
// the login screen, so the two fields are left for the real updater to clear.

#include <string_view>

#include "engine/ui/Control.h"

namespace game {

class PregameFooter;

class Updater : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/menu/Updater";

    Updater();

    [[nodiscard]] PregameFooter* footer() const { return _footer; }

    void _ready() override;

private:
    PregameFooter* _footer = nullptr;
};

}  // namespace game
