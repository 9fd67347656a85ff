/*
 * Draws the character page from two constant tables: ATTRIBUTES gives the six attribute rows and
 * DETAIL_GROUPS the seventeen detail rows. Control pointers live in arrays indexed like those
 * tables, so a row is found by its table position. `_build` creates the tree on entering the scene
 * or on the first `render`, whichever comes first. `render` then keeps its arguments in `_last`
 * and rewrites the rows, and a language change replays them through `_render_last`. Button presses
 * leave as signals and change nothing here, so a drafted point shows only once the owner calls
 * `render` again.
 */
#include "src/ui/hud/character_stats_view.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

namespace val = engine::val;
using engine::Label;

// The position here is also the index into `_attribute_rows`, so an added or removed entry needs
// the same size change there. Each effect must be spelled exactly like a key of DETAIL_GROUPS, or
// `detail_name` shows it untranslated.
const std::array<CharacterStatsView::AttributeInfo, 6> CharacterStatsView::ATTRIBUTES{{
    {"strength", "dumbbell", "attack", {"Attack Power", "Crit Damage", "Udźwig", "", ""}},
    {"agility", "person-running", "movement_speed", {"Defense", "Dodge Chance", "Attack Speed", "Action Points", ""}},
    {"vitality", "heart", "max_hp", {"Max HP", "HP Regen", "Defense", "Magic Def", ""}},
    {"intelligence", "brain", "max_mana", {"Max Mana", "Mana Regen", "Magic Power", "Magic Def", ""}},
    {"dexterity", "bullseye", "hit_chance", {"Attack Power", "Magic Power", "Magic Def", "Crit Chance", "Hit Chance"}},
    {"luck", "clover", "dodge_chance", {"Attack Power", "Magic Power", "Crit Chance", "Crit Damage", ""}},
}};

// The key is the lookup name in the `current` and `pending` maps and, without spaces, the node
// name; the shown title comes from the translation key. Rows of one group must stand together,
// since `_build` draws a rule at every change of group number: here after 5 rows and again after
// 12.
const std::array<CharacterStatsView::DetailInfo, 17> CharacterStatsView::DETAIL_GROUPS{{
    {1, "Attack Power", "LIBRARY_CHARACTER_ATTACK_POWER", "khanda", "attack"},
    {1, "Magic Power", "LIBRARY_CHARACTER_MAGIC_POWER", "wand-magic-sparkles", "magic_power"},
    {1, "Crit Chance", "LIBRARY_CHARACTER_CRIT_CHANCE", "crosshairs", "crit_chance"},
    {1, "Crit Damage", "LIBRARY_CHARACTER_CRIT_DAMAGE", "bolt", "crit_damage"},
    {1, "Attack Speed", "LIBRARY_CHARACTER_ATTACK_SPEED", "gauge-high", "attack_speed"},
    {2, "Max HP", "LIBRARY_CHARACTER_MAX_HP", "heart", "max_hp"},
    {2, "HP Regen", "LIBRARY_CHARACTER_HP_REGEN", "heart-pulse", "max_hp"},
    {2, "Max Mana", "LIBRARY_CHARACTER_MAX_MANA", "droplet", "max_mana"},
    {2, "Mana Regen", "LIBRARY_CHARACTER_MANA_REGEN", "arrows-rotate", "max_mana"},
    {2, "Defense", "LIBRARY_CHARACTER_DEFENSE", "shield-halved", "defense"},
    {2, "Magic Def", "LIBRARY_CHARACTER_MAGIC_DEF", "shield", "magic_defense"},
    {2, "Dodge Chance", "LIBRARY_CHARACTER_DODGE_CHANCE", "feather", "dodge_chance"},
    {3, "Movement Speed", "LIBRARY_CHARACTER_MOVEMENT_SPEED", "shoe-prints", "movement_speed"},
    {3, "Udźwig", "LIBRARY_CHARACTER_CARRY_CAPACITY", "weight-hanging", "weight"},
    {3, "Cooldown Reduction", "LIBRARY_CHARACTER_COOLDOWN_REDUCTION", "stopwatch", "cooldown_reduction"},
    {3, "Hit Chance", "LIBRARY_CHARACTER_HIT_CHANCE", "bullseye", "hit_chance"},
    {3, "Action Points", "LIBRARY_CHARACTER_ACTION_POINTS", "bolt", "action_points"},
}};

namespace {

// Turns an attribute key into a node name: "strength" becomes "Strength". Only ASCII a to z is
// changed, and an empty key stays empty.
std::string capitalised(std::string_view key) {
    std::string out(key);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// Builds the tail of translation keys: "novice" gives "NOVICE", which `render` appends to
// "PROFESSION_". Bytes outside a to z, such as UTF-8 letters, pass through unchanged.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Makes a node name from a detail key, so "Attack Power" becomes "AttackPower".
std::string without_spaces(std::string_view key) {
    std::string out;
    for (char c : key)
        if (c != ' ') out += c;
    return out;
}

// Translated title of a detail key, used for the effects listed in attribute tooltips. A key
// without a table row comes back as it is, so the tooltip still names something.
std::string detail_name(std::string_view key) {
    for (const auto& row : CharacterStatsView::DETAIL_GROUPS)
        if (row.key == key) return engine::tr(row.name_key);
    return std::string(key);
}

// Translates first and formats second, so the placeholders are those of the current language's
// text.
std::string fill(std::string_view key, const engine::Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

// A detail value as it is shown: texts as they are, numbers as written.
std::string shown(const engine::Value& map, std::string_view key, const std::string& fallback) {
    // The fallback covers both a value that is no object and an object without the key. `render`
    // uses it twice: a missing current value reads "0", and a missing pending value repeats the
    // current text, so the row counts as unchanged.
    if (!map.is_object() || !map.contains(key)) return fallback;
    return engine::TextFormat::to_text(map[std::string(key)]);
}

// A missing key counts as 0, so callers may leave out attributes that have no draft.
std::int64_t int_of(const engine::Value& map, std::string_view key) { return val::get_int(map, key, 0); }

// Moves the statistic's own colour 24% of the way to the text colour, so icons stay distinct but
// softer: a channel at 0.0 ends near 0.20 where TEXT has 0.84.
engine::Color icon_colour(std::string_view colour_key) {
    return ItemsDB::stat_visual(colour_key).color.lerp(CharacterStatsView::TEXT, 0.24f);
}

// The override replaces the label's earlier one, so `render` can call this repeatedly to switch
// colours. A null label is skipped.
void colour(Label* label, const engine::Color& c) {
    if (label) label->add_theme_color_override("font_color", c);
}

}  // namespace

// Only sets up the container itself; the children wait for `_build`, so the row and button
// pointers are still null after construction.
CharacterStatsView::CharacterStatsView() : engine::VBoxContainer("CharacterContent") {
    set_meta(WindowSkin::DENSITY_IGNORE, true);
    add_theme_constant_override("separation", 6);
}

CharacterStatsView::~CharacterStatsView() = default;

void CharacterStatsView::_enter_tree() {
    engine::VBoxContainer::_enter_tree();
    // Does nothing if a `render` before entering the tree has already built the controls.
    _build();
    // The signal's argument is ignored: the redraw asks the translation server for each text
    // again.
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _render_last(); });
}

Label* CharacterStatsView::_label(engine::Node* parent, const std::string& name, const engine::Color& c) {
    auto* label = parent->add_new<Label>(name);
    colour(label, c);
    return label;
}

// Reads `_fonts`, so `_build` must fetch the fonts before the first icon. Without them the text is
// empty, but the label keeps its 18 pixel minimum width and the names beside it stay aligned.
Label* CharacterStatsView::_icon(engine::Node* parent, std::string_view glyph, const engine::Color& c) {
    auto* label = parent->add_new<Label>("Icon");
    label->set_text(_fonts ? _fonts->glyph(glyph) : "");
    if (_fonts && _fonts->solid) label->add_theme_font_override("font", _fonts->solid);
    label->add_theme_font_size_override("font_size", 12);
    label->set_custom_minimum_size({18.0f, 0.0f});
    label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    colour(label, c);
    return label;
}

// Sets the shared look of all buttons on the page. A caller may override single styles afterwards,
// as `_build` does for the save button, and the other states keep the ones set here.
engine::Button* CharacterStatsView::_button(engine::Node* parent, const std::string& name, const std::string& text) {
    auto* button = parent->add_new<engine::Button>(name);
    button->set_text(text);
    button->add_theme_stylebox_override("normal", WindowSkin::flat(WindowSkin::BUTTON_BG, WindowSkin::BUTTON_BORDER, 1, 8.0f, 2.0f));
    button->add_theme_stylebox_override("hover", WindowSkin::flat(WindowSkin::BUTTON_HOVER_BG, WindowSkin::BUTTON_BORDER, 1, 8.0f, 2.0f));
    button->add_theme_stylebox_override("pressed", WindowSkin::flat(WindowSkin::BUTTON_PRESSED_BG, WindowSkin::BUTTON_BORDER, 1, 8.0f, 2.0f));
    button->add_theme_stylebox_override("disabled", WindowSkin::flat(WindowSkin::BUTTON_BG, WindowSkin::ROW_RULE, 1, 8.0f, 2.0f));
    button->add_theme_color_override("font_color", TEXT);
    // The disabled caption uses the muted colour at half opacity, so a locked button also differs
    // by its text and not only by its border.
    button->add_theme_color_override("font_disabled_color", {MUTED.r, MUTED.g, MUTED.b, 0.5f});
    button->set_focus_mode(FocusMode::ALL);
    button->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
    return button;
}

void CharacterStatsView::_build() {
    // Both `_enter_tree` and `render` call this, in either order; a second pass would add every
    // control again and leave the row arrays pointing at the new set.
    if (_built) return;
    _built = true;
    if (!_fonts) _fonts = SystemNotice::fonts();
    // The two row styles are made once and shared by all attribute rows; `render` only chooses
    // between them.
    _drafted_style = WindowSkin::flat({GAIN.r, GAIN.g, GAIN.b, 0.08f}, GAIN, 2, 6.0f, 2.0f, true);
    auto plain = WindowSkin::flat({0.0f, 0.0f, 0.0f, 0.0f}, WindowSkin::ROW_RULE, 0, 6.0f, 2.0f);
    // The style starts with a border of 0 on every side, so this leaves a single line under the
    // row.
    plain->set_border_width(engine::SIDE_BOTTOM, 1);
    _plain_style = plain;

    auto* summary = add_new<engine::HBoxContainer>("Summary");
    _icon(summary, "user", GOLD);
    _identity = _label(summary, "Identity", TEXT);
    // The name takes all spare width, which pushes the level to the right edge; a long name is
    // trimmed instead of widening the page.
    _identity->set_h_size_flags(SIZE_EXPAND_FILL);
    _identity->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    _identity->set_clip_text(true);
    _level = _label(summary, "Level", GOLD);
    _level->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);

    auto* both = add_new<engine::HBoxContainer>("AllocationAndPreview");
    both->add_theme_constant_override("separation", 10);
    both->set_v_size_flags(SIZE_EXPAND_FILL);

    auto* attributes = both->add_new<engine::VBoxContainer>("Attributes");
    attributes->set_custom_minimum_size({250.0f, 0.0f});
    attributes->add_theme_constant_override("separation", 4);
    _attributes_title = _label(attributes, "Title", GOLD);
    _points = _label(attributes, "Points", MUTED);
    auto* rows = attributes->add_new<engine::VBoxContainer>("Rows");
    rows->add_theme_constant_override("separation", 2);
    // Fills `_attribute_rows` in table order; `render`, `plus_button` and `minus_button` rely on
    // this shared index.
    for (std::size_t i = 0; i < ATTRIBUTES.size(); ++i) {
        const AttributeInfo& info = ATTRIBUTES[i];
        AttributeRow& row = _attribute_rows[i];
        row.panel = rows->add_new<engine::PanelContainer>(capitalised(info.key));
        auto* line = row.panel->add_new<engine::HBoxContainer>("Line");
        line->add_theme_constant_override("separation", 4);
        row.icon = _icon(line, info.icon, icon_colour(info.colour_key));
        row.name = _label(line, "Name", TEXT);
        row.name->set_h_size_flags(SIZE_EXPAND_FILL);
        row.name->set_clip_text(true);
        row.name->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
        row.value = _label(line, "Value", GOLD);
        // A fixed minimum width for the value, and one for the drafted count below, keeps the
        // buttons in one column when a row has no draft text.
        row.value->set_custom_minimum_size({28.0f, 0.0f});
        row.value->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
        row.drafted = _label(line, "Drafted", GAIN);
        row.drafted->set_custom_minimum_size({26.0f, 0.0f});
        row.minus = _button(line, "Minus", "−");
        row.plus = _button(line, "Plus", "+");
        // The handlers outlive this loop pass, so each captures its own copy of the key; a
        // reference to this local would dangle.
        const std::string key(info.key);
        // Sends a step of -1 or 1, not a new total. Limits are not checked here; `render` enforces
        // them by disabling the buttons.
        row.minus->pressed.connect(this, [this, key] { allocation_changed.emit(key, -1); });
        row.plus->pressed.connect(this, [this, key] { allocation_changed.emit(key, 1); });
    }
    _hint = _label(attributes, "Hint", MUTED);
    _hint->set_autowrap_mode(Label::AutowrapMode::WORD);
    _hint->set_max_lines_visible(2);
    _hint->add_theme_font_size_override("font_size", 11);

    auto* details = both->add_new<engine::VBoxContainer>("DetailedStats");
    details->set_h_size_flags(SIZE_EXPAND_FILL);
    details->add_theme_constant_override("separation", 1);
    _detail_title = _label(details, "Title", GOLD);
    auto* header = details->add_new<engine::HBoxContainer>("Header");
    // The header repeats the layout of the detail rows: stretching space, value, 12 pixel gap,
    // value. The widths must match those set in the loop below, or the headings drift off their
    // columns.
    auto* spacer = header->add_new<engine::Control>("Spacer");
    spacer->set_h_size_flags(SIZE_EXPAND_FILL);
    _current_header = _label(header, "Current", MUTED);
    _current_header->set_custom_minimum_size({VALUE_WIDTH, 0.0f});
    _current_header->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    header->add_new<engine::Control>("MarkerSpace")->set_custom_minimum_size({12.0f, 0.0f});
    _after_header = _label(header, "AfterSave", MUTED);
    _after_header->set_custom_minimum_size({VALUE_WIDTH, 0.0f});
    _after_header->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    // Starts at the first row's group so that no rule is drawn above it.
    int group = 1;
    for (std::size_t i = 0; i < DETAIL_GROUPS.size(); ++i) {
        const DetailInfo& info = DETAIL_GROUPS[i];
        // Adds a rule just before the first row of a new group. The rule is a child of the column
        // only and takes no slot in `_detail_rows`.
        if (info.group != group) {
            group = info.group;
            details->add_child(WindowSkin::rule());
        }
        DetailRow& row = _detail_rows[i];
        auto* line = details->add_new<engine::HBoxContainer>(without_spaces(info.key));
        line->set_mouse_filter(MouseFilter::PASS);
        row.line = line;
        row.icon = _icon(line, info.icon, icon_colour(info.colour_key));
        row.name = _label(line, "Name", TEXT);
        row.name->set_h_size_flags(SIZE_EXPAND_FILL);
        row.name->set_clip_text(true);
        row.name->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
        row.current = _label(line, "Current", MUTED);
        row.current->set_custom_minimum_size({VALUE_WIDTH, 0.0f});
        row.current->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
        row.marker = _label(line, "Marker", GAIN);
        row.marker->set_custom_minimum_size({12.0f, 0.0f});
        row.marker->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        row.pending = _label(line, "AfterSave", MUTED);
        row.pending->set_custom_minimum_size({VALUE_WIDTH, 0.0f});
        row.pending->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    }

    auto* actions = add_new<engine::HBoxContainer>("Actions");
    actions->add_theme_constant_override("separation", 6);
    _status_icon = _icon(actions, "circle-check", MUTED);
    // `_icon` names every label "Icon"; this one gets its own name so it can be told apart in the
    // tree.
    _status_icon->set_name("StatusIcon");
    _status = _label(actions, "Status", MUTED);
    _status->set_h_size_flags(SIZE_EXPAND_FILL);
    _status->set_clip_text(true);
    _status->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    // The three footer buttons start without captions because `render` sets them, which also lets
    // a language change replace them.
    _discard = _button(actions, "DiscardBtn", "");
    // Stays hidden until a `render` call passes `offer_discard`.
    _discard->hide();
    _cancel = _button(actions, "CancelBtn", "");
    _save = _button(actions, "SaveBtn", "");
    _save->add_theme_stylebox_override("normal", WindowSkin::flat(WindowSkin::SELECTED_BG, WindowSkin::BRONZE_LIGHT, 1, 8.0f, 2.0f));
    _save->add_theme_color_override("font_color", GOLD);
    _discard->pressed.connect(this, [this] { discard_requested.emit(); });
    _cancel->pressed.connect(this, [this] { cancel_requested.emit(); });
    _save->pressed.connect(this, [this] { save_requested.emit(); });
}

// Null for an unknown key, and also for a known one before the controls are built.
engine::Button* CharacterStatsView::plus_button(std::string_view key) const {
    for (std::size_t i = 0; i < ATTRIBUTES.size(); ++i)
        if (ATTRIBUTES[i].key == key) return _attribute_rows[i].plus;
    return nullptr;
}

engine::Button* CharacterStatsView::minus_button(std::string_view key) const {
    for (std::size_t i = 0; i < ATTRIBUTES.size(); ++i)
        if (ATTRIBUTES[i].key == key) return _attribute_rows[i].minus;
    return nullptr;
}

// An unknown key or an unbuilt row gives empty texts. Testing `current` alone is enough, because
// `_build` sets all the labels of a row together.
CharacterStatsView::DetailTexts CharacterStatsView::detail_texts(std::string_view key) const {
    for (std::size_t i = 0; i < DETAIL_GROUPS.size(); ++i)
        if (DETAIL_GROUPS[i].key == key && _detail_rows[i].current) {
            const DetailRow& row = _detail_rows[i];
            return {row.current->get_text(), row.pending->get_text(), row.marker->get_text(),
                    row.pending->get_theme_color("font_color")};
        }
    return {};
}

// Passes the stored arguments back by reference, which `render` recognises by the address of
// `data`. Before the first real `render` there is nothing to replay, and blank values would be
// drawn as if they were data.
void CharacterStatsView::_render_last() {
    if (_rendered) render(_last.data, _last.base, _last.allocations, _last.current, _last.pending, _last.remaining,
                          _last.locked, _last.status, _last.offer_discard);
}

void CharacterStatsView::render(const Value& data, const Value& base, const Value& allocations, const Value& current,
                                const Value& pending, std::int64_t remaining, bool locked, const std::string& status_text,
                                bool offer_discard) {
    _build();
    // Compares addresses, not contents: only the replay from `_render_last` passes `_last.data`
    // itself, and then everything is already stored. Any other call replaces the stored set as a
    // whole, so a later replay never mixes two calls.
    if (&data != &_last.data) {
        _last = {data, base, allocations, current, pending, remaining, locked, status_text, offer_discard};
    }
    _rendered = true;

    // Summary. Names are shown literally, as the server sent them.
    std::string profession = val::get_string(data, "profession");
    // The fallback keeps the translation key complete: an empty profession gives
    // "PROFESSION_NOVICE" and not a bare "PROFESSION_".
    if (profession.empty()) profession = "novice";
    std::string name = val::get_string(data, "player_name");
    // A record without a name falls back to the one kept in Global, and to an empty text if there
    // is no Global either.
    if (name.empty()) {
        const Global* global = Global::get();
        name = global ? global->player_name : "";
    }
    const std::string identity = name + "  ·  " + engine::tr("PROFESSION_" + upper(profession));
    _identity->set_text(identity);
    _identity->set_tooltip_text(identity);
    _level->set_text(fill("LIBRARY_CHARACTER_LEVEL_VALUE", Value::array({val::get_int(data, "level", 1)})));

    // Titles.
    _attributes_title->set_text(engine::tr("LIBRARY_CHARACTER_ATTRIBUTES"));
    _hint->set_text(engine::tr("LIBRARY_CHARACTER_PREVIEW_HINT"));
    _detail_title->set_text(engine::tr("LIBRARY_CHARACTER_DETAILED_STATS"));
    _current_header->set_text(engine::tr("LIBRARY_CHARACTER_CURRENT"));
    _after_header->set_text(engine::tr("LIBRARY_CHARACTER_AFTER_SAVE"));
    // A negative remainder is shown as 0, but the raw number still decides below: at -2 the label
    // reads 0, is muted, and every plus button is off.
    _points->set_text(fill("LIBRARY_CHARACTER_AVAILABLE_POINTS", Value::array({std::max<std::int64_t>(remaining, 0)})));
    colour(_points, remaining > 0 ? GOLD : MUTED);

    // Attribute rows.
    std::int64_t total = 0;
    for (std::size_t i = 0; i < ATTRIBUTES.size(); ++i) {
        const AttributeInfo& info = ATTRIBUTES[i];
        AttributeRow& row = _attribute_rows[i];
        // Missing or negative drafts count as 0, so they can neither lower the total nor enable
        // the minus button.
        const std::int64_t drafted = std::max<std::int64_t>(0, int_of(allocations, info.key));
        total += drafted;
        const std::string attribute = engine::tr("PLAYER_ATTRIBUTES_" + upper(info.key));
        // Joins the translated effect names with a dot between them and skips the empty slots that
        // pad the table's five places.
        std::string effects;
        for (std::string_view effect : info.effects)
            if (!effect.empty()) effects += (effects.empty() ? "" : " · ") + detail_name(effect);
        row.name->set_text(attribute);
        row.name->set_tooltip_text(attribute + "\n" + effects);
        row.panel->set_tooltip_text(attribute + "\n" + effects);
        // Shows the base value without the draft, which stands beside it: base 12 with 3 drafted
        // points reads "12" and "+3", not 15.
        row.value->set_text(std::to_string(int_of(base, info.key)));
        row.drafted->set_text(drafted > 0 ? "+" + std::to_string(drafted) : "");
        // Minus can only take back drafted points, never points already in the base value. A lock
        // turns off both buttons in every row.
        row.minus->set_disabled(locked || drafted <= 0);
        row.plus->set_disabled(locked || remaining <= 0);
        row.minus->set_tooltip_text(fill("LIBRARY_CHARACTER_UNDO_POINT", Value::array({attribute})));
        row.plus->set_tooltip_text(fill("LIBRARY_CHARACTER_ADD_POINT", Value::array({attribute})));
        row.panel->add_theme_stylebox_override("panel", drafted > 0 ? _drafted_style : _plain_style);
    }

    // Detail rows: a row changes when its two texts differ.
    for (std::size_t i = 0; i < DETAIL_GROUPS.size(); ++i) {
        const DetailInfo& info = DETAIL_GROUPS[i];
        DetailRow& row = _detail_rows[i];
        const std::string now = shown(current, info.key, "0");
        // `now` is the fallback, so a pending map holding only the affected statistics is enough:
        // with 40 now and no pending entry, both columns read 40 and no marker appears.
        const std::string after = shown(pending, info.key, now);
        // Compares the formatted texts, so the marker and colours always agree with what the
        // player reads.
        const bool changed = now != after;
        const std::string title = engine::tr(info.name_key);
        row.name->set_text(title);
        row.current->set_text(now);
        row.pending->set_text(after);
        row.marker->set_text(changed ? CHANGE_MARKER : "");
        colour(row.current, changed ? TEXT : MUTED);
        colour(row.pending, changed ? GAIN : MUTED);
        const std::string tip = title + "\n" + engine::tr("LIBRARY_CHARACTER_CURRENT") + ": " + now + "\n" +
                                engine::tr("LIBRARY_CHARACTER_AFTER_SAVE") + ": " + after;
        row.line->set_tooltip_text(tip);
        row.name->set_tooltip_text(tip);
    }

    // Status and buttons.
    std::string status = status_text;
    // A text from the caller wins. Otherwise the draft decides: 3 drafted points give the unsaved
    // message with 3, none gives the ready message.
    if (status.empty())
        status = total > 0 ? fill("LIBRARY_CHARACTER_UNSAVED", Value::array({total})) : engine::tr("LIBRARY_CHARACTER_READY");
    _status->set_text(status);
    _status->set_tooltip_text(status);
    const engine::Color status_colour = total > 0 || locked ? GOLD : MUTED;
    colour(_status, status_colour);
    colour(_status_icon, status_colour);
    // Locked is tested first, so the hourglass also shows while points are still drafted.
    _status_icon->set_text(_fonts ? _fonts->glyph(locked ? "hourglass-half" : total > 0 ? "pen-to-square" : "circle-check") : "");
    _discard->set_text(engine::tr("LIBRARY_CHARACTER_DISCARD"));
    _discard->set_visible(offer_discard);
    _cancel->set_text(engine::tr("LIBRARY_CHARACTER_CANCEL"));
    _cancel->set_disabled(locked || total == 0);
    _save->set_text(engine::tr("LIBRARY_CHARACTER_SAVE"));
    // `stat_points` is compared with the whole draft. Without it the budget is total + remaining,
    // so the test below means remaining < 0: 3 drafted with -1 remaining gives a budget of 2, and
    // saving is off.
    const std::int64_t budget = val::has(data, "stat_points") ? val::get_int(data, "stat_points") : total + remaining;
    _save->set_disabled(locked || total == 0 || total > budget);
}

}  // namespace game
