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
#include "engine/core/CallQueue.h"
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

// Connects this root to the services that exist at the moment of the call; a service that is null
// here is passed over without an error, and its signals then do not reach the root through this
// method.
void GameRoot::_wire_handlers() {
    if (WebSocketServiceNew* ws = socket()) {
        ws->party_invite_received.connect(this, &GameRoot::_on_party_invite_received);
        ws->guild_invite_received.connect(this, &GameRoot::_on_guild_invite_received);
        ws->friend_request_received.connect(this, &GameRoot::_on_friend_request_received);
    }
    if (ChatWebSocketService* chat = ChatWebSocketService::get())
        chat->chat_message_received.connect(this, &GameRoot::_on_chat_message_received);
    if (const Global* global = Global::get()) {
        // The setting is a loose Value, so its type is tested before it is read as a bool; a
        // missing or non-boolean entry leaves the grid off.
        const Value grid = global->test_setting("show_grid");
        if (grid.is_boolean() && grid.get<bool>()) toggle_debug_grid(true);
    }
}

// --- invites ---

std::vector<engine::Node*> GameRoot::invite_popups() const {
    // Answered cards stay listed in _invites until the next purge, so each entry is tested here as
    // well and a card already due for deletion is not reported as open.
    std::vector<engine::Node*> open;
    for (const auto& [key, popup] : _invites)
        if (engine::Node* node = popup.get(); node && !node->is_queued_for_deletion()) open.push_back(node);
    return open;
}

// An invitation ends in one of these ways: it takes over the card with the same key, takes over
// the waiting entry with the same key, opens in a free slot, waits, or is dropped. The fill may
// run much later, when a slot comes free, so whatever it captures must be owned by value.
void GameRoot::_open_invite(const std::string& kind, const std::string& sender, InviteFill fill) {
    // The purge comes first because the code below matches keys and counts cards by the size of
    // this list; a card already answered would otherwise still hold a slot.
    std::erase_if(_invites, [](const auto& entry) {
        const engine::Node* node = entry.second.get();
        return !node || node->is_queued_for_deletion();
    });
    // The kind is part of the key, so a party invitation and a friend request do not replace each
    // other even when the second half is equal. An invitation to guild 12 gets the key "guild|12".
    const std::string key = kind + "|" + sender;
    // The newer invitation of the same sender replaces the card, or its place in the queue.
    for (std::size_t slot = 0; slot < _invites.size(); ++slot) {
        if (_invites[slot].first != key) continue;
        // The old card leaves at the end of the frame, while its entry in the list is overwritten
        // at the same slot, so the new card appears in the same place.
        if (engine::Node* old = _invites[slot].second.get()) old->queue_free();
        _show_invite(key, fill, slot);
        return;
    }
    for (auto& waiting : _waiting_invites)
        if (waiting.first == key) {
            // Only the content is swapped; the entry keeps its turn in the queue.
            waiting.second = std::move(fill);
            return;
        }
    if (_invites.size() < MAX_INVITE_POPUPS) {
        _show_invite(key, fill, _invites.size());
        return;
    }
    // The queue is bounded, so a flood of invitations cannot grow it without end. One that is
    // dropped here leaves a debug line, and the server is sent no answer for it.
    if (_waiting_invites.size() >= MAX_WAITING_INVITES) {
        if (Log* l = log()) l->debug("ui", "invite_ignored", {{"kind", kind}, {"reason", "too_many"}});
        return;
    }
    _waiting_invites.emplace_back(key, std::move(fill));
}

// Gives the y of slot 0 for a column whose left edge is at left. With left 1000 and a visible
// minimap reaching from y 10 to 210 and ending at x 1270, the result is max(80, 210 + 8) = 218.
float GameRoot::_invite_top(float left) const {
    // Under the minimap when it stands open in the cards' column, so no card hides it.
    constexpr float TOP = 80.0f, GAP = 8.0f;
    const auto* map = dynamic_cast<const engine::Control*>(minimap());
    if (!map || !map->is_visible_in_tree()) return TOP;
    const engine::Rect2 rect = map->get_global_rect();
    // The map matters only if it reaches into the column and starts no lower than 176, which is
    // one slot height under TOP; a map further down does not push the cards.
    if (rect.end().x <= left || rect.position.y > TOP + 96.0f) return TOP;
    return std::max(TOP, rect.end().y + GAP);
}

// Callers pass either the index of an existing entry, which is replaced, or the size of the list,
// which appends. The UI node owns the card; _invites just refers to it.
void GameRoot::_show_invite(const std::string& key, const InviteFill& fill, std::size_t slot) {
    engine::SceneTree* tree = get_tree();
    std::unique_ptr<engine::Node> made = tree ? tree->instantiate(InviteNotificationLinks::SCENE) : nullptr;
    engine::Node* ui = get_node("UI");
    // All conditions are tested before anything is added, so a failure leaves both the tree and
    // _invites as they were.
    if (!made || !dynamic_cast<InviteNotificationLinks*>(made.get()) || !ui) {
        if (Log* l = log()) l->warn("ui_node_missing", {{"node", "invite_notification"}});
        return;
    }
    engine::Node* popup = ui->add_child(std::move(made));
    // Stacked down the right side in their slots.
    if (auto* control = dynamic_cast<engine::Control*>(popup)) {
        const float right = control->get_viewport_rect().size.x;
        // The column is 280 wide and held at 0 in a narrow viewport. In a viewport 1280 wide left
        // is 1000, and with a top of 80 slot 2 lies at 80 + 2 * 96 = 272.
        const float left = std::max(0.0f, right - 280.0f);
        control->set_position({left, _invite_top(left) + 96.0f * static_cast<float>(slot)});
    }
    if (slot < _invites.size()) _invites[slot] = {key, popup};
    else _invites.emplace_back(key, popup);
    auto* links = dynamic_cast<InviteNotificationLinks*>(popup);
    // The type was proven before add_child, so links is not null here. The fill sets the texts and
    // connects the answer to the server, and the refill of the slots is connected after it.
    fill(*popup, *links);
    // An answered card frees itself at the end of the frame; the next waiting one shows then.
    engine::ObjectRef<GameRoot> self(this);
    const auto next = [self] {
        engine::CallQueue::main().push([self] {
            if (GameRoot* root = self.get()) root->_show_waiting_invites();
        });
    };
    links->accepted.connect(popup, next);
    links->declined.connect(popup, next);
}

// Runs from the call queue after a card is answered. The index in _invites is the slot, so erasing
// an entry moves the later ones up: when the card in slot 0 goes, the one in slot 1 rises by 96.
void GameRoot::_show_waiting_invites() {
    std::erase_if(_invites, [](const auto& entry) {
        const engine::Node* node = entry.second.get();
        return !node || node->is_queued_for_deletion();
    });
    // The cards left close up, then the waiting ones fill the free slots.
    for (std::size_t slot = 0; slot < _invites.size(); ++slot)
        if (auto* control = dynamic_cast<engine::Control*>(_invites[slot].second.get()))
            control->set_position({control->get_position().x,
                                   _invite_top(control->get_position().x) + 96.0f * static_cast<float>(slot)});
    // Each pass removes one waiting entry before showing it, so the loop ends even when a card
    // cannot be made; that entry is then gone.
    while (_invites.size() < MAX_INVITE_POPUPS && !_waiting_invites.empty()) {
        // Key and fill are moved out before pop_front, which destroys the element they came from.
        auto [key, fill] = std::move(_waiting_invites.front());
        _waiting_invites.pop_front();
        _show_invite(key, fill, _invites.size());
    }
}

void GameRoot::_on_party_invite_received(const std::string& sender_name, const std::string& party_name) {
    // The key is built from the sender alone, so a second invitation from the same player replaces
    // the first even if it names another party. Both names are captured by value for a card that
    // may have to wait.
    _open_invite("party", sender_name, [sender_name, party_name](engine::Node& card, InviteNotificationLinks& popup) {
        popup.setup(EntityText::plain(sender_name), EntityText::plain(party_name));
        // The server's own spelling of the name goes back, not the cleaned one shown.
        popup.accepted.connect(&card, [sender_name] {
            if (WebSocketServiceNew* ws = socket()) ws->send_party_accept(sender_name);
        });
        popup.declined.connect(&card, [sender_name] {
            if (WebSocketServiceNew* ws = socket()) ws->send_party_decline(sender_name);
        });
    });
}

void GameRoot::_on_guild_invite_received(const Value& invite) {
    const std::int64_t guild_id = val::get_int(invite, "guild_id");
    // The answers carry nothing but the id, so an invitation without a usable one is not shown.
    if (guild_id == 0) return;
    const std::string by = val::get_string(invite, "invited_by"), guild = val::get_string(invite, "guild_name");
    // Keyed by guild, not by inviter: when two members invite to the same guild there is one card,
    // and it names the later of them.
    _open_invite("guild", std::to_string(guild_id), [guild_id, by, guild](engine::Node& card, InviteNotificationLinks& popup) {
        popup.setup_guild(EntityText::plain(by), EntityText::plain(guild));
        popup.accepted.connect(&card, [guild_id] {
            if (WebSocketServiceNew* ws = socket()) ws->send_guild_invite_accept(guild_id);
        });
        popup.declined.connect(&card, [guild_id] {
            if (WebSocketServiceNew* ws = socket()) ws->send_guild_invite_decline(guild_id);
        });
    });
}

void GameRoot::_on_friend_request_received(const Value& invite) {
    const std::int64_t account_id = val::get_int(invite, "from_account_id");
    if (account_id == 0) return;
    const std::string from = val::get_string(invite, "from_name");
    // Keyed by account id, so a repeated request shares one card even if the sender's name has
    // changed in between.
    _open_invite("friend", std::to_string(account_id), [account_id, from](engine::Node& card, InviteNotificationLinks& popup) {
        popup.setup_friend(EntityText::plain(from));
        popup.accepted.connect(&card, [account_id] {
            if (WebSocketServiceNew* ws = socket()) ws->send_friend_accept(account_id);
        });
        // Declining a friend request is a removal.
        popup.declined.connect(&card, [account_id] {
            if (WebSocketServiceNew* ws = socket()) ws->send_friend_remove(account_id);
        });
    });
}

// --- tile piles ---

void GameRoot::_on_tile_stacks(const Value& update) {
    GameMap* map = game_map();
    const Value& tiles = val::get_array(update, "tiles");
    // Logged before the map is tested, so an update that arrives without a map still leaves a
    // trace with map_ready false.
    if (Log* l = log()) l->debug("action", "tile_stacks_applied", {{"count", tiles.size()}, {"map_ready", map != nullptr}});
    if (!map) return;
    // The values are clamped as 64-bit numbers before they are narrowed to int, so a huge one
    // cannot wrap to an unrelated cell. A pile out of range is moved to the border, not skipped: z
    // 200 becomes 64.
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
    // Replayed lines are not being spoken now, and sender 0 is taken as having no character to
    // carry a bubble.
    if (is_replay || sender_id == 0) return;
    const engine::Value bubbles = engine::ProjectSettings::get().get_setting("game/chat/bubbles", true);
    // Bubbles are switched off by an explicit false alone; a value of another type leaves them on.
    if (bubbles.is_boolean() && !bubbles.get<bool>()) return;
    Entity* speaker = nullptr;
    // The own character is compared by player id first; other senders are looked up in the
    // registry. A sender found in neither gets no bubble.
    if (LocalPlayer* local = local_player(); local && local->player_id() == sender_id) {
        speaker = local;
    } else if (const EntityManager* registry = entity_manager()) {
        const auto it = registry->other_players.find(sender_id);
        if (it != registry->other_players.end()) speaker = it->second.get();
    }
    if (!speaker || speaker->is_queued_for_deletion() || !speaker->is_visible()) return;
    const QuestState* quests = QuestState::get();
    // Without the quest store the content is shown as it came, links included.
    const std::string text = quests ? quests->chat_links_to_plain(content) : content;
    const NetworkRouter* router = network_router();
    if (router && router->show_entity_chat) router->show_entity_chat(speaker, text, EntityText::plain(sender_name));
}

// --- switches ---

void GameRoot::toggle_debug_grid(bool enabled) {
    // Switching off hides the grid and keeps it, so switching on again shows the same node. One is
    // built on first use, or when the earlier one is gone or due for deletion.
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
    // The lighting is found through its group at each call and the wish is not stored here, so a
    // call made while no lighting node is in the tree has no effect.
    auto* lighting = tree ? dynamic_cast<WorldLighting*>(tree->get_first_node_in_group(WorldLighting::GROUP)) : nullptr;
    if (lighting) lighting->set_enabled(enabled);
}

}  // namespace game
