#pragma once
// The look of the NPC window's service pages: grouped amounts, headings, captions and
// primary buttons, the fields and lists, the item slots with their frames, the trade
// page's scene controls and the buy dialog. Stateless.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace engine {
class Button;
class Control;
class Label;
class LineEdit;
class StyleBox;
}  // namespace engine

namespace game {

class NPCDialog;
class NpcBankLayout;
class NpcSlotFrame;

class NpcServiceStyle {
public:
    static constexpr const char* SLOT_FILLED_TEXTURE = "assets/images/skills/slotbg.png";
    static constexpr const char* SLOT_EMPTY_TEXTURE = "assets/images/sloty/slotbg.png";

    // The digits grouped by threes with a space, counted from the right; a minus stays in front.
    [[nodiscard]] static std::string amount(std::int64_t value);
    static void heading(engine::Label* label, int size = 14);
    static void caption(engine::Label* label);
    static void primary(engine::Button* button);
    // The scene controls of the trade page and the buy dialog.
    static void apply(NPCDialog& dialog);
    // The bank page: the balances (vault in gold, carried in ink), the captions, the amount
    // fields aligned right on an inset ground framed in gold while typed in, the actions.
    static void bank(NpcBankLayout& bank);
    // The travel page: the list heading, the hint, selection and empty captions, the button.
    static void travel(NPCDialog& dialog);
    // A single-line field on the inset ground with a gold focus frame.
    static void text_field(engine::LineEdit* field);
    [[nodiscard]] static std::shared_ptr<engine::StyleBox> slot_style(bool filled);
    // The slot in a frame whose source is its first picture button, with a hover outline.
    [[nodiscard]] static std::unique_ptr<NpcSlotFrame> slot_frame(std::unique_ptr<engine::Control> slot);
    [[nodiscard]] static std::unique_ptr<engine::Control> empty_slot();
    // A toggle button made a numbered two-line list row (the travel destinations, the
    // dungeons): the number, the title and a detail in gold when `affordable`, else in
    // a muted red-brown. The selected (pressed) row alone has a frame and a left bar.
    static void destination_row(engine::Button* row, int number, const std::string& title, const std::string& detail,
                                bool affordable);
    static constexpr float ROW_MIN_HEIGHT = 58.0f;
    static constexpr engine::Color UNAFFORDABLE{0xc5 / 255.0f, 0x98 / 255.0f, 0x82 / 255.0f};
};

}  // namespace game
