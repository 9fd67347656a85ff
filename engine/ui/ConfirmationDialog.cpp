/*
 * Adds the cancel button to the _buttons container, which the AcceptDialog constructor must have
 * filled in first.
 */
#include "engine/ui/ConfirmationDialog.h"

namespace engine {

ConfirmationDialog::ConfirmationDialog(std::string name) : AcceptDialog(std::move(name)) {
    _cancel = _buttons->add_new<Button>("CancelButton", DEFAULT_CANCEL_TEXT);
    _cancel->set_custom_minimum_size({72, 0});
    _cancel->pressed.connect(this, [this] { _cancel_requested(); });
}

}  // namespace engine
