#pragma once
// One run of a chat line as the quest store's segmenter cuts it: plain text,
// a quest link or an item link. `QuestChatLink` is a parsed quest link token.

#include <cstdint>
#include <string>

#include "engine/core/Value.h"

namespace game {

struct QuestChatLink {
    std::string token;   // the whole token text
    std::string id;
    std::string state;   // "active" or "completed"
    std::int64_t stage = 0;        // 0..999
    std::int64_t progress = 0;     // 0..1000000
    std::int64_t count = 0;        // 0..1000000
    std::int64_t stage_count = 0;  // 0..999

    [[nodiscard]] engine::Value to_value() const;
    bool operator==(const QuestChatLink&) const = default;
};

class ChatLinkSegment {
public:
    enum class Kind { TEXT, QUEST, ITEM };

    [[nodiscard]] static ChatLinkSegment of_text(std::string text);
    [[nodiscard]] static ChatLinkSegment of_quest(QuestChatLink quest);
    // `item` is the item link record that the item catalog's reader gives.
    [[nodiscard]] static ChatLinkSegment of_item(engine::Value item);

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] bool is_text() const { return _kind == Kind::TEXT; }
    [[nodiscard]] bool is_quest() const { return _kind == Kind::QUEST; }
    [[nodiscard]] bool is_item() const { return _kind == Kind::ITEM; }
    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] const QuestChatLink& quest() const { return _quest; }
    [[nodiscard]] const engine::Value& item() const { return _item; }

    // The record form: exactly one of "text", "quest" or "item".
    [[nodiscard]] engine::Value to_value() const;

private:
    Kind _kind = Kind::TEXT;
    std::string _text;
    QuestChatLink _quest;
    engine::Value _item;
};

}  // namespace game
