#pragma once
// What the NPC talk manager needs of the NPC dialog window (scene
// scenes/ui/NPCDialog): opening it for an NPC, giving it the server's answers,
// the NPC it shows, whether it is shown, and its two signals.

#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class NPCEntity;

class NPCDialogView {
public:
    static constexpr std::string_view SCENE = "scenes/ui/NPCDialog";

    virtual void open_for(NPCEntity* npc) = 0;
    // An answer for an NPC other than the one shown is dropped.
    virtual void apply_talk_response(const engine::Value& data) = 0;
    [[nodiscard]] virtual NPCEntity* current_npc() const = 0;
    [[nodiscard]] virtual bool is_dialog_shown() const = 0;

    engine::Signal<const std::string&> topic_selected;
    engine::Signal<> dialog_closed;

protected:
    ~NPCDialogView() = default;
};

}  // namespace game
