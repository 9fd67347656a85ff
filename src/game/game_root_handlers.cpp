// The game scene root's answers to the services: invites open popups whose buttons
// answer the server, the tile piles of a world update go to the map, live chat
// lines show as bubbles over their senders, and the settings switch the debug grid
// and the world's shadows.

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "engine/ui/Control.h"
#include "src/effects/world_lighting.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/entities/remote_player.h"
#include "src/map/game_map.h"
#include "src/game/game_root.h"
#include "src/ui/invite_notification_links.h"
#include "src/services/chat_web_socket_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/stores/quest_state.h"
#include "src/systems/entity_manager.h"
#include "src/systems/network_router.h"
#include "src/world/debug_grid.h"

namespace game {

namespace val = engine::val;

namespace {

Log* log() { return Log::get(); }

WebSocketServiceNew* socket() { return WebSocketServiceNew::get(); }

}  // namespace

void GameRoot::_wire_handlers() {
    if (WebSocketServiceNew* ws = socket()) {
        ws->party_invite_received.connect(this, &GameRoot::_on_party_invite_received);
        ws->guild_invite_received.connect(this, &GameRoot::_on_guild_invite_received);
        ws->friend_request_received.connect(this, &GameRoot::_on_friend_request_received);
    }
    if (ChatWebSocketService* chat = ChatWebSocketService::get())
        chat->chat_message_received.connect(this, &GameRoot::_on_chat_message_received);
    if (const Global* global = Global::get()) {
        const Value grid = global->test_setting("show_grid");
        if (grid.is_boolean() && grid.get<bool>()) toggle_debug_grid(true);
    }
}

// --- invites ---

std::vector<engine::Node*> GameRoot::invite_popups() const {
    std::vector<engine::Node*> open;
    for (const auto& [key, popup] : _invites)
        if (engine::Node* node = popup.get(); node && !node->is_queued_for_deletion()) open.push_back(node);
    return open;
}

engine::Node* GameRoot::_open_invite(const std::string& kind, const std::string& sender) {
    std::erase_if(_invites, [](const auto& entry) {
        const engine::Node* node = entry.second.get();
        return !node || node->is_queued_for_deletion();
    });
    const std::string key = kind + "|" + sender;
    const bool open = std::any_of(_invites.begin(), _invites.end(), [&](const auto& e) { return e.first == key; });
    if (open || _invites.size() >= MAX_INVITE_POPUPS) {
        if (Log* l = log())
            l->debug("ui", "invite_ignored", {{"kind", kind}, {"reason", open ? "already_open" : "too_many"}});
        return nullptr;
    }
    engine::SceneTree* tree = get_tree();
    std::unique_ptr<engine::Node> made = tree ? tree->instantiate(InviteNotificationLinks::SCENE) : nullptr;
    engine::Node* ui = get_node("UI");
    if (!made || !dynamic_cast<InviteNotificationLinks*>(made.get()) || !ui) {
        if (Log* l = log()) l->warn("ui_node_missing", {{"node", "invite_notification"}});
        return nullptr;
    }
    engine::Node* popup = ui->add_child(std::move(made));
    // Stacked down the right side, newest lowest.
    if (auto* control = dynamic_cast<engine::Control*>(popup)) {
        const float right = control->get_viewport_rect().size.x;
        control->set_position({std::max(0.0f, right - 280.0f), 80.0f + 96.0f * static_cast<float>(_invites.size())});
    }
    _invites.emplace_back(key, popup);
    return popup;
}

void GameRoot::_on_party_invite_received(const std::string& sender_name, const std::string& party_name) {
    engine::Node* node = _open_invite("party", sender_name);
    if (!node) return;
    auto* popup = dynamic_cast<InviteNotificationLinks*>(node);
    popup->setup(EntityText::plain(sender_name), EntityText::plain(party_name));
    // The server's own spelling of the name goes back, not the cleaned one shown.
    popup->accepted.connect(node, [sender_name] {
        if (WebSocketServiceNew* ws = socket()) ws->send_party_accept(sender_name);
    });
    popup->declined.connect(node, [sender_name] {
        if (WebSocketServiceNew* ws = socket()) ws->send_party_decline(sender_name);
    });
}

void GameRoot::_on_guild_invite_received(const Value& invite) {
    const std::int64_t guild_id = val::get_int(invite, "guild_id");
    if (guild_id == 0) return;
    engine::Node* node = _open_invite("guild", std::to_string(guild_id));
    if (!node) return;
    auto* popup = dynamic_cast<InviteNotificationLinks*>(node);
    popup->setup_guild(EntityText::plain(val::get_string(invite, "invited_by")),
                       EntityText::plain(val::get_string(invite, "guild_name")));
    popup->accepted.connect(node, [guild_id] {
        if (WebSocketServiceNew* ws = socket()) ws->send_guild_invite_accept(guild_id);
    });
    popup->declined.connect(node, [guild_id] {
        if (WebSocketServiceNew* ws = socket()) ws->send_guild_invite_decline(guild_id);
    });
}

void GameRoot::_on_friend_request_received(const Value& invite) {
    const std::int64_t account_id = val::get_int(invite, "from_account_id");
    if (account_id == 0) return;
    engine::Node* node = _open_invite("friend", std::to_string(account_id));
    if (!node) return;
    auto* popup = dynamic_cast<InviteNotificationLinks*>(node);
    popup->setup_friend(EntityText::plain(val::get_string(invite, "from_name")));
    popup->accepted.connect(node, [account_id] {
        if (WebSocketServiceNew* ws = socket()) ws->send_friend_accept(account_id);
    });
    // Declining a friend request is a removal.
    popup->declined.connect(node, [account_id] {
        if (WebSocketServiceNew* ws = socket()) ws->send_friend_remove(account_id);
    });
}

// --- tile piles ---

void GameRoot::_on_tile_stacks(const Value& update) {
    GameMap* map = game_map();
    const Value& tiles = val::get_array(update, "tiles");
    if (Log* l = log()) l->debug("action", "tile_stacks_applied", {{"count", tiles.size()}, {"map_ready", map != nullptr}});
    if (!map) return;
    constexpr std::int64_t LIMIT = EntityManager::MAX_CELL;
    for (const Value& pile : tiles)
        map->apply_tile_stack(static_cast<int>(std::clamp(val::get_int(pile, "x"), -LIMIT, LIMIT)),
                              static_cast<int>(std::clamp(val::get_int(pile, "y"), -LIMIT, LIMIT)),
                              static_cast<int>(std::clamp<std::int64_t>(val::get_int(pile, "z"), -64, 64)),
                              val::get_array(pile, "stack"));
}

// --- chat bubbles ---

void GameRoot::_on_chat_message_received(std::int64_t /*id*/, const std::string& /*channel*/, std::int64_t sender_id,
                                         const std::string& sender_name, const std::string& content,
                                         std::int64_t /*timestamp*/, bool is_replay) {
    if (is_replay || sender_id == 0) return;
    const engine::Value bubbles = engine::ProjectSettings::get().get_setting("game/chat/bubbles", true);
    if (bubbles.is_boolean() && !bubbles.get<bool>()) return;
    Entity* speaker = nullptr;
    if (LocalPlayer* local = local_player(); local && local->player_id() == sender_id) {
        speaker = local;
    } else if (const EntityManager* registry = entity_manager()) {
        const auto it = registry->other_players.find(sender_id);
        if (it != registry->other_players.end()) speaker = it->second.get();
    }
    if (!speaker || speaker->is_queued_for_deletion() || !speaker->is_visible()) return;
    const QuestState* quests = QuestState::get();
    const std::string text = quests ? quests->chat_links_to_plain(content) : content;
    const NetworkRouter* router = network_router();
    if (router && router->show_entity_chat) router->show_entity_chat(speaker, text, EntityText::plain(sender_name));
}

// --- switches ---

void GameRoot::toggle_debug_grid(bool enabled) {
    auto* grid = dynamic_cast<DebugGrid*>(_debug_grid.get());
    if (!enabled) {
        if (grid) grid->hide();
        return;
    }
    if (!grid || grid->is_queued_for_deletion()) {
        grid = add_new<DebugGrid>();
        _debug_grid = grid;
    }
    grid->show();
}

void GameRoot::toggle_shadows(bool enabled) {
    engine::SceneTree* tree = get_tree();
    auto* lighting = tree ? dynamic_cast<WorldLighting*>(tree->get_first_node_in_group(WorldLighting::GROUP)) : nullptr;
    if (lighting) lighting->set_shadows_enabled(enabled);
}

}  // namespace game
