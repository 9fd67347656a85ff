/*
 * Shows a session overlay while its input action is held: one table with the player's own gains
 * and counts, one with the party. Stats, party data and game events only update the members; a
 * hidden overlay draws none of it, and _input() renders everything when it shows the overlay.
 * While it is visible, new stats or party data redraw both tables, and _process() redraws the
 * session table when the elapsed second changes. Experience is shown as the difference from a
 * start value taken once, from the first player record seen. Each redraw rebuilds the cells
 * through build_table(), so cell nodes must not be held between renders.
 */
#include "src/ui/hud/scoreboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/InputEvent.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/party_status_visuals.h"
#include "src/ui/components/window_skin.h"

namespace game {

using engine::Color;
using engine::Control;
using engine::Label;
namespace val = engine::val;

namespace {

constexpr std::int64_t MAX_I64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN_I64 = std::numeric_limits<std::int64_t>::min();

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    // The limit is tested before adding, because signed overflow is undefined: with a = MAX_I64 -
    // 1 and b = 5 the test sees a > MAX_I64 - 5 and returns the maximum.
    if (b > 0 && a > MAX_I64 - b) return MAX_I64;
    if (b < 0 && a < MIN_I64 - b) return MIN_I64;
    return a + b;
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
    // The smallest value has no positive counterpart, so -b would overflow. With a negative a the
    // plain difference fits: -1 - MIN_I64 is exactly MAX_I64.
    if (b == MIN_I64) return a >= 0 ? MAX_I64 : a - b;
    return saturating_add(a, -b);
}

// A number of a record as a whole number: non-finite or missing counts as `fallback`, huge values saturate.
std::int64_t whole(const engine::Value& record, const char* key, std::int64_t fallback) {
    const engine::Value& v = val::get(record, key);
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (!v.is_number()) return fallback;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return 0;
    // The bounds lie just inside the 64-bit range of about 9.22e18, since casting a double outside
    // that range is undefined. Values between them lose their fraction: 12.9 becomes 12.
    if (d >= 9.2e18) return MAX_I64;
    if (d <= -9.2e18) return MIN_I64;
    return static_cast<std::int64_t>(d);
}

std::string upper(std::string text) {
    // std::toupper is undefined for negative values other than EOF, so the bytes of a non-ASCII
    // text must pass as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::shared_ptr<engine::StyleBoxFlat> cell_style(const Color& background) {
    auto style = std::make_shared<engine::StyleBoxFlat>(background);
    style->set_border_color(Scoreboard::CELL_BORDER);
    style->set_border_width_all(1);
    style->set_content_margin(engine::SIDE_LEFT, 8.0f);
    style->set_content_margin(engine::SIDE_RIGHT, 8.0f);
    style->set_content_margin(engine::SIDE_TOP, 4.0f);
    style->set_content_margin(engine::SIDE_BOTTOM, 4.0f);
    style->set_anti_aliased(false);
    return style;
}

void add_cell(engine::GridContainer* grid, const std::string& text, bool first, bool header, const Color& colour,
              int size) {
    auto* cell = grid->add_new<engine::PanelContainer>("Cell");
    cell->add_theme_stylebox_override("panel", cell_style(header ? Scoreboard::HEADER_BG : Scoreboard::ROW_BG));
    // The first column holds names: it starts at 150 and takes the spare width, while the others
    // are as wide as their content.
    cell->set_custom_minimum_size({first ? 150.0f : 0.0f, 22.0f});
    if (first) cell->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* label = cell->add_new<Label>("Text", text);
    label->set_horizontal_alignment(first ? engine::HorizontalAlignment::LEFT : engine::HorizontalAlignment::CENTER);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    if (first) {
        // A long name is cut with an ellipsis. Otherwise it would widen the first column and with
        // it the window.
        label->set_clip_text(true);
        label->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    }
    PartyStatusVisuals::style_label(label, colour, size, 1);
}

// Rebuilds a section: a grid whose first header cell is the heading, then the data lines.
void build_table(engine::VBoxContainer* section, const std::string& heading, const Color& heading_colour,
                 const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows,
                 const std::string& empty_text) {
    while (section->get_child_count() > 0) section->remove_child(section->get_child(section->get_child_count() - 1));
    auto* grid = section->add_new<engine::GridContainer>("Table");
    // One column more than there are titles, for the heading cell. The grid places cells purely by
    // their order, so each line must add exactly this many.
    grid->set_columns(static_cast<int>(titles.size()) + 1);
    grid->add_theme_constant_override("h_separation", 0);
    grid->add_theme_constant_override("v_separation", 0);
    add_cell(grid, heading, true, true, heading_colour, 12);
    for (const std::string& title : titles) add_cell(grid, title, false, true, Scoreboard::HEADER_COLOR, 10);
    // Each line is brought to the grid's width: a missing cell becomes "-" and surplus cells are
    // dropped. With 4 titles a row of 3 texts gets two dashes, and the next row still starts in
    // the first column.
    for (const auto& row : rows)
        for (std::size_t c = 0; c <= titles.size(); ++c)
            add_cell(grid, c < row.size() ? row[c] : "-", c == 0, false, c == 0 ? Scoreboard::NAME_COLOR : Scoreboard::VALUE_COLOR,
                     12);
    // The header line stays even without rows; the empty text comes below the grid as a separate
    // label. An empty empty_text means that none is wanted.
    if (!rows.empty() || empty_text.empty()) return;
    auto* empty = section->add_new<Label>("EmptyText", empty_text);
    empty->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    PartyStatusVisuals::style_label(empty, Scoreboard::HEADER_COLOR, 11, 1);
    empty->add_theme_constant_override("line_spacing", 6);
    empty->set_custom_minimum_size({0.0f, 11.0f + 12.0f});
}

std::string pair_text(const engine::Value& record, const char* now, const char* top) {
    return std::to_string(whole(record, now, 0)) + " / " + std::to_string(whole(record, top, 0));
}

}  // namespace

Scoreboard::Scoreboard() : engine::Control("Scoreboard") {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // The overlay covers the full screen, so it and its center container must let the mouse
    // through to what lies beneath.
    set_mouse_filter(MouseFilter::IGNORE);
    set_process_input(true);
    auto* center = add_new<engine::CenterContainer>("Center");
    center->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    center->set_mouse_filter(MouseFilter::IGNORE);
    auto* window = center->add_new<engine::PanelContainer>("Window");
    WindowSkin::dock(window);
    auto* column = window->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 8);
    auto* title_row = column->add_new<engine::HBoxContainer>("TitleRow");
    title_row->add_theme_constant_override("separation", 12);
    _title = title_row->add_new<Label>("Title");
    _title->set_h_size_flags(SIZE_EXPAND_FILL);
    PartyStatusVisuals::style_label(_title, NAME_COLOR, 16, 2);
    _close_hint = title_row->add_new<Label>("CloseHint");
    _close_hint->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    PartyStatusVisuals::style_label(_close_hint, HEADER_COLOR, 10, 1);
    // The button sits in the title row, outside the two sections that build_table() clears, so its
    // connection outlives each redraw.
    _reset = title_row->add_new<engine::Button>("ResetButton");
    WindowSkin::style_button(_reset);
    auto* content = column->add_new<engine::VBoxContainer>("Content");
    content->add_theme_constant_override("separation", 10);
    _session = content->add_new<engine::VBoxContainer>("SessionSection");
    _party_section = content->add_new<engine::VBoxContainer>("PartySection");
    hide();
}

void Scoreboard::_ready() {
    // A second call would connect the signals again, and each game event would then be counted
    // twice.
    if (_ready_done) return;
    _ready_done = true;
    hide();
    _session_start = engine::Clock::unix_time();
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) {
        const Value& record = session->get_player_data();
        // Without a player record yet, _started stays false and the first update_stats() call
        // supplies the start values.
        if (record.is_object() && !record.empty()) {
            _start_xp = _xp = whole(record, "experience", 0);
            _start_job_xp = _job_xp = whole(record, "job_experience", 0);
            _level = whole(record, "level", 1);
            _profession = val::get_string(record, "profession");
            _started = true;
        }
    }
    _reset->pressed.connect(this, &Scoreboard::reset_session);
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->game_event_received.connect(this, &Scoreboard::_on_game_event);
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _full_render(); });
    _full_render();
}

void Scoreboard::_input(engine::InputEvent& event) {
    const engine::InputMap& map = engine::InputMap::get();
    if (!map.has_action(ACTION)) return;
    // The false leaves out key repeats; these reach the last branch, which only consumes them.
    if (map.event_is_action_pressed(event, ACTION, false)) {
        if (!is_visible()) {
            show();
            move_to_front();
            // Whatever arrived while the overlay was hidden was not drawn, so both tables are
            // brought up to date here.
            _full_render();
        }
        event.set_handled(true);
    } else if (map.event_is_action_released(event, ACTION)) {
        hide();
        event.set_handled(true);
    } else if (map.event_is_action(event, ACTION)) {
        event.set_handled(true);  // a key repeat while held
    }
}

void Scoreboard::_process(double /*delta*/) {
    if (!is_visible()) return;
    // This limits the redraw to once a second, however high the frame rate. It also brings in
    // kills, damage and the like, as _on_game_event() does not render by itself.
    if (_elapsed() != _shown_second) _render_session();
}

std::int64_t Scoreboard::_elapsed() const {
    const double seconds = engine::Clock::unix_time() - _session_start;
    // A wall clock can be set back, which would make the difference negative; the time then reads
    // 0 until the clock has passed the start again.
    return std::isfinite(seconds) && seconds > 0 ? static_cast<std::int64_t>(seconds) : 0;
}

void Scoreboard::update_stats(const Value& data) {
    if (!data.is_object()) return;
    // The first record sets start and current values alike, so a session begins with a gain of 0.
    // Starting at 1000, a later record with 1250 shows "+250".
    if (!_started) {
        _start_xp = _xp = whole(data, "experience", 0);
        _start_job_xp = _job_xp = whole(data, "job_experience", 0);
        _started = true;
    }
    // The present value is the fallback, so a record that leaves out a field does not reset it to
    // 0.
    _xp = whole(data, "experience", _xp);
    _job_xp = whole(data, "job_experience", _job_xp);
    _level = whole(data, "level", _level);
    if (val::has(data, "profession")) _profession = val::get_string(data, "profession");
    if (is_visible()) _full_render();
}

void Scoreboard::update_party(const Value& party_data) {
    // Anything but an object, such as null, clears the party; the next render then shows the empty
    // text.
    _party = party_data.is_object() ? party_data : Value::object();
    if (is_visible()) _full_render();
}

void Scoreboard::_on_game_event(const Value& event) {
    if (!event.is_object()) return;
    GameSessionServiceNew* session = GameSessionServiceNew::get();
    const std::int64_t own = session ? session->get_player_id() : 0;
    // An id of 0 means that the own player is not known, so no event can be attributed and it is
    // dropped.
    if (own == 0) return;
    const std::string type = val::get_string(event, "type");
    const std::int64_t source = val::get_int(event, "source_id");
    // Negative amounts count as 0, so the damage and healing totals can only grow until a reset.
    const std::int64_t amount = std::max<std::int64_t>(0, whole(val::get_object(event, "data"), "amount", 0));
    // The order of the tests matters for deaths: the own player as target is tested before the own
    // player as source, so a death caused by oneself counts as a death and not as a kill.
    if (type == "damage" && source == own) _damage = saturating_add(_damage, amount);
    else if (type == "heal" && source == own) _healing = saturating_add(_healing, amount);
    else if (type == "death" && val::get_int(event, "target_id") == own) _deaths = saturating_add(_deaths, 1);
    else if (type == "death" && source == own) _kills = saturating_add(_kills, 1);
}

void Scoreboard::reset_session() {
    _session_start = engine::Clock::unix_time();
    _xp = _start_xp;
    _job_xp = _start_job_xp;
    _kills = _deaths = _damage = _healing = 0;
    _shown_second = -1;
    _full_render();
}

// --- rendering ---

void Scoreboard::_full_render() {
    // The fixed texts are fetched on each full render too, which is how a language change reaches
    // them.
    _title->set_text(engine::tr("SESSION_TITLE"));
    _close_hint->set_text(engine::tr("SESSION_CLOSE_HINT"));
    _reset->set_text(engine::tr("SESSION_RESET"));
    _reset->set_tooltip_text(engine::tr("SESSION_RESET_TOOLTIP"));
    _render_session();
    _render_party();
    ++_renders;
}

void Scoreboard::_render_session() {
    // The second is stored first and the time cell is made from the stored value, so _process()
    // compares against exactly what is on screen.
    _shown_second = _elapsed();
    const Global* global = Global::get();
    const std::string name = global && !global->player_name.empty() ? global->player_name : "\xE2\x80\x94";
    // The name is made into a translation key: "mage" gives PROFESSION_MAGE, and a profession not
    // yet known is shown as the novice.
    const std::string profession = engine::tr("PROFESSION_" + upper(_profession.empty() ? "novice" : _profession));
    const std::vector<std::string> titles{engine::tr("SESSION_COL_TIME"),   engine::tr("SESSION_COL_LEVEL"),
                                          engine::tr("SESSION_COL_PROFESSION"), engine::tr("SESSION_COL_XP"),
                                          engine::tr("SESSION_COL_JOB_XP"), engine::tr("SESSION_COL_KILLS"),
                                          engine::tr("SESSION_COL_DEATHS"), engine::tr("SESSION_COL_DAMAGE"),
                                          engine::tr("SESSION_COL_HEALING")};
    // The cells follow the order of the titles with the player's name in front, under the heading.
    // A new column needs an entry at the same place in both lists.
    const std::vector<std::string> row{name,
                                       elapsed_text(_shown_second),
                                       std::to_string(_level),
                                       profession,
                                       signed_grouped(saturating_sub(_xp, _start_xp)),
                                       signed_grouped(saturating_sub(_job_xp, _start_job_xp)),
                                       std::to_string(_kills),
                                       std::to_string(_deaths),
                                       grouped(_damage),
                                       grouped(_healing)};
    build_table(_session, engine::tr("SESSION_SECTION_YOU"), SECTION_COLOR, titles, {row}, "");
}

void Scoreboard::_render_party() {
    std::string heading = engine::tr("SESSION_SECTION_PARTY");
    // The party's name is the players' own text: shown literally.
    if (const std::string name = val::get_string(_party, "name"); !name.empty()) heading += " \xE2\x80\x94 " + name;
    const std::int64_t leader = val::get_int(_party, "leader_id");
    std::vector<std::vector<std::string>> rows;
    for (const Value& member : val::get_array(_party, "members")) {
        // Only rows already added count towards the limit, so skipped entries that are not objects
        // do not use up places.
        if (rows.size() >= MAX_PARTY_ROWS) break;
        if (!member.is_object()) continue;
        // A leader id of 0 stands for no leader. Without that test a member whose id also reads as
        // 0 would get the star.
        const bool leads = leader != 0 && val::get_int(member, "player_id") == leader;
        rows.push_back({(leads ? "\xE2\x98\x85 " : "") + val::get_string(member, "name", "?"),
                        std::to_string(whole(member, "level", 1)),
                        val::has(member, "class") ? val::get_string(member, "class") : engine::tr("SESSION_PROFESSION_DEFAULT"),
                        pair_text(member, "hp", "max_hp"), pair_text(member, "mana", "max_mana")});
    }
    build_table(_party_section, heading, NAME_COLOR,
                {engine::tr("SESSION_COL_LEVEL"), engine::tr("SESSION_COL_PROFESSION"), engine::tr("SESSION_COL_HP"),
                 engine::tr("SESSION_COL_MANA")},
                rows, engine::tr("PARTY_PANEL_EMPTY"));
}

std::vector<std::vector<std::string>> Scoreboard::table_texts(const engine::VBoxContainer* section) {
    std::vector<std::vector<std::string>> out;
    const auto* grid = section ? section->get_node_as<engine::GridContainer>("Table") : nullptr;
    if (!grid) return out;
    const int columns = grid->get_columns();
    for (int i = 0; i < grid->get_child_count(); ++i) {
        // The grid is a flat list of cells, so a new line starts at each multiple of the column
        // count: with 5 columns, cell 7 is the third text of the second line. The header is the
        // first line.
        if (columns > 0 && i % columns == 0) out.emplace_back();
        const auto* label = grid->get_child(i)->get_node_as<Label>("Text");
        out.back().push_back(label ? label->get_text() : "");
    }
    // The empty text lies outside the grid and is added as a last line with a single text.
    if (const auto* empty = section->get_node_as<Label>("EmptyText")) out.push_back({empty->get_text()});
    return out;
}

// --- number formats ---

std::string Scoreboard::grouped(std::int64_t value) {
    const bool negative = value < 0;
    // The magnitude of the smallest value does not fit in its own type.
    std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(value) + 1u : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the number of digits left is a multiple of three, but not before
        // the first. For 1234567 that is at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567".
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    // The sign is added last so that it does not count as a digit: -123456 becomes "-123,456".
    return negative ? "-" + out : out;
}

// Zero gets no sign: 250 gives "+250", 0 gives "0" and -40 gives "-40".
std::string Scoreboard::signed_grouped(std::int64_t value) { return value > 0 ? "+" + grouped(value) : grouped(value); }

std::string Scoreboard::elapsed_text(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(0, seconds);
    // Minutes wrap at 60 and hours do not wrap: 65 seconds give "01:05", 3725 give "1:02:05" and
    // 90000 give "25:00:00".
    const std::int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    if (hours == 0) return engine::TextFormat::format("%02d:%02d", Value::array({minutes, rest}));
    return engine::TextFormat::format("%d:%02d:%02d", Value::array({hours, minutes, rest}));
}

}  // namespace game
