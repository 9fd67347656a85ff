#pragma once
// What a rendered item slot says about itself, kept as node metas so every slot
// behaviour, the tooltip and the hover fetch read it the same way: `item_def`,
// `item_iid`, `item_sockets`, `item_socketed`, `tooltip_context`, `item_loc` (where
// the shown item lives) and `slot_loc` (the backpack place a grid button is bound
// to). Renderers write them; a missing one reads as its default. Also the pieces
// every item drag shares: the dead-character refusal, the 32 x 32 preview and the
// HUD's quantity chooser.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Font.h"
#include "engine/ui/UiTypes.h"
#include "src/ui/handlers/item_drag_payload.h"

namespace engine {
class Control;
class Label;
class Node;
}  // namespace engine

namespace game {

class SplitStackOpener;

namespace item_slot_props {

inline constexpr const char* ITEM_DEF = "item_def";
inline constexpr const char* ITEM_IID = "item_iid";
inline constexpr const char* ITEM_SOCKETS = "item_sockets";
inline constexpr const char* ITEM_SOCKETED = "item_socketed";
inline constexpr const char* TOOLTIP_CONTEXT = "tooltip_context";
inline constexpr const char* ITEM_LOC = "item_loc";
inline constexpr const char* SLOT_LOC = "slot_loc";
inline constexpr float PREVIEW_SIZE = 32.0f;
inline constexpr float PREVIEW_ALPHA = 0.8f;
// A count comes from the server: it never sizes a chooser past this.
inline constexpr std::int64_t MAX_CHOOSER_COUNT = 1'000'000;

// The four item properties from a stored item (empty: an empty slot), and the plain
// tooltip text (the display name, cleared for an empty slot).
void write_item(engine::Control& slot, const engine::Value& item);
void write_location(engine::Node& slot, const char* key, const std::optional<ItemLocation>& loc);

[[nodiscard]] std::string item_def(const engine::Node& slot);
[[nodiscard]] std::int64_t item_iid(const engine::Node& slot);
[[nodiscard]] std::int64_t item_sockets(const engine::Node& slot);
[[nodiscard]] engine::Value item_socketed(const engine::Node& slot);
[[nodiscard]] std::string tooltip_context(const engine::Node& slot);
[[nodiscard]] std::optional<ItemLocation> location(const engine::Node& slot, const char* key);

// The rich item tooltip of what the slot shows, with this context line; null for an empty slot.
[[nodiscard]] std::unique_ptr<engine::Control> build_tooltip(const engine::Node& slot, std::string_view context);

// True while the local character (group "local_player") is dead: no item drag starts.
[[nodiscard]] bool own_character_dead(const engine::Node& any);
// The item's icon 32 x 32, centred on the pointer.
[[nodiscard]] std::unique_ptr<engine::Control> make_drag_preview(const engine::Value& item_data);
// The HUD's `SplitStackDialog`, found above `from`; null when there is none.
[[nodiscard]] SplitStackOpener* split_dialog(const engine::Node& from);
// The dragged count as a chooser may take it (1 .. MAX_CHOOSER_COUNT).
[[nodiscard]] std::int64_t chooser_count(const ItemDragPayload& payload);
// Drops the item at `from` on a cell taken now: a stack of `count` asks how many first (with the drop
// wording, when the chooser is there), whatever the character does before the answer.
// The chosen part is sent only while `from` still holds that item (`iid`, when not 0) with at least that many.
void drop_on_cell(const engine::Node& from_node, const ItemLocation& from, std::int64_t count, engine::Vector2i cell,
                  std::int64_t iid = 0);
// True while the backpack or doll place still holds the item a chooser was opened for (the same
// instance id when `iid` is not 0) with at least `quantity`; places of other stores are the server's to judge.
[[nodiscard]] bool still_holds(const ItemLocation& from, std::int64_t iid, std::int64_t quantity);
// A small outlined label over the whole slot, pushed into one corner by its alignment (a count, a price,
// the sockets); it takes no pointer input.
engine::Label* corner_label(engine::Control* slot, const char* name, engine::HorizontalAlignment h,
                            engine::VerticalAlignment v);

}  // namespace item_slot_props
}  // namespace game
