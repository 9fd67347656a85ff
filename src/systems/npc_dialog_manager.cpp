/*
 * Handles a conversation as requests to the server and answers that arrive later. The NPC waited
 * for and the time of asking form the shared state: open_npc_dialog sets them, and a response is
 * read as a greeting while either is set, or else as an answer for the window already open. Range
 * is tested before each request and again when a greeting arrives, because the player may have
 * walked away in between. The window is built at the first accepted greeting and reused while it
 * exists.
 */
#include "src/systems/npc_dialog_manager.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/entities/npc_interaction.h"
#include "src/entities/hud_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/systems/entity_manager.h"
#include "src/systems/npc_dialog_view.h"

namespace game {

namespace val = engine::val;

namespace {

std::int64_t now_msec() { return static_cast<std::int64_t>(engine::Clock::ticks_msec()); }

// A node queued for deletion counts as gone even though its pointer is still valid.
bool gone(const NPCEntity* npc) { return !npc || npc->is_queued_for_deletion(); }

}  // namespace

NPCDialogManager::NPCDialogManager() : engine::Node(std::string(NODE_NAME)) { set_process_input(true); }

void NPCDialogManager::_enter_tree() {
    // Entering the tree again must not connect twice, or each response would be handled twice. If
    // the service was not found, the flag stays false and the next entry tries again.
    if (_connected) return;
    if (auto* ws = dynamic_cast<WebSocketServiceNew*>(get_node("/root/WebSocketServiceNew"))) {
        ws->npc_talk_response.connect(this, &NPCDialogManager::_on_npc_talk_response);
        _connected = true;
    }
}

NPCEntity* NPCDialogManager::pending_npc() const { return _pending_npc_ref.get(); }

NPCDialogView* NPCDialogManager::npc_dialog() const { return dynamic_cast<NPCDialogView*>(_npc_dialog.get()); }

// Without a local player the answer is false, so callers treat that case as being too far away.
bool NPCDialogManager::in_range(const NPCEntity* npc) const {
    const EntityManager* registry = entity_manager.get();
    const LocalPlayer* player = registry ? registry->local_player() : nullptr;
    return player && NpcInteraction::is_in_range(npc, player);
}

void NPCDialogManager::approach_notice() const {
    engine::Node* layer = ui_layer.get();
    if (auto* hud = dynamic_cast<HudLinks*>(layer ? layer->get_node("HUD") : nullptr))
        hud->add_game_log_line(engine::tr(APPROACH_KEY), "warning");
}

// Both fields must be cleared together, since either one alone still counts as waiting.
void NPCDialogManager::forget_wait() {
    _pending_npc_ref = nullptr;
    _pending_since_msec = 0;
}

void NPCDialogManager::open_npc_dialog(NPCEntity* npc) {
    // A new click ends the earlier wait first, even if this NPC turns out to be gone or too far
    // away.
    forget_wait();
    if (gone(npc)) return;
    if (!in_range(npc)) {
        approach_notice();
        return;
    }
    _pending_npc_ref = npc;
    _pending_since_msec = now_msec();
    // Not connected: nothing goes out, no answer comes, the window stays closed.
    if (auto* ws = dynamic_cast<WebSocketServiceNew*>(get_node("/root/WebSocketServiceNew")))
        ws->send_npc_talk(npc->npc_external_id, "");
}

void NPCDialogManager::_on_npc_talk_response(const engine::Value& data) {
    if (val::get_int(data, "npc_id") == 0 || val::get_string(data, "text_key").empty()) return;
    // The time is tested as well as the reference: if the NPC was freed meanwhile, its reference
    // is null but the time is still set. The response then ends the wait instead of reaching a
    // window open for someone else.
    const bool awaiting = _pending_since_msec != 0 || _pending_npc_ref.get();
    if (awaiting) {
        NPCEntity* npc = _pending_npc_ref.get();
        // An answer after exactly 5000 ms is still accepted; one after 5001 ms is dropped.
        if (gone(npc) || now_msec() - _pending_since_msec > GREETING_TIMEOUT_MSEC) {
            forget_wait();
            return;
        }
        if (val::get_int(data, "npc_id") != npc->npc_external_id) return;  // another NPC's: still waiting
        // The wait ends before the range test, so one greeting is used up whether or not the
        // window opens.
        forget_wait();
        if (!in_range(npc)) {
            approach_notice();
            return;
        }
        NPCDialogView* dialog = make_dialog();
        if (!dialog) return;
        dialog->open_for(npc);
        dialog->apply_talk_response(data);
        return;
    }
    NPCDialogView* dialog = npc_dialog();
    if (dialog && dialog->is_dialog_shown() && !gone(dialog->current_npc())) dialog->apply_talk_response(data);
}

// No wait is recorded for a topic, so its answer goes straight to the window on show.
void NPCDialogManager::_on_topic_selected(const std::string& topic_id) {
    NPCDialogView* dialog = npc_dialog();
    NPCEntity* npc = dialog ? dialog->current_npc() : nullptr;
    if (gone(npc)) return;
    if (!in_range(npc)) {
        approach_notice();
        return;
    }
    if (auto* ws = dynamic_cast<WebSocketServiceNew*>(get_node("/root/WebSocketServiceNew")))
        ws->send_npc_talk(npc->npc_external_id, topic_id);
}

void NPCDialogManager::_on_dialog_closed() { forget_wait(); }

void NPCDialogManager::_input(engine::InputEvent& event) {
    // The key stays unhandled: other handlers (the window, menus) still see it.
    if (engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) forget_wait();
}

NPCDialogView* NPCDialogManager::make_dialog() {
    if (NPCDialogView* made = npc_dialog()) return made;
    engine::Node* layer = ui_layer.get();
    engine::SceneTree* tree = get_tree();
    if (!layer || !tree) return nullptr;
    std::unique_ptr<engine::Node> node = tree->instantiate(NPCDialogView::SCENE);
    // The typed pointer is taken before the node moves to the layer and stays valid afterwards, as
    // only ownership changes. If the scene is of another type, the node is destroyed on return.
    auto* view = dynamic_cast<NPCDialogView*>(node.get());
    if (!view) return nullptr;
    engine::Node* added = layer->add_child(std::move(node));
    _npc_dialog = added;
    view->topic_selected.connect(this, &NPCDialogManager::_on_topic_selected);
    view->dialog_closed.connect(this, &NPCDialogManager::_on_dialog_closed);
    return view;
}

}  // namespace game
