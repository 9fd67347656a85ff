#include "src/menu/updater.h"

#include "src/core/global.h"
#include "src/ui/components/pregame_footer.h"

namespace game {

Updater::Updater() : engine::Control("Updater") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    _footer = add_new<PregameFooter>();
}

void Updater::_ready() {
    if (const Global* global = Global::get(); global && !global->pending_login_message.empty())
        _footer->show_status(global->pending_login_message, PregameFooter::state_color(StatusState::ERROR));
}

}  // namespace game
