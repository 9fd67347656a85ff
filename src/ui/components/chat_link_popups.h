#pragma once
// The pop-ups of a chat line's links: a quest link opens a panel with the quest as
// the sender shared it, an item link the item tooltip built from the link's
// snapshot. Both open at the mouse, 12 px right and down, held inside the view.

#include <string>
#include <string_view>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace engine {
class PopupPanel;
class RichTextLabel;
}  // namespace engine

namespace game {

class ChatLinkPopups : public engine::Control {
public:
    static constexpr engine::Vector2 QUEST_POPUP_SIZE{370, 190};
    static constexpr engine::Vector2 ITEM_POPUP_MIN_SIZE{320, 90};
    static constexpr float MOUSE_OFFSET = 12;

    ChatLinkPopups();

    // True when the token was a valid quest or item link and its pop-up opened.
    bool open(std::string_view token, const engine::Control* anchor);
    void hide_all();
    [[nodiscard]] static std::string hover_tooltip(std::string_view token);
    // Where a pop-up of `size` opens for the mouse at `mouse` in a view of `view_size`.
    [[nodiscard]] static engine::Rect2 rect_at_mouse(engine::Vector2 mouse, engine::Vector2 size,
                                                     engine::Vector2 view_size);

    [[nodiscard]] engine::PopupPanel* quest_popup() const { return _quest; }
    [[nodiscard]] engine::PopupPanel* item_popup() const { return _item; }
    [[nodiscard]] engine::RichTextLabel* quest_preview() const { return _preview; }

private:
    engine::PopupPanel* _quest = nullptr;
    engine::PopupPanel* _item = nullptr;
    engine::RichTextLabel* _preview = nullptr;
};

}  // namespace game
