/*
 * Shows a card beside the cursor once the mouse has rested on one target long enough. The caller
 * reports target, cursor and frame time through track, which counts the time, builds the card once
 * and then moves it along with the cursor. A new card spends its first frame transparent, so that
 * its size is known before it is placed and seen. A change of target or language drops the card
 * and starts the wait again.
 */
#include "src/ui/overlays/interactive_object_tooltip.h"

#include <algorithm>
#include <cmath>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/core/tooltip_style.h"
#include "src/ui/overlays/interactive_object_info.h"

namespace game {

using engine::Color;
using engine::Control;
using engine::Label;
using engine::Vector2;

namespace {

constexpr int CONTENT_GAP = 6;
constexpr int HEADER_GAP = 9;
constexpr int HEADING_GAP = 2;
constexpr float PICTURE_FRAME = 48.0f;
// Changes alpha alone. Unlike hiding the node, this keeps it in the layout, which is what lets a
// new card be measured unseen.
constexpr Color TRANSPARENT{1.0f, 1.0f, 1.0f, 0.0f};
constexpr Color OPAQUE{1.0f, 1.0f, 1.0f, 1.0f};

// A wrapped line of plain text with neither shadow nor outline.
Label* add_line(Control* parent, const char* name, const std::string& text, int font_size, const Color& color) {
    Label* label = TooltipStyle::plain(TooltipStyle::add_label(parent, name, text, font_size, color));
    label->set_autowrap_mode(Label::AutowrapMode::WORD);
    return label;
}

void add_header(Control* content, const HoverCardInfo& info) {
    auto* header = content->add_new<engine::HBoxContainer>("Header");
    header->add_theme_constant_override("separation", HEADER_GAP);

    auto* frame = header->add_new<engine::PanelContainer>("PictureFrame");
    frame->set_custom_minimum_size({PICTURE_FRAME, PICTURE_FRAME});
    frame->add_theme_stylebox_override("panel", TooltipStyle::icon_style());
    frame->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    auto* picture = frame->add_new<engine::TextureRect>("ObjectPicture", info.texture);
    // The frame sets the size, not the texture: a large picture is scaled into it with its
    // proportions kept and cannot widen the card.
    picture->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    picture->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);

    auto* heading = header->add_new<engine::VBoxContainer>("Heading");
    heading->add_theme_constant_override("separation", HEADING_GAP);
    // The heading takes the width left beside the picture, which gives its wrapped lines a width
    // to break at.
    heading->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    heading->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    add_line(heading, "ObjectName", info.title, 15, TooltipStyle::TITLE);
    // An NPC brings its own category; a map object has none and gets the general type line.
    Label* category = add_line(heading, "Category", info.category ? *info.category : engine::tr("OBJECT_TOOLTIP_TYPE"),
                               10, InteractiveObjectTooltip::CATEGORY_COLOR);
    category->set_uppercase(true);
}

}  // namespace

InteractiveObjectTooltip::InteractiveObjectTooltip() : engine::CanvasLayer("InteractiveObjectTooltip") {
    set_layer(LAYER);
}

// Null while no card exists, which includes the hover delay and the time after clear.
Control* InteractiveObjectTooltip::card() const { return _card.get(); }

// Builds a detached card that the caller owns until it is added to the layer. The width has a
// fixed minimum and the height is left at 0, so the wrapped text decides how tall the card
// becomes.
std::unique_ptr<Control> InteractiveObjectTooltip::build_card(const HoverCardInfo& info) {
    auto panel = std::make_unique<engine::PanelContainer>("InteractiveObjectTooltip");
    panel->set_custom_minimum_size({WIDTH, 0.0f});
    panel->set_theme(RetroGameTheme::get());
    panel->set_texture_filter(engine::TextureFilter::NEAREST);
    panel->add_theme_stylebox_override("panel", TooltipStyle::panel_style());

    auto* content = panel->add_new<engine::VBoxContainer>("Content");
    content->add_theme_constant_override("separation", CONTENT_GAP);
    add_header(content, info);
    content->add_child(TooltipStyle::make_separator("Separator"));
    add_line(content, "Description", info.description, 11, TooltipStyle::TEXT);
    // The second separator belongs to the tool line, so both are left out together.
    if (!info.tool.empty()) {
        content->add_child(TooltipStyle::make_separator("ToolSeparator"));
        // The tool's name is a parameter of the line, never its format.
        const std::string line =
            engine::TextFormat::format(engine::tr("OBJECT_TOOLTIP_REQUIRED_TOOL"), engine::Value::array({info.tool}));
        add_line(content, "RequiredTool", line, 10, TooltipStyle::MUTED);
    }
    // The card never takes a click meant for the world under it.
    TooltipStyle::ignore_mouse(panel.get());
    return panel;
}

// Puts the card below and to the right of the cursor, and flips each axis by itself if the card
// would cross the far margin. A 200 wide card at cursor x 100 on a 250 wide screen flips to -100 -
// FLIP_GAP, which the clamp then brings back to SCREEN_MARGIN.
Vector2 InteractiveObjectTooltip::place(Vector2 cursor, Vector2 size, Vector2 screen) {
    Vector2 at = cursor + Vector2{CURSOR_OFFSET, CURSOR_OFFSET};
    if (at.x + size.x > screen.x - SCREEN_MARGIN) at.x = cursor.x - size.x - FLIP_GAP;
    if (at.y + size.y > screen.y - SCREEN_MARGIN) at.y = cursor.y - size.y - FLIP_GAP;
    // For a card larger than the screen the upper bound would fall below the lower one, which
    // std::clamp does not allow. The max makes them equal, so the card's left and top edges stay
    // in view.
    at.x = std::clamp(at.x, SCREEN_MARGIN, std::max(SCREEN_MARGIN, screen.x - size.x - SCREEN_MARGIN));
    at.y = std::clamp(at.y, SCREEN_MARGIN, std::max(SCREEN_MARGIN, screen.y - size.y - SCREEN_MARGIN));
    // Whole pixels keep the text and the nearest-filtered picture sharp.
    return {std::round(at.x), std::round(at.y)};
}

void InteractiveObjectTooltip::_place_at(Control& card, Vector2 cursor) {
    card.set_size({0.0f, 0.0f});  // takes its content size
    const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
    // Without a viewport the card's own size stands in for the screen, which leaves place no room
    // and puts the card at the margin.
    const Vector2 screen = view ? view->get_visible_rect().size : card.get_size();
    card.set_position(place(cursor, card.get_size(), screen));
}

// Meant to be called once per frame with that frame's time, also when nothing is hovered: an empty
// key then clears the old card.
void InteractiveObjectTooltip::track(const HoverCardTarget& target, Vector2 cursor, double frame_seconds) {
    const std::string& locale = engine::TranslationServer::get().get_locale();
    if (target.key != _key || locale != _locale) {
        clear();
        // Stored after clear, which empties the key. In the other order the new target would be
        // lost and its wait would begin anew on each call.
        _key = target.key;
        _locale = locale;
    }
    if (_key.empty()) return;
    // A negative frame time counts as 0, so the wait never runs backwards.
    _hovered_seconds += std::max(0.0, frame_seconds);
    // Frame times summed in floating point fall a hair short of the delay they add up to.
    if (_hovered_seconds + 1e-9 < HOVER_DELAY) return;
    Control* shown = _card.get();
    if (!shown) {
        // Built once per target and language; shown the next frame, measured and placed.
        std::unique_ptr<Control> built = build_card(InteractiveObjectInfo::resolve(target, get_tree()));
        // Unseen for this frame, because its size and place are not settled yet; the next call
        // places it and makes it opaque.
        built->set_modulate(TRANSPARENT);
        _card = static_cast<Control*>(add_child(std::move(built)));
        _card->set_size({0.0f, 0.0f});
        return;
    }
    // Repeated on every call while the card is up, so it follows the cursor and flips at the
    // screen's edges.
    _place_at(*shown, cursor);
    shown->set_modulate(OPAQUE);
}

void InteractiveObjectTooltip::clear() {
    _key.clear();
    _hovered_seconds = 0.0;
    if (Control* shown = _card.get()) {
        // The node is freed later, not at once, so it is hidden now to keep the old card from
        // showing beside a new one.
        shown->set_visible(false);
        shown->queue_free();
    }
    // Forgotten at once, even though the node may still exist, so track sees no card and can build
    // the next.
    _card = nullptr;
}

}  // namespace game
