#include "src/menu/updater.h"

#include "engine/ui/VBoxContainer.h"
#include "src/menu/status_line.h"
#include "src/singletons/global.h"

namespace game {

Updater::Updater() : engine::Control("Updater") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    auto* stack = add_new<engine::VBoxContainer>("MainStack");
    _status = stack->add_new<StatusLine>();
}

void Updater::_ready() {
    if (const Global* global = Global::get(); global && !global->pending_login_message.empty())
        _status->show(global->pending_login_message, StatusState::ERROR);
}

}  // namespace game
