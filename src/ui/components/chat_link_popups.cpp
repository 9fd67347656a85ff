/*
 * Turns a link token into a pop-up or a hover text. The token is tried as a quest link first and
 * as an item link second, and one that is neither gives false or an empty text. The quest panel is
 * built once and refilled, while the item pop-up gets a newly built tooltip on each opening. Both
 * are placed by the same clamping rule.
 */
#include "src/ui/components/chat_link_popups.h"

#include <algorithm>
#include <cmath>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PopupPanel.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/stores/items_db.h"
#include "src/stores/quest_state.h"
#include "src/ui/components/chat_text.h"
#include "src/core/tooltip_style.h"

namespace game {

using engine::Rect2;
using engine::Vector2;
using engine::Value;

ChatLinkPopups::ChatLinkPopups() : engine::Control("ChatLinkPopups") {
    set_mouse_filter(MouseFilter::IGNORE);
    _quest = add_new<engine::PopupPanel>("QuestLinkPopup");
    const engine::StyleBoxRef frame = TooltipStyle::panel_style();
    _quest->add_theme_stylebox_override("panel", frame);
    // 14 px beside and 12 px above and below the text, the frame's own margin included.
    auto* margin = _quest->add_new<engine::MarginContainer>("Margin");
    const auto inside = [&](engine::Side side, float want) {
        // The frame already insets its content, so only the rest is added: with a frame margin of
        // 4, a wanted 14 gives 10. A frame wider than the wanted distance gives 0, not a negative
        // margin.
        return static_cast<int>(std::max(0.0f, want - frame->get_margin(side)));
    };
    margin->add_theme_constant_override("margin_left", inside(engine::SIDE_LEFT, 14));
    margin->add_theme_constant_override("margin_right", inside(engine::SIDE_RIGHT, 14));
    margin->add_theme_constant_override("margin_top", inside(engine::SIDE_TOP, 12));
    margin->add_theme_constant_override("margin_bottom", inside(engine::SIDE_BOTTOM, 12));
    _preview = margin->add_new<engine::RichTextLabel>("QuestPreview");
    _preview->set_bbcode_enabled(false);
    _preview->set_scroll_active(false);
    _preview->set_fit_content(false);
    _preview->set_custom_minimum_size({342, 166});
    _preview->add_theme_font_size_override("normal_font_size", 12);
    _quest->hide();
    _item = add_new<engine::PopupPanel>("ItemLinkPopup");
    _item->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
    _item->hide();
}

Rect2 ChatLinkPopups::rect_at_mouse(Vector2 mouse, Vector2 size, Vector2 view_size) {
    // In a view 800 wide, a pop-up of 370 with the mouse at 700 would start at 712 and is pulled
    // back to 430. The inner max keeps the upper bound from falling below 0, which std::clamp
    // requires; a pop-up larger than the view therefore starts at 0.
    const float x = std::clamp(mouse.x + MOUSE_OFFSET, 0.0f, std::max(view_size.x - size.x, 0.0f));
    const float y = std::clamp(mouse.y + MOUSE_OFFSET, 0.0f, std::max(view_size.y - size.y, 0.0f));
    return Rect2{{x, y}, size};
}

bool ChatLinkPopups::open(std::string_view token, const engine::Control* anchor) {
    // Without an anchor both the mouse and the view are zero, so the pop-up ends up at the origin.
    const Vector2 mouse = anchor ? anchor->get_global_mouse_position() : Vector2{};
    const Vector2 view = anchor ? anchor->get_viewport_rect().size : Vector2{};
    const QuestState* quests = QuestState::get();
    if (const auto link = quests ? quests->parse_chat_link(token) : std::nullopt) {
        _preview->clear();
        _preview->add_text(ChatText::quest_link_tooltip(*link));
        _quest->popup(rect_at_mouse(mouse, QUEST_POPUP_SIZE, view));
        return true;
    }
    ItemsDB* items = ItemsDB::get();
    const Value link = items ? items->parse_chat_link(token) : Value::object();
    // A missing ItemsDB also yields an empty link, so this return is what keeps the use of items
    // below from meeting null.
    if (link.empty()) return false;
    while (_item->get_child_count() > 0) _item->get_child(0)->free();
    std::unique_ptr<engine::Control> tooltip = items->build_tooltip(0, engine::val::get_string(link, "def"), "", link);
    if (!tooltip) return false;
    TooltipStyle::ignore_mouse(tooltip.get());
    // The size is taken while the tooltip is still held here, because add_child takes over its
    // ownership and leaves the pointer empty.
    const Vector2 min = tooltip->get_combined_minimum_size();
    // Rounding up keeps a fractional minimum from being cut off: 330.2 by 70 becomes 331 by 90.
    const Vector2 size{std::max(std::ceil(min.x), ITEM_POPUP_MIN_SIZE.x), std::max(std::ceil(min.y), ITEM_POPUP_MIN_SIZE.y)};
    _item->add_child(std::move(tooltip));
    _item->popup(rect_at_mouse(mouse, size, view));
    return true;
}

void ChatLinkPopups::hide_all() {
    _quest->hide();
    _item->hide();
}

std::string ChatLinkPopups::hover_tooltip(std::string_view token) {
    const QuestState* quests = QuestState::get();
    // Same order as in open(), so the hint describes the link that a click would open.
    if (const auto link = quests ? quests->parse_chat_link(token) : std::nullopt) return ChatText::quest_link_tooltip(*link);
    const ItemsDB* items = ItemsDB::get();
    const Value link = items ? items->parse_chat_link(token) : Value::object();
    if (link.empty()) return "";
    return engine::TextFormat::format(engine::tr("ITEM_LINK_OPEN_HINT"), Value::array({items->chat_link_name(link)}));
}

}  // namespace game
