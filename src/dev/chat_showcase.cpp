/*
 * Brings the chat into chosen states through its own parts, reached from the HUD on each call, and
 * returns quietly when there is no HUD. All state lives in the chat, so the order of calls
 * matters: open_links reads whichever tab is current, and show_log_tab changes that.
 */
#include "src/dev/chat_showcase.h"

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/PopupPanel.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/entities/hud_links.h"
#include "src/stores/quest_state.h"
#include "src/ui/components/chat_link_popups.h"
#include "src/ui/components/chat_message.h"
#include "src/ui/components/floating_chat_line.h"
#include "src/ui/hud/emoji_picker.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_buffer.h"
#include "src/ui/hud/hud_chat_input.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_floating_chat.h"
#include "src/ui/hud/hud_game_log.h"

namespace game {

namespace {

using showcase::hud_of;

}  // namespace

void ChatShowcase::open_chat(GameRoot& root) {
    HUD* hud = hud_of(root);
    if (!hud) return;
    hud->chat().input().toggle_chat();
}

void ChatShowcase::show_log_tab(GameRoot& root) {
    HUD* hud = hud_of(root);
    if (!hud) return;
    // The tab is found by channel and then turned into an index, which is what the container
    // selects by. With no log tab the selection stays as it is.
    if (HudChatTabs::Tab* log = hud->chat().tabs()._find_channel_tab(HudChatTabs::LOG_CHANNEL))
        hud->chat().chat_tabs()->set_current_tab(hud->chat().chat_tabs()->get_tab_idx_from_control(log));
}

void ChatShowcase::open_links(GameRoot& root) {
    HUD* hud = hud_of(root);
    const QuestState* quests = QuestState::get();
    if (!hud || !quests) return;
    bool quest_shown = false, item_shown = false;
    // The lines of the shown tab: a pop-up of a hidden line would not show.
    hud->chat().buffer().process();
    // Read after the buffer has been processed, so lines it was still holding can be among the
    // children.
    const engine::VBoxContainer* box = HudChatTabs::messages_of(hud->chat().tabs().current_tab());
    if (!box) return;
    // Goes from the last child back to the first and stops as soon as one pop-up of each type is
    // open.
    for (int i = box->get_child_count() - 1; i >= 0 && !(quest_shown && item_shown); --i) {
        auto* line = dynamic_cast<ChatMessage*>(box->get_child(i));
        if (!line) continue;
        for (const engine::Value& meta : line->label()->metas()) {
            if (!meta.is_string()) continue;
            const std::string token = meta.get<std::string>();
            // Whatever the quest store cannot parse is treated as an item link. A type that is
            // already shown is skipped before pop-ups are created for the line.
            const bool quest = quests->parse_chat_link(token).has_value();
            if ((quest && quest_shown) || (!quest && item_shown)) continue;
            ChatLinkPopups* popups = &line->ensure_link_popups();
            // A link that fails to open leaves its flag unset, so the search goes on and another
            // link of that type can take its place.
            if (!popups->open(token, line)) continue;
            // Side by side near the top of the view rather than both at the pointer.
            engine::PopupPanel* shown = quest ? popups->quest_popup() : popups->item_popup();
            shown->set_position(quest ? engine::Vector2{20, 60} : engine::Vector2{410, 60});
            (quest ? quest_shown : item_shown) = true;
        }
    }
}

void ChatShowcase::open_emoji_picker(GameRoot& root) {
    HUD* hud = hud_of(root);
    if (!hud || !hud->chat().emoji_picker()) return;
    hud->chat().emoji_picker()->open_above(hud->chat().emoji_button());
}

}  // namespace game

namespace game {

void ChatShowcase::log_every_marker(GameRoot& root) {
    HUD* hud = hud_of(root);
    if (!hud) return;
    HudGameLog& log = hud->chat().game_log();
    for (const HudGameLog::Style& style : HudGameLog::CHAT_LOG_STYLES)
        log.add_game_log(std::string("A line of type ") + std::string(style.type), style.type, false);
    // Composed once, outside the loop, so that all 120 additions are identical and count as
    // repeats of one line. The keys "item" and "where" fill the placeholders of the same names.
    const engine::Value runs = HudGameLog::compose_game_log_runs(
        "Looted {item} at {where}", engine::Value{{"item", engine::Value{{"kind", "item"}, {"text", "Dawn Blade"}, {"grade", "epic"}}},
                                                  {"where", engine::Value{{"kind", "coordinate"}, {"text", "40, 12"}}}});
    for (int i = 0; i < 120; ++i) log.add_game_log_runs(runs, "success", false);
}

}  // namespace game

namespace game {

void ChatShowcase::age_oldest_floating_line(GameRoot& root) {
    HUD* hud = hud_of(root);
    if (!hud) return;
    // The first visible line in slot order is taken as the oldest, and it alone is changed. Empty
    // slots and hidden lines are passed over.
    for (int i = 0; i < HudFloatingChat::MAX_FLOATING_MESSAGES; ++i) {
        FloatingChatLine* line = hud->chat().floating().line(i);
        if (!line || !line->is_visible()) continue;
        // Moves the start time back instead of waiting: at tick 20000 the line counts as shown
        // since 11500. The cast to a signed type comes before the subtraction, so a clock at 5000
        // gives -3500 rather than wrapping round to a huge value.
        line->shown_at = static_cast<std::int64_t>(engine::Clock::ticks_msec()) - 8500;
        return;
    }
}

void ChatShowcase::quiet_floating_chat(GameRoot& root) {
    // Lines hidden here are also passed over by age_oldest_floating_line, so that call needs a
    // line shown later.
    if (HUD* hud = hud_of(root)) hud->chat().floating().hide_all();
}

}  // namespace game
