/*
 * Builds the segments of a chat line through three factories and turns them into records. Each
 * factory fills one payload and leaves the others at their defaults, so a reader checks the kind
 * before taking one.
 */
#include "src/stores/chat_link_segment.h"

namespace game {

engine::Value QuestChatLink::to_value() const {
    return {{"token", token}, {"id", id},       {"state", state},           {"stage", stage},
            {"progress", progress}, {"count", count}, {"stage_count", stage_count}};
}

ChatLinkSegment ChatLinkSegment::of_text(std::string text) {
    ChatLinkSegment segment;
    segment._text = std::move(text);
    return segment;
}

ChatLinkSegment ChatLinkSegment::of_quest(QuestChatLink quest) {
    ChatLinkSegment segment;
    segment._kind = Kind::QUEST;
    segment._quest = std::move(quest);
    return segment;
}

ChatLinkSegment ChatLinkSegment::of_item(engine::Value item) {
    ChatLinkSegment segment;
    segment._kind = Kind::ITEM;
    segment._item = std::move(item);
    return segment;
}

engine::Value ChatLinkSegment::to_value() const {
    switch (_kind) {
        case Kind::QUEST: return {{"quest", _quest.to_value()}};
        case Kind::ITEM: return {{"item", _item}};
        case Kind::TEXT: break;
    }
    // Text is also the default kind, so a segment built without a factory gives an empty "text"
    // record.
    return {{"text", _text}};
}

}  // namespace game
