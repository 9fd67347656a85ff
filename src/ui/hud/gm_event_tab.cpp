// The planner's frame: its controls, the replies it listens to, and rendering. The
// plan's edits, the palette and the file and start steps are in gm_event_tab_actions.cpp.

#include "src/ui/hud/gm_event_tab.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/PopupMenu.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextureRect.h"
#include "src/core/global.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/overlays/gm_event_ghosts.h"
#include "src/ui/toast.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Builds the planner's controls once, in the constructor, and afterwards redraws them from the
// plan. A user's input changes the plan or the selected step; render(), called by select() or by
// the plan's changed signal, then brings the selection into range and redraws header, steps,
// detail and footer. The steps and detail rows are rebuilt on each render, so pointers to them
// last until the next one, and the rows taken out wait in _retired until _process() frees them.
// Server replies arrive through the signals linked in _ready() and redraw just the parts they
// affect. _process() also notices the moment the tab becomes visible and runs on_shown().
std::string fill(std::string_view key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

engine::Label* label(engine::Control& parent, const char* name, const std::string& text) {
    auto* l = parent.add_new<engine::Label>(name);
    l->set_text(text);
    return l;
}

engine::Button* button(engine::Control& parent, const char* name, const std::string& text) {
    auto* b = parent.add_new<engine::Button>(name);
    b->set_text(text);
    return b;
}

// Returns the inner column, not the scroll box around it, so callers add rows straight to the
// result. Sideways scrolling is off, which leaves the rows to fit the column's width.
engine::VBoxContainer* scrolling_column(engine::Control& parent, const char* scroll, const char* column) {
    auto* box = parent.add_new<engine::ScrollContainer>(scroll);
    box->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    box->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    box->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    auto* inner = box->add_new<engine::VBoxContainer>(column);
    inner->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    return inner;
}

}  // namespace

// The controls exist as soon as the constructor ends, so the accessors for the fixed ones are
// usable before the tab enters a tree. Their texts come later, with the first render() from
// _ready().
GmEventTab::GmEventTab(GmSend send) : engine::VBoxContainer("EventSection"), _send(std::move(send)) { _build(); }

void GmEventTab::_build() {
    auto* header = add_new<engine::HBoxContainer>("Header");
    _name = header->add_new<engine::LineEdit>("NameEdit");
    _name->set_max_length(GMEventPlan::MAX_NAME);
    _name->set_h_size_flags(SIZE_EXPAND_FILL);
    _name->set_custom_minimum_size({120.0f, 0.0f});
    _map_line = header->add_new<engine::Label>("MapLabel");
    _status = header->add_new<engine::Label>("StatusLabel");
    _save = header->add_new<engine::Button>("SaveButton");
    _load = header->add_new<engine::MenuButton>("LoadButton");
    _new = header->add_new<engine::Button>("NewButton");

    auto* columns = add_new<engine::HBoxContainer>("Columns");
    columns->set_v_size_flags(SIZE_EXPAND_FILL);
    _steps = scrolling_column(*columns, "StepsScroll", "Steps");
    _detail = scrolling_column(*columns, "DetailScroll", "Detail");
    // The ratio belongs on the scroll box, since that is the child Columns lays out; _detail sits
    // one level deeper. Against a steps column of ratio 1, the detail side gets 1.6 / 2.6, about
    // 62% of the shared width.
    if (auto* scroll = dynamic_cast<engine::Control*>(_detail->get_parent())) scroll->set_stretch_ratio(1.6f);

    auto* footer = add_new<engine::HBoxContainer>("Footer");
    _show_all = footer->add_new<engine::CheckBox>("ShowAllCheck");
    _show_all->set_pressed_no_signal(true);
    _summary = footer->add_new<engine::Label>("SummaryLabel");
    _summary->set_h_size_flags(SIZE_EXPAND_FILL);
    _start = footer->add_new<engine::Button>("StartButton");

    _confirm = add_new<engine::ConfirmationDialog>("EventConfirm");

    // Typing writes to the plan at once and marks it modified, which is what makes load_file() and
    // new_plan() ask before they drop it.
    _name->text_changed.connect(this, [this](const std::string& text) {
        _plan->name = text;
        _plan->mark_modified();
    });
    _save->pressed.connect(this, [this] { save(); });
    _new->pressed.connect(this, [this] { new_plan(); });
    _start->pressed.connect(this, [this] { start(); });
    // The menu is refilled each time it is about to open, so files saved since the last opening
    // are listed.
    _load->about_to_popup.connect(this, [this] { fill_load_menu(); });
    _load->get_popup()->index_pressed.connect(this, [this](int index) {
        // A file row carries its file name as metadata. The row that says there are no saved files
        // carries none, and the string check makes it do nothing.
        const Value meta = _load->get_popup()->get_item_metadata(index);
        if (meta.is_string()) load_file(meta.get<std::string>());
    });
    _show_all->toggled.connect(this, [this](bool on) {
        if (GMEventGhosts* markers = ghosts()) markers->set_show_all(on);
    });
    _confirm->confirmed.connect(this, [this] {
        // The step is moved out and _pending emptied before the call, so a step that asks another
        // question through _ask() keeps its new _pending instead of having it wiped afterwards.
        // The explicit null is needed because a moved-from std::function has no promised value.
        std::function<void()> then = std::move(_pending);
        _pending = nullptr;
        if (then) then();
    });
    _confirm->canceled.connect(this, [this] { _pending = nullptr; });
    // Edits made through the plan show up here by way of this signal, whoever makes them; the
    // markers hold the same plan object.
    _plan->changed.connect(this, [this] { render(); });
    // Set last, because render() uses the controls made above and returns at once while this is
    // false.
    _built = true;
}

void GmEventTab::_ready() {
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->gm_monster_list_received.connect(this, [this](const Value& ids) { set_monsters(ids); });
        ws->gm_map_list.connect(this, [this](const Value& maps) { set_maps(maps); });
        ws->gm_event_result.connect(this, [this](const Value& r) { on_result(r); });
        ws->gm_event_state.connect(this, [this](const Value& s) { on_state(s); });
    }
    // Texts are translated when they are drawn, so a language change needs a full render and
    // nothing more.
    if (Global* global = Global::get()) global->language_changed.connect(this, [this](const std::string&) { render(); });
    set_process(true);
    render();
}

void GmEventTab::_process(double /*delta*/) {
    // Frees what earlier renders took out. By now the signal handlers that caused those renders
    // have returned, so no button is destroyed inside its own pressed handler. Rows retired by
    // on_shown() below stay until the next frame.
    _retired.clear();
    const bool shown = is_visible_in_tree();
    // Acts on the change from hidden to shown, not on each visible frame. Visibility is that of
    // the whole tree, so opening the window around the tab counts as well as switching to it.
    if (shown && !_was_shown) on_shown();
    _was_shown = shown;
}

// Looked up on each call and not kept, so a markers node that has been freed or replaced leaves no
// stale pointer here. Callers must handle null, which also covers a tab outside the tree.
GMEventGhosts* GmEventTab::ghosts() const {
    const engine::SceneTree* tree = get_tree();
    return tree ? dynamic_cast<GMEventGhosts*>(tree->get_first_node_in_group(GMEventGhosts::GROUP)) : nullptr;
}

std::int64_t GmEventTab::current_map() const { return GMEventGhosts::current_map_in(get_tree()); }

std::string GmEventTab::display_name(const std::string& monster_id) { return gm_text::monster_name(monster_id); }

void GmEventTab::_hand_plan_to_ghosts() {
    // Compares the shared pointers, not the plans' contents: markers that already hold this very
    // plan are left alone.
    if (GMEventGhosts* markers = ghosts(); markers && markers->plan() != _plan) markers->set_plan(_plan);
}

void GmEventTab::on_shown() {
    _hand_plan_to_ghosts();
    // A list is requested while it is still empty, so a reply that never came or held nothing is
    // asked for again the next time the tab is shown, and a filled list is not fetched twice.
    if (_monster_ids.empty() && _send) _send("list_monsters", Value::object());
    if (_map_names.empty() && _send) _send("list_maps", Value::object());
    render();
}

// A step is a wave index from 0, -1 for nothing, or STEP_END (-2). Both negative values reach the
// markers as -1, no wave in focus. Placing stops because it was begun for the wave selected
// before.
void GmEventTab::select(int step) {
    _selected = step;
    if (GMEventGhosts* markers = ghosts()) {
        markers->set_focus_wave(step >= 0 ? step : -1);
        if (markers->is_placing()) markers->stop_placing();
    }
    render();
}

// Replaces the whole list: a reply that is not an array leaves it empty. Entries that are not
// strings are skipped, and ids past MAX_MONSTER_IDS are dropped, which bounds the work of
// filtering. The palette alone is redrawn.
void GmEventTab::set_monsters(const Value& ids) {
    _monster_ids.clear();
    if (ids.is_array())
        for (const Value& id : ids)
            if (id.is_string() && _monster_ids.size() < MAX_MONSTER_IDS) _monster_ids.push_back(gm_text::shown(id.get<std::string>()));
    _render_palette();
}

// Merges into the known names instead of replacing them, so a reply that is not an array loses
// nothing.
void GmEventTab::set_maps(const Value& maps) {
    if (maps.is_array())
        for (const Value& entry : maps) {
            if (!entry.is_object()) continue;
            const std::int64_t id = val::get_int(entry, "id");
            // At the limit a new id is refused, but an id already known can still get a new name,
            // since that does not make the map grow.
            if (_map_names.size() >= MAX_MAP_NAMES && !_map_names.count(id)) continue;
            _map_names[id] = gm_text::shown(val::get_string(entry, "name"));
        }
    _render_header();
}

void GmEventTab::on_result(const Value& result) {
    // Results of other actions and failed starts end here without a message.
    if (!val::get_bool(result, "ok") || val::get_string(result, "action") != "start") return;
    if (Toast* toast = Toast::get()) toast->success(engine::tr("GM_EVENT_STARTED"));
}

void GmEventTab::on_state(const Value& state) {
    const std::string phase = val::get_string(state, "phase");
    // Any other phase, a missing one included, counts as not running. The footer then unlocks the
    // start button and the header changes its status; steps and detail are not rebuilt, so a field
    // being typed in survives the update.
    _running = phase == "countdown" || phase == "fight";
    _render_footer();
    _render_header();
}

// --- rendering ---

void GmEventTab::render() {
    if (!_built) return;
    const int waves = static_cast<int>(_plan->waves.size());
    // Waves may have gone since the last render. With waves 0 to 2 and 2 selected, a plan cut to
    // two waves selects 1, and an empty plan selects -1. The negative steps -1 and STEP_END are
    // below any count and pass unchanged. This must come before the parts that read _selected.
    if (_selected >= waves) _selected = waves > 0 ? waves - 1 : -1;
    _render_header();
    _render_steps();
    _render_detail();
    _render_footer();
    _apply_font_size(*this);
}

void GmEventTab::_render_header() {
    // The placeholder is set but not the text: load_file() and new_plan() write that, so a redraw
    // does not disturb a name being typed.
    _name->set_placeholder(engine::tr("GM_EVENT_NAME_PLACEHOLDER"));
    // A plan with map_id 0 has no map of its own yet and shows the current one. A map whose name
    // is unknown or empty is shown by number, so map 12 reads "12".
    const std::int64_t map = _plan->map_id != 0 ? _plan->map_id : current_map();
    const auto known = _map_names.find(map);
    const std::string map_text = known != _map_names.end() && !known->second.empty() ? known->second : std::to_string(map);
    _map_line->set_text(fill("GM_EVENT_MAP", Value::array({map_text})));
    _status->set_text(engine::tr(_running ? "GM_EVENT_STATUS_RUNNING" : "GM_EVENT_STATUS_DRAFT"));
    _status->add_theme_color_override("font_color", _running ? RUNNING_COLOR : MUTED);
    _save->set_text(engine::tr("GM_EVENT_SAVE"));
    _load->set_text(engine::tr("GM_EVENT_LOAD"));
    _new->set_text(engine::tr("GM_EVENT_NEW"));
}

// Takes children from the end until none is left. remove_child() hands over ownership, and keeping
// it in _retired delays the destruction to the next _process().
void GmEventTab::_retire_children(engine::Node& parent) {
    while (parent.get_child_count() > 0) {
        std::unique_ptr<engine::Node> old = parent.remove_child(parent.get_child(parent.get_child_count() - 1));
        if (old) _retired.push_back(std::move(old));
    }
}

void GmEventTab::_render_steps() {
    _retire_children(*_steps);
    // These pointers belong to the rows just retired; kept, they would dangle once _process()
    // frees them.
    _wave_buttons.clear();
    auto* heading = label(*_steps, "CourseHeading", gm_text::upper(engine::tr("GM_EVENT_COURSE")));
    heading->add_theme_color_override("font_color", GOLD);
    label(*_steps, "StartStep", "◆ " + engine::tr("GM_EVENT_STEP_START"));
    for (int w = 0; w < static_cast<int>(_plan->waves.size()); ++w) {
        auto* row = _steps->add_new<engine::HBoxContainer>("WaveRow");
        auto* strip = row->add_new<engine::ColorRect>("Strip", GMEventGhosts::wave_color(w));
        strip->set_custom_minimum_size({4.0f, 0.0f});
        auto* wave = row->add_new<engine::Button>("WaveButton");
        wave->set_toggle_mode(true);
        // The pressed look is derived from _selected on each render, and set without a signal so
        // that drawing a row does not select it.
        wave->set_pressed_no_signal(_selected == w);
        wave->set_h_size_flags(SIZE_EXPAND_FILL);
        wave->set_text_alignment(engine::HorizontalAlignment::LEFT);
        // The index is captured by value and holds for this set of rows; a render after the waves
        // change makes new rows with new indexes.
        wave->pressed.connect(this, [this, w] { select(w); });
        _wave_buttons.push_back(wave);
    }
    // The button texts are written in one place, which the delay field also uses to refresh them
    // without rebuilding the list.
    _rewrite_wave_buttons();
    auto* end = button(*_steps, "EndStep", "◆ " + engine::tr("GM_EVENT_STEP_END"));
    end->set_toggle_mode(true);
    end->set_pressed_no_signal(_selected == STEP_END);
    end->set_text_alignment(engine::HorizontalAlignment::LEFT);
    end->pressed.connect(this, [this] { select(STEP_END); });
    _add_wave = button(*_steps, "AddWaveButton", "+ " + engine::tr("GM_EVENT_ADD_WAVE"));
    _add_wave->set_disabled(static_cast<int>(_plan->waves.size()) >= GMEventPlan::MAX_WAVES);
    _add_wave->pressed.connect(this, [this] { add_wave(); });
}

void GmEventTab::_rewrite_wave_buttons() {
    // Bounded by both sizes, as the plan's waves may already differ from the rows drawn for them.
    // Waves count from 1 on screen: index 0 with 5 monsters and a delay of 10 gets the values 1,
    // then 5 and 10.
    for (std::size_t w = 0; w < _wave_buttons.size() && w < _plan->waves.size(); ++w) {
        const GMEventWave& wave = _plan->waves[w];
        _wave_buttons[w]->set_text("● " + fill("GM_EVENT_WAVE_N", Value::array({static_cast<int>(w) + 1})) + "\n" +
                                   fill("GM_EVENT_WAVE_BRIEF", Value::array({static_cast<int>(wave.monsters.size()),
                                                                             wave.delay_seconds})));
    }
}

void GmEventTab::_render_detail() {
    _retire_children(*_detail);
    // Both nodes may just have been retired. Null tells _render_palette() that no palette is
    // shown, so a monster list arriving while the end step is open is stored but not drawn.
    _delay = nullptr;
    _palette = nullptr;
    if (_selected == STEP_END) {
        label(*_detail, "EndHeading", engine::tr("GM_EVENT_STEP_END"))->add_theme_color_override("font_color", GOLD);
        label(*_detail, "EndHint", engine::tr("GM_EVENT_END_MESSAGE"));
        auto* end = _detail->add_new<engine::LineEdit>("EndMessageEdit");
        end->set_max_length(GMEventPlan::MAX_MESSAGE);
        end->set_placeholder(engine::tr("GM_EVENT_WON"));
        // Filled before the handler is linked, so showing the stored message does not count as an
        // edit.
        end->set_text(_plan->end_message);
        end->text_changed.connect(this, [this](const std::string& text) {
            _plan->end_message = GMEventPlan::cut_chars(text, GMEventPlan::MAX_MESSAGE);
            _plan->mark_modified();
        });
        return;
    }
    if (!_plan->valid_wave(_selected)) {
        auto* hint = label(*_detail, "EmptyHint", engine::tr("GM_EVENT_EMPTY_HINT"));
        hint->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
        return;
    }
    _render_wave_detail(_selected);
}

void GmEventTab::_render_wave_detail(int w) {
    // The reference serves this drawing only. The handlers below capture the index instead,
    // because a change to the waves could leave a captured reference dangling.
    const GMEventWave& wave = _plan->waves[static_cast<std::size_t>(w)];
    auto* title_row = _detail->add_new<engine::HBoxContainer>("WaveTitleRow");
    auto* title = label(*title_row, "WaveTitle", "● " + fill("GM_EVENT_WAVE_N", Value::array({w + 1})));
    title->add_theme_color_override("font_color", GMEventGhosts::wave_color(w));
    title->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* up = button(*title_row, "MoveUpButton", "▲");
    up->set_tooltip_text(engine::tr("GM_EVENT_MOVE_UP"));
    // The title row's buttons act on _selected, while the message and delay fields write to the
    // captured wave.
    up->pressed.connect(this, [this] { move_selected(-1); });
    auto* down = button(*title_row, "MoveDownButton", "▼");
    down->set_tooltip_text(engine::tr("GM_EVENT_MOVE_DOWN"));
    down->pressed.connect(this, [this] { move_selected(1); });
    button(*title_row, "DuplicateButton", engine::tr("GM_EVENT_DUPLICATE"))->pressed.connect(this, [this] { duplicate_selected(); });
    button(*title_row, "DeleteButton", engine::tr("GM_EVENT_DELETE"))->pressed.connect(this, [this] { delete_selected(); });

    label(*_detail, "MessageHint", engine::tr("GM_EVENT_MESSAGE"));
    auto* message = _detail->add_new<engine::LineEdit>("MessageEdit");
    message->set_max_length(GMEventPlan::MAX_MESSAGE);
    message->set_placeholder(engine::tr("GM_EVENT_MESSAGE_PLACEHOLDER"));
    message->set_text(wave.message);
    message->text_changed.connect(this, [this, w](const std::string& text) { _plan->set_message(w, text); });

    label(*_detail, "DelayHint", engine::tr("GM_EVENT_DELAY"));
    _delay = _detail->add_new<engine::SpinBox>("DelaySpin");
    _delay->set_min(0.0);
    _delay->set_max(GMEventPlan::MAX_DELAY);
    _delay->set_step(1.0);
    _delay->set_suffix("s");
    _delay->set_value(wave.delay_seconds);  // before the link: draws its text, changes nothing
    _delay->value_changed.connect(this, [this, w](double seconds) {
        _plan->set_delay(w, static_cast<std::int64_t>(seconds));
        _rewrite_wave_buttons();
    });

    label(*_detail, "MonstersHeading", engine::tr("GM_EVENT_MONSTERS"))->add_theme_color_override("font_color", GOLD);
    auto* search = _detail->add_new<engine::LineEdit>("MonsterSearch");
    search->set_placeholder(engine::tr("GM_MONSTERS_SEARCH_PLACEHOLDER"));
    // The filter lives in _search, so it survives the rebuilding of this field.
    search->set_text(_search);
    search->text_changed.connect(this, [this](const std::string& text) { set_search(text); });
    _palette = _detail->add_new<engine::HFlowContainer>("Palette");
    _render_palette();

    for (const auto& [id, count] : _plan->monster_counts(w)) {
        auto* row = _detail->add_new<engine::HBoxContainer>("MonsterRow");
        auto* picture = row->add_new<engine::TextureRect>("Icon");
        picture->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
        picture->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        picture->set_custom_minimum_size({ROW_ICON_PX, ROW_ICON_PX});
        picture->set_texture(icon(id));
        auto* name = label(*row, "CountLabel", engine::TextFormat::format("%s ×%d", Value::array({display_name(id), count})));
        name->set_h_size_flags(SIZE_EXPAND_FILL);
        // The handlers run long after this loop, so each holds its own copy of the id.
        const std::string kind = id;
        button(*row, "PlaceMoreButton", engine::tr("GM_EVENT_PLACE_MORE"))->pressed.connect(this, [this, kind] { pick_monster(kind); });
        auto* go = button(*row, "GotoButton", engine::tr("GM_EVENT_GOTO"));
        go->set_tooltip_text(engine::tr("GM_EVENT_GOTO_TIP"));
        go->pressed.connect(this, [this, kind] { goto_kind(kind); });
        auto* remove = button(*row, "RemoveKindButton", "✕");
        remove->set_tooltip_text(engine::tr("GM_EVENT_REMOVE_KIND"));
        remove->pressed.connect(this, [this, kind] { remove_kind(kind); });
    }
    if (wave.monsters.empty()) {
        auto* hint = label(*_detail, "PickHint", engine::tr("GM_EVENT_PICK_HINT"));
        hint->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    }
}

void GmEventTab::_render_palette() {
    // There is a palette only while a wave's detail is shown.
    if (!_palette) return;
    _retire_children(*_palette);
    for (const std::string& id : palette_ids()) {
        auto* pick = _palette->add_new<engine::Button>("PaletteButton");
        pick->set_custom_minimum_size({PALETTE_BUTTON_PX, PALETTE_BUTTON_PX});
        pick->set_tooltip_text(display_name(id));
        pick->set_expand_icon(true);
        if (engine::TextureRef picture = icon(id)) pick->set_button_icon(picture);
        else pick->set_text(display_name(id).substr(0, 2));
        pick->pressed.connect(this, [this, id] { pick_monster(id); });
    }
    // A search or a new monster list gets here without render(), so the new buttons need their
    // font size from this call.
    _apply_font_size(*_palette);
}

void GmEventTab::_render_footer() {
    _show_all->set_text(engine::tr("GM_EVENT_SHOW_ALL"));
    _summary->set_text(fill("GM_EVENT_SUMMARY", Value::array({static_cast<int>(_plan->waves.size()), _plan->total_monsters()})));
    _start->set_text("▶ " + engine::tr("GM_EVENT_START"));
    _start->set_disabled(_running);
}

// Walks the node and everything below it. A size already set on a text control is kept, so
// repeated walks change nothing there; a spin box's inner field is reached through
// get_line_edit().
void GmEventTab::_apply_font_size(engine::Node& node) {
    if (auto* control = dynamic_cast<engine::Control*>(&node)) {
        const bool text_control = dynamic_cast<engine::Button*>(control) || dynamic_cast<engine::Label*>(control) ||
                                  dynamic_cast<engine::LineEdit*>(control);
        if (text_control && !control->has_theme_font_size_override("font_size"))
            control->add_theme_font_size_override("font_size", FONT_PX);
        if (auto* spin = dynamic_cast<engine::SpinBox*>(control); spin && spin->get_line_edit())
            spin->get_line_edit()->add_theme_font_size_override("font_size", FONT_PX);
    }
    for (int i = 0; i < node.get_child_count(); ++i) _apply_font_size(*node.get_child(i));
}

}  // namespace game
