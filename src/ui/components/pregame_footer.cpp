/*
 * Builds a strip along the bottom with a status panel in the centre and a language choice at the
 * left. show_status sets the text, its colour and the mode of the bar; show_state calls it and
 * adds the state, a sound and a fade-in. _start_sweep and _stop_sweep switch the flag and the
 * per-frame processing together, so _process runs for the moving bar alone. A chosen language goes
 * out through Global, and its language_changed signal sets the selection again.
 */
#include "src/ui/components/pregame_footer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Tween.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "src/core/global.h"
#include "src/ui/ui_sound.h"

namespace game {

namespace {

constexpr float BAR_WIDTH = 160.0f;
constexpr float BAR_HEIGHT = 8.0f;

// Searching backwards from position 0 tests only the start of the text, so "pl" and "pl_PL" both
// match. Every other locale is shown as English.
bool locale_is_polish() { return engine::TranslationServer::get().get_locale().rfind("pl", 0) == 0; }

}  // namespace

PregameFooter::PregameFooter() : engine::Control("PregameFooter") {
    set_anchors_preset(LayoutPreset::BOTTOM_WIDE);
    // The preset ties top and bottom to the parent's lower edge, so the negative offset is what
    // gives the strip its height.
    set_offset(engine::SIDE_TOP, -HEIGHT);
    set_offset(engine::SIDE_BOTTOM, 0.0f);
    // The strip spans the full width, so it and the containers of the status ignore the mouse;
    // otherwise they would take clicks meant for controls beneath them.
    set_mouse_filter(MouseFilter::IGNORE);

    auto* center = add_new<engine::CenterContainer>("StatusCenter");
    center->set_anchors_preset(LayoutPreset::FULL_RECT);
    center->set_mouse_filter(MouseFilter::IGNORE);
    _status_panel = center->add_new<engine::PanelContainer>("StatusPanel");
    _status_panel->set_mouse_filter(MouseFilter::IGNORE);
    auto* content = _status_panel->add_new<engine::HBoxContainer>("Content");
    content->add_theme_constant_override("separation", 10);
    _status_label = content->add_new<engine::Label>("StatusLabel");
    _status_label->set_v_size_flags(SIZE_SHRINK_CENTER);
    _progress_bar = content->add_new<engine::ProgressBar>("ProgressBar");
    _progress_bar->set_min(0.0);
    _progress_bar->set_max(100.0);
    _progress_bar->set_show_percentage(false);
    _progress_bar->set_custom_minimum_size({BAR_WIDTH, BAR_HEIGHT});
    _progress_bar->set_v_size_flags(SIZE_SHRINK_CENTER);
    _progress_bar->set_visible(false);

    _language_option = add_new<engine::OptionButton>("LanguageOption");
    _language_option->set_anchors_preset(LayoutPreset::LEFT_WIDE);
    _language_option->set_offset(engine::SIDE_LEFT, 12.0f);
    _language_option->set_offset(engine::SIDE_TOP, 8.0f);
    _language_option->set_offset(engine::SIDE_BOTTOM, -8.0f);
    // The order matters: _ready and _on_language_selected take index 0 for Polish and 1 for
    // English.
    _language_option->add_item("PL", 0);
    _language_option->add_item("EN", 1);
}

PregameFooter::~PregameFooter() = default;

engine::Color PregameFooter::state_color(StatusState state) {
    // The state's number is the index into the colour table, so the table must follow the order of
    // the enum and have an entry for each state. An entry that cannot be read as a colour gives
    // white.
    const auto index = static_cast<std::size_t>(state);
    return engine::Color::from_html(STATUS_STATE_COLORS[index]).value_or(engine::Color{1, 1, 1, 1});
}

void PregameFooter::_ready() {
    // Selected before the signal is connected, so the initial choice cannot come back as a request
    // to change the language.
    _language_option->select(locale_is_polish() ? 0 : 1);
    _language_option->item_selected.connect(this, &PregameFooter::_on_language_selected);
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            _language_option->select(locale_is_polish() ? 0 : 1);
        });
    // Hides the panel and stops any sweep whatever was set earlier, so a status has to be shown
    // after _ready to be seen.
    _status_panel->set_visible(false);
    set_process(false);
}

void PregameFooter::_on_language_selected(int index) {
    if (Global* global = Global::get()) global->change_language(index == 0 ? "pl" : "en");
}

const std::string& PregameFooter::status_text() const { return _status_label->get_text(); }

void PregameFooter::show_status(const std::string& message, const engine::Color& color, bool busy, double progress) {
    // A free colour stands for no particular state, so this falls back to INFO. show_state
    // therefore stores its own state after calling this method.
    _state = StatusState::INFO;
    _status_label->set_text(message);
    _status_label->add_theme_color_override("font_color", color);
    // The bar lies inside the panel, so an empty message hides it too, even when busy is true.
    _status_panel->set_visible(!message.empty());
    _progress_bar->set_visible(busy);
    if (!busy) {
        // Three cases: not busy stops the sweep, a progress of 0 or more stands still at that
        // value (140 is cut to 100), and a negative progress means the amount is unknown and
        // starts the sweep.
        _stop_sweep();
    } else if (progress >= 0.0) {
        _stop_sweep();
        _progress_bar->set_value(std::clamp(progress, 0.0, 100.0));
    } else {
        _start_sweep();
    }
}

void PregameFooter::set_progress(double value, const std::string& message) {
    // An empty message keeps the text already there, so a caller can move the bar alone.
    if (!message.empty()) _status_label->set_text(message);
    _status_panel->set_visible(true);
    _progress_bar->set_visible(true);
    // A sweep left running would overwrite the value in the next _process.
    _stop_sweep();
    _progress_bar->set_value(std::clamp(value, 0.0, 100.0));
}

void PregameFooter::show_state(const std::string& message, StatusState state, bool busy, double progress) {
    show_status(message, state_color(state), busy, progress);
    _state = state;
    // An empty message makes no sound, and neither does INFO.
    if (!message.empty()) {
        if (UISound* sound = UISound::get()) {
            if (state == StatusState::SUCCESS) sound->play_success();
            if (state == StatusState::WARNING) sound->play_warning();
            if (state == StatusState::ERROR) sound->play_error();
        }
    }
    // Two fades at once would both write the label's alpha, so the earlier one ends here.
    if (_fade) _fade->kill();
    engine::Color faded = _status_label->get_modulate();
    faded.a = 0.0f;
    _status_label->set_modulate(faded);
    // No fade is started outside the tree, so the alpha goes straight back to 1; otherwise the
    // text would stay invisible.
    if (!is_inside_tree()) {
        _status_label->set_modulate({faded.r, faded.g, faded.b, 1.0f});
        return;
    }
    engine::Label* label = _status_label;
    _fade = engine::Tween::create(this);
    _fade->tween_property<float>([label] { return label->get_modulate().a; },
                                 [label](float a) {
                                     // Read afresh at each step so that only the alpha changes and
                                     // a tint set during the fade is kept.
                                     engine::Color c = label->get_modulate();
                                     c.a = a;
                                     label->set_modulate(c);
                                 },
                                 1.0f, FADE_IN_S)
        .set_trans(engine::TransitionType::SINE)
        .set_ease(engine::EaseType::OUT);
}

void PregameFooter::use_flat_status_look() {
    // The empty box removes the panel's background, while its margins still hold the text off the
    // edges.
    auto flat = std::make_shared<engine::StyleBoxEmpty>();
    flat->set_content_margin(engine::SIDE_LEFT, 8.0f);
    flat->set_content_margin(engine::SIDE_TOP, 2.0f);
    flat->set_content_margin(engine::SIDE_RIGHT, 8.0f);
    flat->set_content_margin(engine::SIDE_BOTTOM, 2.0f);
    _status_panel->add_theme_stylebox_override("panel", std::move(flat));
}

void PregameFooter::_start_sweep() {
    _indeterminate = true;
    _indeterminate_value = 0.0;
    _progress_bar->set_value(0.0);
    set_process(true);
}

// The bar keeps the value the sweep had reached, so callers that show a fixed progress set it
// after this call.
void PregameFooter::_stop_sweep() {
    _indeterminate = false;
    set_process(false);
}

void PregameFooter::_process(double delta) {
    if (!_indeterminate) return;
    // The remainder carries over at the wrap: 98 plus a step of 5 goes on at 3, and even a very
    // long frame stays below 100.
    _indeterminate_value = std::fmod(_indeterminate_value + SWEEP_PER_SECOND * delta, 100.0);
    _progress_bar->set_value(_indeterminate_value);
}

}  // namespace game
