/*
 * Runs at most one of two callbacks for a key event; PregameLook::form_key makes the choice and
 * marks the event handled when one applies.
 */
#include "src/menu/pregame_form.h"

#include "src/menu/pregame_look.h"

namespace game {

void PregameForm::route_keys(engine::InputEvent& event, const std::function<void()>& submit,
                             const std::function<void()>& leave) {
    switch (PregameLook::form_key(event)) {
        case PregameLook::FormKey::SUBMIT: submit(); break;
        case PregameLook::FormKey::LEAVE: leave(); break;
        case PregameLook::FormKey::NONE: break;
    }
}

}  // namespace game
