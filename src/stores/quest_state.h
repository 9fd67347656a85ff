#pragma once
// The own character's quest log as the server sends it: the whole log
// (`quest_log`) and one quest at a time as it changes (`quest_update`). Keeps
// active and completed quests apart, remembers which active quests the player
// follows in the tracker, and owns the quest link of the chat: the token that
// puts a quest into a chat line, its reader, and the splitter that cuts a chat
// line into text, quest links and item links.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "src/stores/chat_link_segment.h"

namespace game {

class ItemsDB;
class WebSocketServiceNew;

class QuestState : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr std::string_view STATE_ACTIVE = "active";
    static constexpr std::string_view STATE_COMPLETED = "completed";
    static constexpr std::string_view STATE_ABANDONED = "abandoned";
    static constexpr std::string_view QUEST_CHAT_PREFIX = "[[quest:v1|";
    static constexpr std::string_view QUEST_CHAT_VERSION = "quest:v1";
    // Quests the store keeps at once, per list; the server's log is far smaller.
    static constexpr std::size_t MAX_QUESTS = 4096;

    QuestState();

    [[nodiscard]] static QuestState* get();
    // Installs the store's entries in the game socket's dispatch and its requests.
    void connect_to_socket(WebSocketServiceNew* socket);

    // --- feeding ---
    void apply_quest_log(const Value& data);
    void apply_quest_update(const Value& data);
    void reset();

    // --- reading ---
    [[nodiscard]] const Value& get_quest(std::string_view id) const;
    [[nodiscard]] const Value& get_completed_quest(std::string_view id) const;
    [[nodiscard]] const Value& get_any_quest(std::string_view id) const;
    [[nodiscard]] std::vector<std::string> active_ids() const;
    [[nodiscard]] std::vector<std::string> completed_ids() const;
    [[nodiscard]] static const Value& current_stage(const Value& quest);
    [[nodiscard]] static bool is_profession_choice_quest(const Value& quest);
    [[nodiscard]] static std::string share_label(const Value& quest);
    // A quest id as decimal text; "" when the value names no quest.
    [[nodiscard]] static std::string id_of(const Value& value);

    // Read-only views; only the store writes them.
    [[nodiscard]] const std::map<std::string, Value>& quests() const { return _quests; }
    [[nodiscard]] const std::vector<std::string>& completed() const { return _completed; }
    [[nodiscard]] const std::map<std::string, Value>& completed_quests() const { return _completed_quests; }

    // --- requests ---
    bool request_abandon(const std::string& quest_id);

    // --- tracking ---
    [[nodiscard]] bool is_tracked(std::string_view quest_id) const;
    [[nodiscard]] std::vector<std::string> tracked_ids() const;
    bool set_tracked(std::string_view quest_id, bool tracked);

    // --- chat links ---
    [[nodiscard]] std::string encode_chat_links(std::string_view text) const;
    [[nodiscard]] std::optional<QuestChatLink> parse_chat_link(std::string_view token) const;
    [[nodiscard]] std::vector<ChatLinkSegment> chat_link_segments(std::string_view text) const;
    [[nodiscard]] std::string chat_links_to_plain(std::string_view text) const;
    [[nodiscard]] std::string _quest_link_name(std::string_view quest_id) const;
    // The token that links this quest in chat.
    [[nodiscard]] static std::string quest_token(const Value& quest);

    // The item catalog whose links the segmenter reads (found by name when unset).
    void set_items(ItemsDB* items) { _items = items; }

    // What the store sends; installed by connect_to_socket (tests set their own).
    std::function<bool(const std::string& quest_id)> send_quest_abandon;
    std::function<bool(const std::string& event, const std::string& target)> send_quest_event;

    engine::Signal<> quest_log_changed;
    engine::Signal<const Value&> quest_started;
    engine::Signal<const Value&> quest_progressed;
    engine::Signal<const Value&, const Value&> quest_completed;
    engine::Signal<const Value&> quest_abandoned;
    engine::Signal<const std::string&, bool> quest_tracking_changed;

    void _ready() override;

private:
    [[nodiscard]] ItemsDB* items() const;
    void forget_completed(const std::string& id);

    std::map<std::string, Value> _quests;
    std::vector<std::string> _completed;
    std::map<std::string, Value> _completed_quests;
    std::set<std::string> _untracked;
    ItemsDB* _items = nullptr;
};

}  // namespace game
