#include "src/ui/hud/split_stack_dialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/Input.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/VBoxContainer.h"

namespace game {

SplitStackDialog::SplitStackDialog() : engine::ConfirmationDialog(NODE_NAME) {
    _amount = get_content()->add_new<engine::SpinBox>("Amount");
    _amount->set_min(1);
    _amount->set_step(1);
    _amount->set_rounded(true);
    confirmed.connect(this, [this] { _on_confirmed(); });
    canceled.connect(this, [this] { _on_confirm = nullptr; });
    hide();
}

void SplitStackDialog::open(std::int64_t max_count, std::function<void(std::int64_t)> on_confirm,
                            const std::string& title_key, const std::string& ok_key) {
    if (max_count < 2) return;
    _max_count = max_count;
    _on_confirm = std::move(on_confirm);  // a second open replaces the first one's confirmation
    set_title(engine::tr(title_key));
    set_ok_button_text(engine::tr(ok_key));
    set_cancel_button_text(engine::tr("CANCEL_BUTTON"));  // in the language of this opening, as the other texts
    _amount->set_max(static_cast<double>(max_count));
    _amount->set_value(static_cast<double>(max_count));
    const engine::Vector2 at = engine::Input::get().get_mouse_position();
    popup(engine::Rect2{at, get_combined_minimum_size()});
}

void SplitStackDialog::confirm_with(std::int64_t quantity) {
    _amount->set_value(static_cast<double>(quantity));
    _on_confirmed();
    hide();
}

void SplitStackDialog::_on_confirmed() {
    std::function<void(std::int64_t)> done = std::move(_on_confirm);
    _on_confirm = nullptr;
    if (!done || _max_count < 1) return;
    const auto chosen = static_cast<std::int64_t>(std::llround(_amount->get_value()));
    done(std::clamp<std::int64_t>(chosen, 1, _max_count));
}

}  // namespace game
