#pragma once
// Turns the player's wish to talk to an NPC into a greeting request and opens the
// NPC dialog only when the server greets back for that same NPC within
// GREETING_TIMEOUT_MSEC while the character is still in talk range; then passes
// the player's topic choices on as further requests. Too far away, the game log
// says to come closer. Closing the window or the cancel key forgets the greeting
// awaited. A child of the game scene's root, named "NPCDialogManager".

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"

namespace game {

class EntityManager;
class NPCDialogView;
class NPCEntity;

class NPCDialogManager : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "NPCDialogManager";
    static constexpr std::int64_t GREETING_TIMEOUT_MSEC = 5000;
    static constexpr std::string_view APPROACH_KEY = "NPC_DIALOG_APPROACH_CLOSER";

    NPCDialogManager();

    // The left click on an NPC (and the radial "talk_npc"): asks for its greeting.
    void open_npc_dialog(NPCEntity* npc);
    void _on_npc_talk_response(const engine::Value& data);
    void _on_topic_selected(const std::string& topic_id);
    void _on_dialog_closed();

    [[nodiscard]] NPCEntity* pending_npc() const;
    // The window, made on first need; null before.
    [[nodiscard]] NPCDialogView* npc_dialog() const;

    void _enter_tree() override;
    void _input(engine::InputEvent& event) override;

    engine::ObjectRef<EntityManager> entity_manager;
    engine::ObjectRef<engine::Node> ui_layer;

private:
    [[nodiscard]] bool in_range(const NPCEntity* npc) const;
    void approach_notice() const;
    NPCDialogView* make_dialog();
    void forget_wait();

    engine::ObjectRef<engine::Node> _npc_dialog;
    engine::ObjectRef<NPCEntity> _pending_npc_ref;
    std::int64_t _pending_since_msec = 0;
    bool _connected = false;
};

}  // namespace game
