// The watch overlay's panels: the banner with the watched one's name and its buttons,
// and a player's card with its portrait, three bars and gold. Every text is set as plain
// text (the labels read no markup), server text made safe by gm_text::shown.

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/entity.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/outfit_db.h"
#include "src/stores/profession_catalog.h"
#include "src/ui/overlays/watch_overlay.h"
#include "src/ui/overlays/watch_scene.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr engine::Color PANEL_BG{0.035f, 0.047f, 0.063f, 0.96f};
constexpr engine::Color PANEL_BORDER{0.541f, 0.427f, 0.231f};
constexpr engine::Color TITLE_COLOR{0.941f, 0.863f, 0.651f};
constexpr engine::Color SUBTITLE_COLOR{0.61f, 0.57f, 0.49f};
// In the order health, mana, experience, the same as BAR_NAMES and the BARS table in
// _refresh_texts(). The three are matched by index, so a change of order must be made in all of
// them.
constexpr std::array<engine::Color, 3> BAR_FILLS = {
    engine::Color{0.72f, 0.19f, 0.16f}, engine::Color{0.18f, 0.38f, 0.78f}, engine::Color{0.72f, 0.54f, 0.12f}};
constexpr std::array<const char*, 3> BAR_NAMES = {"HpBar", "ManaBar", "ExpBar"};
constexpr float BAR_HEIGHT = 18.0f;
constexpr float PORTRAIT_PX = 48.0f;

// Makes a new box on each call. With a border of 0 the edge colour has no effect, as for the bar
// fills.
engine::StyleBoxRef flat(const engine::Color& bg, int border, const engine::Color& edge, int margin) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(bg);
    box->set_border_width_all(border);
    box->set_border_color(edge);
    box->set_content_margin_all(static_cast<float>(margin));
    return box;
}

// The overlay itself ignores the mouse, so its panels must stop it; otherwise clicks on the banner
// or card would reach what lies beneath.
engine::PanelContainer* panel(engine::Control& parent, const char* name) {
    auto* box = parent.add_new<engine::PanelContainer>(name);
    box->add_theme_stylebox_override("panel", flat(PANEL_BG, 2, PANEL_BORDER, 8));
    box->set_mouse_filter(engine::Control::MouseFilter::STOP);
    return box;
}

// Without the catalog the id itself is shown. The caller has already passed it through
// gm_text::shown.
std::string profession_name(const std::string& id) {
    const ProfessionCatalog* catalog = ProfessionCatalog::get();
    return catalog ? catalog->display_name(id) : id;
}

}  // namespace

// Called from the constructor, so the node pointers are set before a message or a frame can use
// them. The parents hold the nodes; the members only point to them.
void WatchOverlay::_build() {
    _banner = panel(*this, "Banner");
    auto* column = _banner->add_new<engine::VBoxContainer>("Column");
    _title = column->add_new<engine::Label>("Title");
    _title->add_theme_color_override("font_color", TITLE_COLOR);
    _title->add_theme_font_size_override("font_size", 16);
    _title->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _subtitle = column->add_new<engine::Label>("Subtitle");
    _subtitle->add_theme_color_override("font_color", SUBTITLE_COLOR);
    _subtitle->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    auto* buttons = column->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    _prev = buttons->add_new<engine::Button>("Prev");
    _next = buttons->add_new<engine::Button>("Next");
    _exit = buttons->add_new<engine::Button>("Exit");
    // The buttons take no keyboard focus, so keys meant for the game or for leaving the watch do
    // not press them.
    for (engine::Button* button : {_prev, _next, _exit}) button->set_focus_mode(FocusMode::NONE);
    // The buttons only call step_target() and stop(), which check the staff right and the active
    // state themselves.
    _prev->pressed.connect(this, [this] { step_target(-1); });
    _next->pressed.connect(this, [this] { step_target(1); });
    _exit->pressed.connect(this, [this] { stop(); });

    _card_panel = panel(*this, "Card");
    _card_panel->set_position(CARD_POSITION);
    _card_panel->set_custom_minimum_size({CARD_MIN_WIDTH, 0.0f});
    auto* card = _card_panel->add_new<engine::VBoxContainer>("Column");
    _portrait = card->add_new<engine::TextureRect>("Portrait");
    _portrait->set_custom_minimum_size({PORTRAIT_PX, PORTRAIT_PX});
    // The picture's own size is ignored, so a large outfit frame does not widen the card; it is
    // scaled into the 48 pixel square with its proportions kept.
    _portrait->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    _portrait->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // Hidden until _refresh_portrait() has a picture, so a card without one leaves no blank
    // square.
    _portrait->hide();
    _card_name = card->add_new<engine::Label>("Name");
    _card_name->add_theme_color_override("font_color", TITLE_COLOR);
    for (std::size_t i = 0; i < _bars.size(); ++i) {
        engine::ProgressBar* bar = card->add_new<engine::ProgressBar>(BAR_NAMES[i]);
        bar->set_custom_minimum_size({0.0f, BAR_HEIGHT});
        // The built-in percentage is off because the label added below shows the actual numbers
        // across the whole bar.
        bar->set_show_percentage(false);
        bar->add_theme_stylebox_override("fill", flat(BAR_FILLS[i], 0, BAR_FILLS[i], 0));
        bar->add_theme_stylebox_override("background", flat(engine::Color{0.0f, 0.0f, 0.0f, 0.55f}, 1, PANEL_BORDER, 0));
        engine::Label* text = bar->add_new<engine::Label>("Text");
        text->set_anchors_preset(LayoutPreset::FULL_RECT);
        text->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        text->set_vertical_alignment(engine::VerticalAlignment::CENTER);
        text->add_theme_font_size_override("font_size", 12);
        _bars[i] = bar;
        _bar_texts[i] = text;
    }
    _gold = card->add_new<engine::Label>("Gold");
    // Gold reuses the experience bar's colour, lightened to be readable as text.
    _gold->add_theme_color_override("font_color", BAR_FILLS[2].lightened(0.3f));
    _card_panel->hide();
}

// For an NPC the stored name is a translation key, so it is translated at each call and follows a
// change of language. A player's name is used as it is, already cleaned when it was stored.
std::string WatchOverlay::_display_name() const {
    return _npc_key.empty() ? _target_name : gm_text::shown(engine::tr(_target_name));
}

// Rewrites all texts from the current state, so it can run after any message or a change of
// language. It ends in one of three ways: an NPC with no card, a player whose card has not come,
// or a player with the card filled and shown.
void WatchOverlay::_refresh_texts() {
    _title->set_text(engine::TextFormat::format(engine::tr("GM_SPECTATE_WATCHING"), Value::array({_display_name()})));
    _prev->set_text(engine::tr("GM_SPECTATE_PREV"));
    _next->set_text(engine::tr("GM_SPECTATE_NEXT"));
    _exit->set_text(engine::tr("GM_SPECTATE_EXIT"));
    if (!_npc_key.empty()) {
        // Stays empty until the NPC list has come; on_npc_list() then calls this method again and
        // the subtitle gets its map.
        std::string map_name;
        for (const Value& row : _npcs)
            if (val::get_string(row, "key") == _npc_key) map_name = gm_text::shown(val::get_string(row, "map_name"));
        _subtitle->set_text(engine::TextFormat::format(engine::tr("GM_SPECTATE_NPC_SUBTITLE"), Value::array({map_name})));
        _card_panel->hide();
        return;
    }
    // The time between the start message and the first card: the banner already names the player,
    // but there are no figures to show.
    if (_card.is_null()) {
        _subtitle->set_text("");
        _card_panel->hide();
        return;
    }
    std::string subtitle = engine::TextFormat::format(
        engine::tr("GM_SPECTATE_SUBTITLE"),
        Value::array({val::get_int(_card, "level"), profession_name(gm_text::shown(val::get_string(_card, "profession")))}));
    // The tag is appended to the finished subtitle, so the translated line needs no second form
    // for dead players.
    if (val::get_bool(_card, "is_dead")) subtitle += "  · " + engine::tr("GM_SPECTATE_TAG_DEAD");
    _subtitle->set_text(subtitle);
    _card_name->set_text(_target_name);
    static constexpr std::array<std::array<const char*, 3>, 3> BARS = {{
        {"GM_SPECTATE_HP", "hp", "max_hp"}, {"GM_SPECTATE_MANA", "mana", "max_mana"}, {"GM_SPECTATE_EXP", "experience", "exp_to_next"}}};
    for (std::size_t i = 0; i < BARS.size(); ++i) {
        const std::int64_t value = val::get_int(_card, BARS[i][1]);
        const std::int64_t maximum = val::get_int(_card, BARS[i][2]);
        // The bar needs a range above zero, so a maximum of 0 or less counts as 1. With a value of
        // 120 and a maximum of 100 the bar stops at 100, while the text still gives both numbers
        // as received.
        _bars[i]->set_max(static_cast<double>(std::max<std::int64_t>(1, maximum)));
        _bars[i]->set_value(static_cast<double>(std::clamp<std::int64_t>(value, 0, std::max<std::int64_t>(1, maximum))));
        _bar_texts[i]->set_text(engine::TextFormat::format(engine::tr(BARS[i][0]), Value::array({value, maximum})));
    }
    _gold->set_text(engine::TextFormat::format(engine::tr("GM_SPECTATE_GOLD"), Value::array({val::get_int(_card, "gold")})));
    // Shown only after every field is filled, so an earlier player's figures do not appear.
    _card_panel->show();
}

// _follow_target() calls this every frame while a player's card and character are present, so the
// usual path has to end at the comparison with _portrait_of.
void WatchOverlay::_refresh_portrait() {
    // The watched one's look as the client draws it, once per outfit.
    const Entity* target = _scene ? _scene->character(false, _target_id) : nullptr;
    if (!target || target->outfit_id.empty() || target->outfit_id == _portrait_of) return;
    // Remembered before the lookup, so an outfit that is unknown or has no picture is not looked
    // up again every frame.
    _portrait_of = target->outfit_id;
    OutfitDB* outfits = OutfitDB::get();
    // The id comes from the server, so its form is checked before the outfit store sees it; the &&
    // stops at the first test that fails.
    const bool known = gm_text::plain_id(target->outfit_id) && outfits && outfits->has_outfit(target->outfit_id);
    const auto frames = known ? outfits->frames_for(target->outfit_id) : nullptr;
    // The portrait is the first frame of the "idle_down" animation. A missing animation gives
    // null, which the steps below pass on.
    const engine::TextureRef frame =
        frames && frames->has_animation("idle_down") ? frames->get_frame_texture("idle_down", 0) : nullptr;
    auto picture = frame ? OutfitColorizer::still_picture(frame, OutfitColorizer::tints_from(target->outfit_colors)) : nullptr;
    _portrait->set_texture(picture);
    // Without a picture the node is hidden, so the former outfit does not stay on the card.
    _portrait->set_visible(picture != nullptr);
}

}  // namespace game
