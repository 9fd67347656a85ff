#pragma once
// Toggle buttons of which at most one is pressed.

#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/ui/BaseButton.h"

namespace engine {

class ButtonGroup {
public:
    // Lets the pressed button be released again (leaving none pressed).
    void set_allow_unpress(bool allow) { _allow_unpress = allow; }
    [[nodiscard]] bool is_allow_unpress() const { return _allow_unpress; }
    [[nodiscard]] BaseButton* get_pressed_button() const;
    [[nodiscard]] std::vector<BaseButton*> get_buttons() const;
    Signal<BaseButton*> pressed;

    void _add(BaseButton* button);
    void _remove(BaseButton* button);

private:
    std::vector<ObjectRef<BaseButton>> _buttons;
    bool _allow_unpress = false;
};

}  // namespace engine
