/*
 * Shows a place name and description in a panel that fades in, holds, fades out and hides itself.
 * Each call of show_location stops the running fade, sets the texts, lays the panel out and starts
 * a new tween. Layout limits the visible lines to the height left under the utilities, then
 * centres the panel. It runs again when the utilities or the panel's minimum size change, and all
 * delayed callbacks check that the banner still exists.
 */
#include "src/ui/hud/location_banner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/store_text.h"
#include "src/ui/components/party_status_visuals.h"
#include "src/ui/hud/top_hud_layout.h"

namespace game {

namespace layout = top_hud_layout;
namespace val = engine::val;

namespace {

constexpr engine::Color BANNER_FILL{0.03f, 0.035f, 0.045f, 0.86f};
constexpr engine::Color BANNER_BORDER{0.78f, 0.63f, 0.29f, 0.85f};
constexpr engine::Color DESCRIPTION_COLOR{0.86f, 0.84f, 0.78f, 1.0f};

// The limit counts bytes and is applied before translation, so it bounds the key or plain name
// from the location data and not the translated text.
std::string shown_text(const engine::Value& location, const char* key) {
    std::string text = store_text::trimmed(val::get_string(location, key));
    if (text.size() > LocationBanner::MAX_TEXT_BYTES) text.resize(LocationBanner::MAX_TEXT_BYTES);
    // The map names its places by catalog key; a plain name has no translation and stays as it is.
    return engine::tr(text);
}

}  // namespace

// The panel, its box and both labels all ignore the mouse; one left out would take clicks meant
// for whatever lies under the banner. It starts hidden and fully transparent, ready for the first
// fade.
LocationBanner::LocationBanner() : engine::PanelContainer("LocationBanner") {
    set_mouse_filter(MouseFilter::IGNORE);
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(BANNER_FILL);
    style->set_border_color(BANNER_BORDER);
    style->set_border_width_all(1);
    style->set_corner_radius_all(4);
    style->set_content_margin(engine::SIDE_LEFT, 16.0f);
    style->set_content_margin(engine::SIDE_RIGHT, 16.0f);
    style->set_content_margin(engine::SIDE_TOP, 8.0f);
    style->set_content_margin(engine::SIDE_BOTTOM, 8.0f);
    add_theme_stylebox_override("panel", style);
    _text = add_new<engine::VBoxContainer>("Text");
    _text->set_mouse_filter(MouseFilter::IGNORE);
    _text->add_theme_constant_override("separation", 2);
    _name = _text->add_new<engine::Label>("Name");
    _description = _text->add_new<engine::Label>("Description");
    for (engine::Label* label : {_name, _description}) {
        label->set_mouse_filter(MouseFilter::IGNORE);
        label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        label->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
        label->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    }
    PartyStatusVisuals::style_label(_name, PartyStatusVisuals::NAME_COLOR, 20, 2);
    PartyStatusVisuals::style_label(_description, DESCRIPTION_COLOR, 13, 1);
    set_modulate({1.0f, 1.0f, 1.0f, 0.0f});
    hide();
}

// The tween must end with the banner, since its steps act on it.
LocationBanner::~LocationBanner() { _stop_fade(); }

void LocationBanner::_ready() {
    // Keeps a second _ready from connecting the handlers twice.
    if (_started) return;
    _started = true;
    const engine::ObjectRef<LocationBanner> self(this);
    layout::watch_utilities(this, [self] {
        if (self) self->_apply_layout();
    });
    // The layout waits for a deferred call because _fit_lines can itself change the minimum size;
    // running it directly from the signal could re-enter it.
    minimum_size_changed.connect(this, [self] {
        if (engine::SceneTree* tree = self ? self->get_tree() : nullptr)
            tree->call_deferred([self] {
                if (self) self->_apply_layout();
            });
    });
    _apply_layout();
}

// Works without a running fade as well, so callers need no test.
void LocationBanner::_stop_fade() {
    if (_fade) _fade->kill();
    _fade.reset();
}

void LocationBanner::show_location(const engine::Value& location) {
    // Comes first so that the old fade can neither change the alpha nor hide the banner while the
    // new place is shown.
    _stop_fade();
    // Anything but a filled object means there is no place to show, and the banner goes away at
    // once without a fade.
    if (!location.is_object() || location.empty()) {
        hide();
        return;
    }
    _name->set_text(shown_text(location, "name"));
    _description->set_text(shown_text(location, "description"));
    // A hidden description tells _fit_lines to give all the height to the name.
    _description->set_visible(!_description->get_text().empty());
    set_modulate({1.0f, 1.0f, 1.0f, 0.0f});
    show();
    // Has to follow the texts and the visibility, because the line counts depend on both.
    _apply_layout();
    ++_fades;
    // Without a tree there is no tween, so the alpha stays at 0; the call has still been counted
    // in _fades.
    if (!is_inside_tree()) return;
    const engine::ObjectRef<LocationBanner> self(this);
    auto alpha = [self](float a) {
        if (self) self->set_modulate({1.0f, 1.0f, 1.0f, a});
    };
    _fade = engine::Tween::create(this);
    _fade->tween_method<float>(alpha, 0.0f, 1.0f, FADE_IN).set_trans(engine::TransitionType::QUAD).set_ease(engine::EaseType::OUT);
    _fade->tween_interval(HOLD);
    _fade->tween_method<float>(alpha, 1.0f, 0.0f, FADE_OUT).set_trans(engine::TransitionType::LINEAR);
    _fade->tween_callback([self] {
        if (self) self->hide();
    });
}

// Lines are fitted before centring, since they decide the panel's height.
void LocationBanner::_apply_layout() {
    const float top = layout::below_utilities(this);
    _fit_lines(top);
    layout::center(this, WIDTH, top);
}

// Shares the free height between the two labels: the name is served first, but one description
// line is set aside for it to leave. Each label keeps at least one line, even when the space is
// too small.
void LocationBanner::_fit_lines(float top) {
    float available = layout::canvas_height(this) - top - layout::GAP - BOSS_HEIGHT_RESERVE - layout::SIDE_MARGIN;
    if (auto style = get_theme_stylebox("panel")) available -= style->get_minimum_size().y;
    // The floor of 1 keeps the divisions below from dividing by zero when a font reports no
    // height.
    const float title_h = std::max(1.0f, _name->get_line_height());
    const float text_h = std::max(1.0f, _description->get_line_height());
    int title_lines = 1;
    // Starts from the present value, so a hidden description is not changed further down.
    int text_lines = _description->get_max_lines_visible();
    if (_description->is_visible()) {
        available -= static_cast<float>(_text->get_theme_constant("separation"));
        // With 100 available, a title line of 28 and a text line of 18, the name gets floor(82 /
        // 28) = 2 lines. The description then gets floor((100 - 56) / 18) = 2, both subject to
        // their maximum.
        title_lines = std::clamp(static_cast<int>(std::floor((available - text_h) / title_h)), 1, NAME_MAX_LINES);
        text_lines = std::clamp(static_cast<int>(std::floor((available - title_lines * title_h) / text_h)), 1,
                                DESCRIPTION_MAX_LINES);
    } else {
        title_lines = std::clamp(static_cast<int>(std::floor(available / title_h)), 1, NAME_MAX_LINES);
    }
    // Applied only on a real change. Updating each time could raise minimum_size_changed again and
    // keep the deferred layout going without end.
    if (_name->get_max_lines_visible() != title_lines) {
        _name->set_max_lines_visible(title_lines);
        _name->update_minimum_size();
    }
    if (_description->get_max_lines_visible() != text_lines) {
        _description->set_max_lines_visible(text_lines);
        _description->update_minimum_size();
    }
}

}  // namespace game
