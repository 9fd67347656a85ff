#pragma once
// An item picture that only shows the rich item tooltip with a context line (a
// price, say): the stall's browse rows and the NPC shop's offers. What it shows
// lives in the item-slot metas its renderer writes; the same reading serves
// every slot whose tooltip carries a context line.

#include <memory>
#include <string>

#include "engine/ui/TextureButton.h"

namespace game {

class ItemTooltipButton : public engine::TextureButton {
public:
    // The item-slot metas (an absent one reads as empty / 0).
    static constexpr const char* META_DEF = "item_def";
    static constexpr const char* META_IID = "item_iid";
    static constexpr const char* META_SOCKETS = "item_sockets";
    static constexpr const char* META_SOCKETED = "item_socketed";
    static constexpr const char* META_CONTEXT = "tooltip_context";

    explicit ItemTooltipButton(std::string name = "ItemTooltipButton");

    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

    // The item tooltip of a slot's metas, its context line included; null for an empty slot.
    [[nodiscard]] static std::unique_ptr<engine::Control> tooltip_of(const engine::Control& slot);
    // Writes the five metas (`socketed` normalised); an empty `def` resets them all.
    static void set_item_metas(engine::Control& slot, const std::string& def, std::int64_t iid, std::int64_t sockets,
                               const engine::Value& socketed, const std::string& context);
};

}  // namespace game
