// The minigame's card: its layout, the pips, the action's title and icon and the keycap.

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Texture.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/IconFont.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/actions.h"
#include "src/ui/notice_fonts.h"
#include "src/core/packaged_asset.h"
#include "src/core/store_text.h"
#include "src/ui/overlays/timing_minigame.h"
#include "src/ui/overlays/timing_track.h"

namespace game {

using engine::Color;
using engine::Control;
using engine::Label;

namespace {

constexpr float PIP_WIDTH = 15.0f;
constexpr float PIP_HEIGHT = 4.0f;
// A full row of 8 pips is 8 * 15 + 7 * 3 = 141 units wide.
constexpr int PIP_GAP = 3;
constexpr Color OUTLINE{0.04f, 0.035f, 0.03f, 1.0f};
constexpr Color PIP_LIT_BORDER{0.62f, 0.92f, 0.58f, 1.0f};
constexpr Color PIP_DARK{0.17f, 0.17f, 0.17f, 1.0f};
constexpr Color PIP_DARK_BORDER{0.38f, 0.38f, 0.38f, 1.0f};

// Makes a new box on each call, so a caller may go on to change its own, as the card does with a
// shadow and the keycap with a thicker bottom edge.
std::shared_ptr<engine::StyleBoxFlat> flat(const Color& fill, const Color& border, int border_width, int radius) {
    auto box = std::make_shared<engine::StyleBoxFlat>(fill);
    box->set_border_color(border);
    box->set_border_width_all(border_width);
    box->set_corner_radius_all(radius);
    return box;
}

// Applied control by control to the pieces built here, not just once to the card, so none of them
// stops a click meant for the game.
void no_pointer(Control* control) { control->set_mouse_filter(Control::MouseFilter::IGNORE); }

// The shared look of the card's outlined labels. Without a bold font the label keeps whatever its
// theme gives it, so a failed font load costs only the style.
Label* text(Control* parent, const char* name, int size, const Color& color, const NoticeFonts& fonts) {
    auto* label = parent->add_new<Label>(name);
    no_pointer(label);
    if (fonts.bold) label->add_theme_font_override("font", fonts.bold);
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", color);
    label->add_theme_constant_override("outline_size", 2);
    label->add_theme_color_override("font_outline_color", OUTLINE);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    return label;
}

std::string trimmed_upper(std::string_view text) { return store_text::upper(store_text::trimmed(text)); }

}  // namespace

// Builds the tree once: a row holding the icon frame, a body that takes the spare width, and the
// keycap. The body stacks the heading, the track and the pips. Members are set as their controls
// are made, and the other methods check most of them for null before use. Needs _fonts to be set
// already.
void TimingMinigame::_build_card() {
    auto* card = add_new<engine::PanelContainer>("Card");
    _card = card;
    no_pointer(card);
    card->set_custom_minimum_size(CARD_SIZE);
    auto back = flat(Color{0.06f, 0.055f, 0.05f, 0.92f}, Color{0.55f, 0.4f, 0.22f, 1.0f}, 1, 7);
    back->set_shadow_color(Color{0, 0, 0, 0.45f});
    back->set_shadow_size(3);
    back->set_shadow_offset({0, 3});
    card->add_theme_stylebox_override("panel", back);

    auto* margins = card->add_new<engine::MarginContainer>("Margins");
    no_pointer(margins);
    margins->add_theme_constant_override("margin_left", 8);
    margins->add_theme_constant_override("margin_right", 8);
    margins->add_theme_constant_override("margin_top", 7);
    margins->add_theme_constant_override("margin_bottom", 7);
    auto* row = margins->add_new<engine::HBoxContainer>("Row");
    no_pointer(row);
    row->add_theme_constant_override("separation", 8);

    auto* frame = row->add_new<engine::PanelContainer>("IconFrame");
    _icon_frame = frame;
    no_pointer(frame);
    frame->set_custom_minimum_size({48, 48});
    frame->set_v_size_flags(SIZE_SHRINK_CENTER);
    frame->add_theme_stylebox_override("panel", flat(Color{0.1f, 0.09f, 0.08f, 1.0f}, Color{0.4f, 0.3f, 0.18f, 1.0f}, 1, 5));
    // Picture and glyph share this frame, and _show_action shows one and hides the other. The
    // picture starts hidden because no action is known yet.
    auto* icon = frame->add_new<engine::TextureRect>("Icon");
    _icon = icon;
    no_pointer(icon);
    icon->set_custom_minimum_size({30, 30});
    icon->set_h_size_flags(SIZE_SHRINK_CENTER);
    icon->set_v_size_flags(SIZE_SHRINK_CENTER);
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // Nearest sampling keeps the hard edges of small pixel pictures when they are scaled.
    icon->set_texture_filter(engine::TextureFilter::NEAREST);
    icon->hide();
    _glyph = text(frame, "Glyph", 22, COLOR_GOLD, *_fonts);
    _glyph->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);

    auto* body = row->add_new<engine::VBoxContainer>("Body");
    no_pointer(body);
    body->set_h_size_flags(SIZE_EXPAND_FILL);
    body->add_theme_constant_override("separation", 4);
    auto* heading = body->add_new<engine::HBoxContainer>("Heading");
    no_pointer(heading);
    heading->add_theme_constant_override("separation", 6);
    _title = text(heading, "Title", 11, COLOR_TEXT, *_fonts);
    // The title takes what the other two labels leave and is clipped, so a long translated name
    // cannot push them out of the card.
    _title->set_h_size_flags(SIZE_EXPAND_FILL);
    _title->set_clip_text(true);
    _feedback = text(heading, "Feedback", 10, COLOR_MUTED, *_fonts);
    // The reserved width keeps the title from shifting as short judgements come and go; longer
    // text ends in an ellipsis.
    _feedback->set_custom_minimum_size({58, 0});
    _feedback->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    _feedback->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    _progress = text(heading, "Progress", 10, COLOR_GOLD, *_fonts);
    _progress->set_custom_minimum_size({38, 0});
    _progress->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    _track = body->add_new<TimingTrack>();
    _track->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* pips = body->add_new<engine::HBoxContainer>("HitPips");
    _pips = pips;
    no_pointer(pips);
    pips->add_theme_constant_override("separation", PIP_GAP);
    pips->set_alignment(engine::BoxContainer::AlignmentMode::END);

    auto* keycap = row->add_new<engine::PanelContainer>("Keycap");
    no_pointer(keycap);
    keycap->set_custom_minimum_size({38, 42});
    keycap->set_v_size_flags(SIZE_SHRINK_CENTER);
    auto top = flat(Color{0.86f, 0.83f, 0.74f, 1.0f}, Color{0.12f, 0.1f, 0.08f, 1.0f}, 2, 6);
    // A bottom edge of 4 against 2 on the other sides gives the cap the raised look of a key.
    top->set_border_width(engine::SIDE_BOTTOM, 4);
    keycap->add_theme_stylebox_override("panel", top);
    // Made without text(), because dark letters on the light cap need no outline.
    _keycap = keycap->add_new<Label>("Label");
    no_pointer(_keycap.get());
    if (_fonts->bold) _keycap->add_theme_font_override("font", _fonts->bold);
    _keycap->add_theme_font_size_override("font_size", 13);
    _keycap->add_theme_color_override("font_color", Color{0.1f, 0.09f, 0.07f, 1.0f});
    _keycap->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _keycap->set_vertical_alignment(engine::VerticalAlignment::CENTER);

    // Last, since these write into the controls made above. Action 0 gives an empty title and the
    // fallback glyph, so the card is complete before any session.
    _show_action(0);
    _refresh_keycap();
    _rebuild_pips();
    _refresh_progress();
}

// Hangs the card from the middle of the bottom edge, so it follows a change of window size by
// itself. The offsets are -204 and 204 across, and -234 and -156 down: in a parent 1080 high the
// card spans y 846 to 924. Repeating the call changes nothing, and each entrance does repeat it.
void TimingMinigame::_place_card() {
    if (!_card) return;
    _card->set_anchor(engine::SIDE_LEFT, 0.5f);
    _card->set_anchor(engine::SIDE_RIGHT, 0.5f);
    _card->set_anchor(engine::SIDE_TOP, 1.0f);
    _card->set_anchor(engine::SIDE_BOTTOM, 1.0f);
    _card->set_offset(engine::SIDE_LEFT, -CARD_SIZE.x / 2.0f);
    _card->set_offset(engine::SIDE_RIGHT, CARD_SIZE.x / 2.0f);
    _card->set_offset(engine::SIDE_TOP, -(CARD_BOTTOM_MARGIN + CARD_SIZE.y));
    _card->set_offset(engine::SIDE_BOTTOM, -CARD_BOTTOM_MARGIN);
}

void TimingMinigame::_rebuild_pips() {
    if (!_pips) return;
    while (_pips->get_child_count() > 0) _pips->remove_child(_pips->get_child(0));
    // At most MAX_PIPS are made. With 12 hits required there are 8 pips, each still standing for
    // one hit, and the progress text carries the full count.
    const std::int64_t shown = std::min<std::int64_t>(_required_hits, MAX_PIPS);
    for (std::int64_t n = 1; n <= shown; ++n) {
        auto* pip = _pips->add_new<engine::Panel>("Hit" + std::to_string(n));
        no_pointer(pip);
        pip->set_custom_minimum_size({PIP_WIDTH, PIP_HEIGHT});
        pip->set_v_size_flags(SIZE_SHRINK_CENTER);
    }
    // New pips have no style of their own until this gives them one.
    _light_pips();
}

// Restyles the existing pips from _hits without adding or removing any, so a change in the
// required hits needs _rebuild_pips first.
void TimingMinigame::_light_pips() {
    if (!_pips) return;
    for (int i = 0; i < _pips->get_child_count(); ++i) {
        auto* pip = dynamic_cast<Control*>(_pips->get_child(i));
        if (!pip) continue;
        // The index starts at 0 and hits at 1: with 3 hits, indices 0 to 2 are lit. Hits beyond
        // the last pip change nothing more.
        const bool lit = i + 1 <= _hits;
        pip->add_theme_stylebox_override("panel", lit ? flat(COLOR_GREEN, PIP_LIT_BORDER, 1, 1)
                                                      : flat(PIP_DARK, PIP_DARK_BORDER, 1, 1));
        // Keeps the state readable on the pip itself, without comparing style boxes.
        pip->set_meta("lit", engine::Value(lit));
    }
}

// Tries a picture first, then a glyph. An id of zero or less means no action and skips both
// lookups; a missing action store costs only the icon, as the title does not depend on that
// pointer.
void TimingMinigame::_show_action(std::int64_t action_id) {
    if (_title) _title->set_text(action_id > 0 ? engine::tr(Actions::action_name(action_id)) : "");
    const Actions* actions = Actions::get();
    const std::string icon = action_id > 0 && actions ? actions->action_icon(action_id) : "";
    // A picture only from the packaged files; anything else falls back to a glyph.
    if (!icon.empty() && icon.rfind("fa:", 0) != 0 && _icon) {
        // A picture that fails to load drops through to the glyph below, so the frame is not left
        // empty by a bad path.
        if (engine::TextureRef picture = PackagedAsset::load_texture(icon)) {
            _icon->set_texture(std::move(picture));
            _icon->show();
            if (_glyph) {
                _glyph->set_text("");
                _glyph->hide();
            }
            return;
        }
    }
    // Only names that begin with "fa:" are passed on; an empty name or a picture path is replaced
    // by the fallback. _show_glyph relies on this prefix.
    _show_glyph(icon.rfind("fa:", 0) == 0 ? std::string_view(icon) : FALLBACK_ICON);
}

// Expects "fa:style/name". The picture is hidden first, so one left from an earlier action cannot
// remain beside the glyph.
void TimingMinigame::_show_glyph(std::string_view icon) {
    if (_icon) _icon->hide();
    if (!_glyph) return;
    std::string glyph;
    std::shared_ptr<engine::Font> face;
    // Cuts off "fa:" without checking it; a name shorter than three characters would make substr
    // throw.
    const std::string_view rest = icon.substr(3);
    const std::size_t slash = rest.find('/');
    // Exactly one slash is accepted: "solid/hand-pointer" splits into style "solid" and name
    // "hand-pointer", while "solid/a/b" leaves the glyph empty.
    if (slash != std::string_view::npos && rest.find('/', slash + 1) == std::string_view::npos && _fonts->icons) {
        const std::string_view style = rest.substr(0, slash);
        if (style == "solid" || style == "regular" || style == "brands") {
            glyph = _fonts->icons->glyph(style, rest.substr(slash + 1));
            face = _fonts->icons->font(style);
        }
    }
    // The font must match the style the glyph was looked up in. With no face found, the label
    // keeps its previous font and the text is empty.
    if (face) _glyph->add_theme_font_override("font", face);
    _glyph->set_text(glyph);
    _glyph->show();
}

std::string TimingMinigame::get_title() const { return _title ? _title->get_text() : ""; }

// Empty while a picture is shown, because _show_action hides the glyph label then.
std::string TimingMinigame::get_icon_glyph() const {
    return _glyph && _glyph->is_visible() ? _glyph->get_text() : "";
}

// Shows the first binding that yields a name, in the input map's order. Runs at build, at each
// session start and whenever the hotkeys change, so a new binding appears on an open card too.
void TimingMinigame::_refresh_keycap() {
    std::string label;
    for (const engine::InputEvent* event : engine::InputMap::get().action_get_events(INPUT_ACTION)) {
        if (const auto* key = dynamic_cast<const engine::InputEventKey*>(event)) {
            // The physical key is preferred and the logical one serves only when no physical key
            // is set.
            const engine::Key code = key->physical_keycode != engine::Key::NONE ? key->physical_keycode : key->keycode;
            if (code != engine::Key::NONE) label = trimmed_upper(engine::key_name(code));
        }
        // Reached with an empty label by events that are not keys and by keys without a code;
        // their own description is used instead.
        if (label.empty()) label = trimmed_upper(event->as_text());
        if (!label.empty()) break;
    }
    // "F" is only a label for the case where no binding gives a name; it binds nothing.
    if (_keycap) _keycap->set_text(label.empty() ? "F" : label);
}

std::string TimingMinigame::keycap_text() const { return _keycap ? _keycap->get_text() : ""; }

}  // namespace game
