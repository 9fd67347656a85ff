/*
 * Keeps the list of member buttons as ObjectRefs, which do not own them, and skips entries whose
 * button is gone. BaseButton joins and leaves through _add and _remove and does the releasing of
 * other members itself.
 */
#include "engine/ui/ButtonGroup.h"

#include <algorithm>

#include "engine/core/ObjectRef.h"

namespace engine {

BaseButton* ButtonGroup::get_pressed_button() const {
    for (const auto& ref : _buttons)
        if (BaseButton* b = ref.get(); b && b->is_toggle_mode() && b->is_pressed()) return b;
    return nullptr;
}

// Returns a fresh list, so callers can loop over it while handlers change the membership.
std::vector<BaseButton*> ButtonGroup::get_buttons() const {
    std::vector<BaseButton*> out;
    for (const auto& ref : _buttons)
        if (BaseButton* b = ref.get()) out.push_back(b);
    return out;
}

void ButtonGroup::_add(BaseButton* button) {
    std::erase_if(_buttons, [](const ObjectRef<BaseButton>& r) { return !r.get(); });
    _buttons.emplace_back(button);
}

void ButtonGroup::_remove(BaseButton* button) {
    // Dead entries go too.
    std::erase_if(_buttons, [button](const ObjectRef<BaseButton>& r) { return !r.get() || r.get() == button; });
}

}  // namespace engine
