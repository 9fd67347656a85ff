/*
 * Shows the result of a finished dungeon run: figures, rewards, each listed member's loot, and the
 * choice to leave or play again. DungeonState's completed signal leads to show_summary, which
 * refills the lists and shows the window transparent; _process then centres it and makes it
 * opaque. A replay request and its answer are tied together by _replay_pending, so results of
 * other checks are ignored. Closing the window sends nothing to the server. The static item_tile
 * and portrait_texture also turn server records into pictures for use outside this window.
 */
#include "src/ui/overlays/dungeon_summary.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/ui/VSeparator.h"
#include "src/core/global.h"
#include "src/core/ui_texture.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/dungeon_state.h"
#include "src/stores/items_db.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/outfit_db.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/dungeon_figures.h"
#include "src/ui/overlays/npc_service_style.h"

namespace game {

using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;

namespace {

constexpr engine::Color HEADING{0.5f, 0.4f, 0.28f};
constexpr engine::Color MUTED = DungeonCompleteWindow::MUTED_TEXT;
constexpr engine::Vector2 BUTTON_SIZE{170.0f, 32.0f};

// caption is a translation key, key names the field in the server's stats record, and duration
// selects a time format instead of a plain amount.
struct StatRow {
    const char* caption;
    const char* key;
    bool duration;
};
// The order here is the order of the rows on screen. A new entry needs no other change in
// _fill_stats.
constexpr StatRow STATS[] = {
    {"DUNGEON_STAT_TIME", "duration_ms", true},          {"DUNGEON_STAT_KILLED", "killed", false},
    {"DUNGEON_STAT_DAMAGE_DEALT", "damage_dealt", false}, {"DUNGEON_STAT_DAMAGE_TAKEN", "damage_taken", false},
    {"DUNGEON_STAT_HEALED", "healed", false},            {"DUNGEON_STAT_GOLD", "gold_gained", false},
};
// Pairs of the field in the rewards record and the translation key shown after the amount, in
// display order.
constexpr std::pair<const char*, const char*> REWARDS[] = {
    {"gold", "DUNGEON_REWARD_GOLD"}, {"exp", "DUNGEON_REWARD_EXP"}, {"job_exp", "DUNGEON_REWARD_JOB_EXP"}};

// Ignores the pointer, so a label that should show a tooltip has to be given another filter by its
// caller.
Label* label(Control* parent, const char* name, const engine::Color& colour, int size = 13) {
    auto* l = parent->add_new<Label>(name);
    l->add_theme_color_override("font_color", colour);
    l->add_theme_font_size_override("font_size", size);
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    return l;
}

Label* centred(Control* parent, const char* name, const engine::Color& colour, int size = 13) {
    Label* l = label(parent, name, colour, size);
    l->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    return l;
}


// The square keeps the given side whatever the texture's size, and a null texture leaves it empty
// without shifting the row. Nearest filtering keeps small pixel pictures sharp when they are
// enlarged.
engine::TextureRect* picture(Control* parent, const char* name, engine::TextureRef texture, float side) {
    auto* rect = parent->add_new<engine::TextureRect>(name);
    rect->set_custom_minimum_size({side, side});
    rect->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    rect->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    rect->set_texture_filter(engine::TextureFilter::NEAREST);
    rect->set_mouse_filter(Control::MouseFilter::IGNORE);
    rect->set_texture(std::move(texture));
    return rect;
}

}  // namespace

// Built at once and hidden, so the parts exist before the first summary is shown.
DungeonCompleteWindow::DungeonCompleteWindow() : Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // Only the panel takes the pointer: the game stays playable around it.
    set_mouse_filter(MouseFilter::IGNORE);
    _build();
    hide();
}

DungeonCompleteWindow::~DungeonCompleteWindow() = default;

void DungeonCompleteWindow::_build() {
    auto* panel = add_new<engine::PanelContainer>("Panel");
    panel->set_mouse_filter(MouseFilter::STOP);
    // Only the width is fixed; the height follows the contents and is measured in _centre_now.
    panel->set_custom_minimum_size({WIDTH, 0.0f});
    WindowSkin::solid(panel);
    _panel = panel;
    auto* column = panel->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 6);

    auto* title = column->add_new<PanelTitleBar>("TitleBar");
    title->set_title_text(engine::tr("DUNGEON_COMPLETE_TITLE"));
    // The close button only hides the window. Leaving the dungeon is a separate request, made by
    // the back button.
    title->close_requested.connect(this, [this] { close_window(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) {
        // The title bar may be gone when an event arrives, so it is looked up each time and null
        // is passed on in its place.
        _drag.bar_input(event, _title.get() ? _title.get()->get_node_as<Control>("Bar") : nullptr, _panel.get());
    });
    _title = title;

    Label* name = centred(column, "Name", GOLD_COLOR, 18);
    name->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    // A fixed width gives the ellipsis something to cut against; the full name goes into the
    // tooltip in show_summary.
    name->set_custom_minimum_size({WIDTH - 24.0f, 0.0f});
    _name = name;
    _subtitle = centred(column, "Subtitle", MUTED, 12);
    _subtitle.get()->set_text(engine::tr("DUNGEON_COMPLETE_SUBTITLE"));
    WindowSkin::style_separator(column->add_new<engine::HSeparator>("TopRule"));

    auto* columns = column->add_new<engine::HBoxContainer>("Columns");
    columns->add_theme_constant_override("separation", 10);
    auto* left = columns->add_new<engine::VBoxContainer>("Left");
    left->set_custom_minimum_size({LEFT_WIDTH, 0.0f});
    left->add_theme_constant_override("separation", 6);
    _stats_title = label(left, "StatsTitle", HEADING, 13);
    _stats_title.get()->set_text(engine::tr("DUNGEON_STATS_TITLE"));
    // Two columns, caption and value. _fill_stats has to add its cells in pairs, or the later rows
    // would slip sideways.
    auto* stats = left->add_new<engine::GridContainer>("Stats", 2);
    stats->add_theme_constant_override("h_separation", 12);
    stats->add_theme_constant_override("v_separation", 2);
    _stats = stats;
    Label* record = centred(left, "Record", GOLD_COLOR, 13);
    record->set_text(engine::tr("DUNGEON_NEW_RECORD"));
    // Stays hidden until a summary marks the player's own entry as a new record.
    record->hide();
    _record = record;
    _rewards_title = label(left, "RewardsTitle", HEADING, 13);
    _rewards_title.get()->set_text(engine::tr("DUNGEON_REWARDS_TITLE"));
    _rewards = left->add_new<engine::VBoxContainer>("Rewards");
    WindowSkin::style_separator(columns->add_new<engine::VSeparator>("MiddleRule"));
    auto* right = columns->add_new<engine::VBoxContainer>("Right");
    right->set_h_size_flags(SIZE_EXPAND_FILL);
    right->add_theme_constant_override("separation", 6);
    _loot_title = label(right, "LootTitle", HEADING, 13);
    _loot_title.get()->set_text(engine::tr("DUNGEON_LOOT_TITLE"));
    auto* scroll = right->add_new<engine::ScrollContainer>("LootScroll");
    // Without sideways scrolling the member rows are held to the visible width, which makes the
    // item tiles wrap onto further lines.
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    // The scroll area has its own height, so a long loot list scrolls instead of stretching the
    // panel.
    scroll->set_custom_minimum_size({0.0f, LOOT_HEIGHT});
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* members = scroll->add_new<engine::VBoxContainer>("Members");
    members->set_h_size_flags(SIZE_EXPAND_FILL);
    members->add_theme_constant_override("separation", 6);
    _members = members;
    WindowSkin::style_separator(column->add_new<engine::HSeparator>("BottomRule"));

    auto* buttons = column->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    buttons->add_theme_constant_override("separation", 12);
    auto* back = buttons->add_new<engine::Button>("BackButton");
    back->set_text(engine::tr("DUNGEON_BACK_TO_TOWN"));
    auto* replay = buttons->add_new<engine::Button>("ReplayButton");
    replay->set_text(engine::tr("DUNGEON_PLAY_AGAIN"));
    for (engine::Button* b : {back, replay}) {
        b->set_custom_minimum_size(BUTTON_SIZE);
        b->set_focus_mode(FocusMode::NONE);
    }
    // Only asks the server to leave. The window closes when DungeonState reports through its left
    // signal that the dungeon was left, so a request that fails leaves it open.
    back->pressed.connect(this, [] {
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) (void)ws->send_dungeon_leave();
    });
    replay->pressed.connect(this, [this] { _on_replay_pressed(); });
    _back = back;
    _replay = replay;
    Label* status = centred(column, "Status", engine::Color{1.0f, 0.72f, 0.55f}, 12);
    // Error texts can be longer than the panel is wide, so they wrap.
    status->set_autowrap_mode(Label::AutowrapMode::WORD);
    status->hide();
    _status = status;
    _countdown = centred(column, "Countdown", MUTED, 12);
}

void DungeonCompleteWindow::_ready() {
    set_process(true);
    set_process_input(true);
    set_process_unhandled_input(true);
    // A node put back into the tree can become ready again; connecting twice would handle each
    // summary and result twice.
    if (_connected) return;
    _connected = true;
    // Both objects are looked up just this once, so they have to exist before the window first
    // becomes ready.
    if (DungeonState* store = DungeonState::get()) {
        store->completed.connect(this, [this](const Value& summary) { show_summary(summary); });
        store->left.connect(this, [this] { close_window(); });
    }
    // The ready check window listens to the same signal; _on_ready_result sorts out which results
    // concern this one.
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->dungeon_ready_result.connect(this, [this](const Value& result) { _on_ready_result(result); });
    if (engine::Viewport* view = get_viewport())
        view->size_changed.connect(this, [this] { window_bounds::clamp_to_safe_area(_panel.get()); });
}

// --- showing ---

void DungeonCompleteWindow::show_summary(const Value& summary) {
    const Global* global = Global::get();
    const std::int64_t own_id = global ? global->player_id : 0;
    // Stays null when the player is unknown or not among the first MAX_MEMBERS entries. The best
    // time, the record line and the replay button are then left out.
    const Value* own = nullptr;
    std::size_t seen = 0;
    for (const Value& member : val::get_array(summary, "members")) {
        if (++seen > MAX_MEMBERS) break;
        // 0 means no known player, so an entry without a usable id is not taken for the player's
        // own.
        if (own_id != 0 && val::get_int(member, "player_id") == own_id) own = &member;
    }
    if (Label* name = _name.get()) {
        name->set_text(DungeonFigures::translated(summary, "name_key"));
        name->set_tooltip_text(name->get_text());
    }
    // A best time of 0 tells _fill_stats to leave out that row.
    _fill_stats(val::get(summary, "stats"), own ? DungeonFigures::of(*own, "best_time_ms") : 0);
    if (Label* record = _record.get()) record->set_visible(own && val::get_bool(*own, "new_record"));
    _fill_rewards(val::get(summary, "rewards"));
    _fill_members(val::get(summary, "members"));
    if (engine::Button* replay = _replay.get()) {
        // Shown again and enabled for each summary, since the previous run may have left it
        // disabled by a request.
        replay->set_visible(own != nullptr);
        replay->set_disabled(false);
    }
    // Forgets a request made from an earlier summary, so its late answer does not change this one.
    _replay_pending = false;
    _set_status("");
    // As the last child it is drawn above its siblings.
    if (engine::Node* parent = get_parent()) parent->move_child(this, parent->get_child_count() - 1);
    // Shown invisibly, measured for the new contents two frames on, then placed and made opaque.
    _drag.end();
    // Transparent but visible, because _process does nothing while the window is hidden and the
    // countdown to centring would never run.
    _set_opacity(0.0f);
    show();
    // Drops the height left from an earlier, taller summary.
    if (engine::PanelContainer* panel = _panel.get()) panel->set_size({WIDTH, 0.0f});
    _centre_frames = 2;
}

void DungeonCompleteWindow::close_window() {
    _drag.end();
    // Stops a centring still under way. Opacity is put back as well, since a close within those
    // two frames would otherwise leave the window transparent.
    _centre_frames = 0;
    _replay_pending = false;
    _set_opacity(1.0f);
    hide();
}

void DungeonCompleteWindow::_set_opacity(float alpha) {
    // Only alpha changes; a tint set on the window is kept.
    engine::Color look = get_modulate();
    look.a = alpha;
    set_modulate(look);
}

void DungeonCompleteWindow::_centre_now() {
    engine::PanelContainer* panel = _panel.get();
    if (!panel) return;
    const engine::Vector2 view = get_viewport_rect().size;
    engine::Vector2 size = panel->get_combined_minimum_size();
    // The limit of the view comes last and wins, so on a view narrower than WIDTH the panel
    // shrinks to fit.
    size.x = std::min(std::max(size.x, WIDTH), view.x);
    size.y = std::min(size.y, view.y);
    panel->set_size(size);
    // Floored to whole pixels: a panel 400 high in a view 721 high has 160.5 above it and is
    // placed at 160.
    panel->set_position({std::floor((view.x - size.x) * 0.5f), std::floor((view.y - size.y) * 0.5f)});
}

void DungeonCompleteWindow::_process(double) {
    if (!is_visible()) return;
    // Set to 2 by show_summary: the first frame brings it to 1, the second to 0 and centres the
    // panel. At 0 the first test fails, so it does not go below and a window dragged later is not
    // pulled back.
    if (_centre_frames > 0 && --_centre_frames == 0) {
        _centre_now();
        _set_opacity(1.0f);
    }
    if (Label* countdown = _countdown.get()) {
        const DungeonState* store = DungeonState::get();
        // The store keeps the remaining time, and this only displays it; without a store the text
        // shows 0. Nothing here leaves the dungeon when it runs out.
        const std::int64_t left = store ? store->return_in_ms() : 0;
        countdown->set_text(engine::TextFormat::format(engine::tr("DUNGEON_AUTO_RETURN"),
                                                       Value(DungeonState::format_duration(left))));
    }
}

// Passed on from anywhere on screen, so a drag continues when the pointer moves off the title bar.
void DungeonCompleteWindow::_input(engine::InputEvent& event) { _drag.window_input(event); }

void DungeonCompleteWindow::_unhandled_input(engine::InputEvent& event) {
    if (!is_visible_in_tree() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    // Cancel closes the summary without leaving the dungeon or asking for a replay. The event is
    // then marked as handled so it does not also act elsewhere.
    close_window();
    event.set_handled();
}

// --- contents ---

void DungeonCompleteWindow::_fill_stats(const Value& stats, std::int64_t best_ms) {
    engine::GridContainer* grid = _stats.get();
    if (!grid) return;
    // The window is reused for later runs, so the old rows go first.
    engine::free_all_children(grid);
    // Adds a caption and its value together, the pairing that both the two-column grid and
    // stat_rows rely on.
    const auto row = [grid](const std::string& caption, const std::string& value) {
        label(grid, "Caption", MUTED, 12)->set_text(caption);
        Label* shown = label(grid, "Value", WindowSkin::WARM, 12);
        shown->set_text(value);
        shown->set_h_size_flags(SIZE_EXPAND_FILL);
        shown->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    };
    for (const StatRow& stat : STATS) {
        // A field the server left out reads as 0, so its row is still shown and the table keeps
        // its shape.
        const std::int64_t value = DungeonFigures::of(stats, stat.key);
        row(engine::tr(stat.caption),
            stat.duration ? DungeonState::format_duration(value) : NpcServiceStyle::amount(value));
    }
    // Added after the fixed rows, and only when the player has a best time.
    if (best_ms > 0) row(engine::tr("DUNGEON_STAT_BEST"), DungeonState::format_duration(best_ms));
}

void DungeonCompleteWindow::_fill_rewards(const Value& rewards) {
    engine::VBoxContainer* list = _rewards.get();
    if (!list) return;
    engine::free_all_children(list);
    // Tells an empty list from a filled one. With gold 250, exp 0 and no job_exp there is one
    // line, for gold; with all three at 0 or missing, the line for nothing gained appears instead.
    bool any = false;
    for (const auto& [key, caption] : REWARDS) {
        const std::int64_t value = DungeonFigures::of(rewards, key);
        if (value <= 0) continue;
        any = true;
        label(list, "Reward", GOLD_COLOR, 13)->set_text(NpcServiceStyle::amount(value) + " " + engine::tr(caption));
    }
    if (!any) label(list, "None", MUTED, 12)->set_text(engine::tr("DUNGEON_LOOT_NONE"));
}

void DungeonCompleteWindow::_fill_members(const Value& members) {
    engine::VBoxContainer* list = _members.get();
    if (!list) return;
    engine::free_all_children(list);
    std::size_t count = 0;
    // Comes after the old rows are freed, so data that is not a list leaves the list empty instead
    // of showing the previous run's members.
    if (!members.is_array()) return;
    for (const Value& member : members) {
        if (++count > MAX_MEMBERS) break;
        // Named by position from 1, so names do not clash within the list and no server text
        // becomes part of a node name.
        auto* row = list->add_new<engine::HBoxContainer>("Member" + std::to_string(count));
        row->add_theme_constant_override("separation", 8);
        engine::TextureRect* face = picture(row, "Portrait", portrait_texture(val::get(member, "outfit")), PORTRAIT);
        // Keeps the portrait at the top when the items beside it wrap onto several lines.
        face->set_v_size_flags(SIZE_SHRINK_BEGIN);
        Label* name = label(row, "Name", WindowSkin::WARM, 13);
        name->set_text(val::get_string(member, "name"));
        // The shown name may be cut, so the tooltip has it in full; the PASS filter on the next
        // line lets the label receive the pointer for it.
        name->set_tooltip_text(name->get_text());
        name->set_mouse_filter(MouseFilter::PASS);
        name->set_custom_minimum_size({110.0f, 32.0f});
        name->set_vertical_alignment(engine::VerticalAlignment::CENTER);
        name->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
        name->set_clip_text(true);
        const Value& items = val::get(member, "items");
        // A member without loot, or with something that is not a list, gets a line saying so in
        // place of the tiles.
        if (!items.is_array() || items.empty()) {
            Label* none = label(row, "None", MUTED, 12);
            none->set_text(engine::tr("DUNGEON_LOOT_NONE"));
            none->set_custom_minimum_size({0.0f, 32.0f});
            none->set_vertical_alignment(engine::VerticalAlignment::CENTER);
            continue;
        }
        auto* flow = row->add_new<engine::HFlowContainer>("Items");
        flow->set_h_size_flags(SIZE_EXPAND_FILL);
        flow->add_theme_constant_override("h_separation", 4);
        flow->add_theme_constant_override("v_separation", 4);
        std::size_t shown = 0;
        for (const Value& item : items) {
            // Tiles past MAX_ITEMS are left out without any sign in the row.
            if (++shown > MAX_ITEMS) break;
            // item_tile returns a unique_ptr, and the flow container takes the tile over as its
            // child.
            flow->add_child(item_tile(item));
        }
    }
}

// --- play again ---

void DungeonCompleteWindow::_on_replay_pressed() {
    engine::Button* replay = _replay.get();
    // A disabled button means a request is already waiting for its answer.
    if (!replay || replay->is_disabled()) return;
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // The button stays enabled after a failed send, so the player can try again.
    if (!ws || !ws->send_dungeon_replay()) {
        // Nothing went out: nothing to wait for.
        _set_status(DungeonState::error_text(Value{{"reason", "not_connected"}}));
        return;
    }
    // Disabled and marked as pending together. _on_ready_result undoes both on a refusal, and the
    // next show_summary undoes them in any case.
    replay->set_disabled(true);
    _replay_pending = true;
    _set_status(engine::tr("DUNGEON_REPLAY_WAITING"));
}

void DungeonCompleteWindow::_on_ready_result(const Value& result) {
    // Only the answer to our own replay request; a check of the entry is not ours.
    if (!is_visible() || !_replay_pending) return;
    // Cleared before the outcome is read, so one request takes one answer and later results are
    // ignored.
    _replay_pending = false;
    // On success the button stays disabled and the waiting text stays: this handler does not close
    // the window.
    if (val::get_bool(result, "ok")) return;
    // A refusal gives the button back along with the reason, so the player can ask again.
    if (engine::Button* replay = _replay.get()) replay->set_disabled(false);
    _set_status(DungeonState::error_text(result));
}

// An empty text hides the label, so it leaves no blank line above the countdown.
void DungeonCompleteWindow::_set_status(const std::string& text) {
    if (Label* status = _status.get()) {
        status->set_text(text);
        status->set_visible(!text.empty());
    }
}

// --- parts ---

std::vector<std::pair<std::string, std::string>> DungeonCompleteWindow::stat_rows() const {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> cells;
    // Reads the cells back in the order _fill_stats added them. Those queued for deletion are
    // skipped, or rows of the previous run could be mixed in.
    if (const engine::GridContainer* grid = _stats.get())
        for (const auto& child : grid->children())
            if (const auto* l = dynamic_cast<const Label*>(child.get()); l && !l->is_queued_for_deletion())
                cells.push_back(l->get_text());
    // Cells 0 and 1 make the first pair, 2 and 3 the second. The test on i + 1 leaves out a last
    // cell without a partner and also copes with an empty list.
    for (std::size_t i = 0; i + 1 < cells.size(); i += 2) out.emplace_back(cells[i], cells[i + 1]);
    return out;
}

std::vector<std::string> DungeonCompleteWindow::reward_lines() const {
    std::vector<std::string> out;
    // When nothing was gained, the result holds the one line that says so, not an empty list.
    if (const engine::VBoxContainer* list = _rewards.get())
        for (const auto& child : list->children())
            if (const auto* l = dynamic_cast<const Label*>(child.get()); l && !l->is_queued_for_deletion())
                out.push_back(l->get_text());
    return out;
}

std::vector<Control*> DungeonCompleteWindow::member_rows() const {
    // The pointers still belong to the list and go stale when the next summary replaces the rows.
    std::vector<Control*> out;
    if (const engine::VBoxContainer* list = _members.get())
        for (const auto& child : list->children())
            if (auto* c = dynamic_cast<Control*>(child.get()); c && !c->is_queued_for_deletion()) out.push_back(c);
    return out;
}

// --- shared pictures ---

std::unique_ptr<Control> DungeonCompleteWindow::item_tile(const Value& item) {
    const std::string id = DungeonFigures::id_text(item, "item_id");
    // A record without a count means one item. A count that is present is taken as sent, with
    // negative values read as 0, and only counts above 1 are displayed.
    const std::int64_t count = val::has(item, "count") ? DungeonFigures::of(item, "count") : 1;
    const bool depot = val::get_bool(item, "depot");
    auto tile = std::make_unique<Control>("ItemTile");
    tile->set_custom_minimum_size({SLOT, SLOT});
    tile->set_size({SLOT, SLOT});
    // The tile itself takes the pointer for its tooltip, so the parts laid over it ignore it.
    tile->set_mouse_filter(MouseFilter::STOP);
    auto* art = tile->add_new<engine::TextureRect>("SlotArt");
    art->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    art->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    art->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
    art->set_texture(UiTexture::get(SLOT_ART));
    art->set_mouse_filter(MouseFilter::IGNORE);

    ItemsDB* items = ItemsDB::get();
    // Only catalog ids reach the catalog (and through it a file name).
    const bool known = items && DungeonFigures::is_catalog_id(id);
    // An id that is not in catalog form is shown as it came, without an icon: "iron_sword" is
    // looked up, "Iron-Sword" is not because of its capitals and hyphen.
    std::string tip = known ? items->get_display_name(id) : id;
    // Three of an item named Apple read "Apple ×3". The depot note then follows on a line of its
    // own.
    if (count > 1) tip = engine::TextFormat::format("%s \u00d7%d", Value::array({tip, count}));
    if (depot) tip += "\n" + engine::tr("DUNGEON_LOOT_IN_DEPOT");
    tile->set_tooltip_text(tip);

    auto* icon = tile->add_new<engine::TextureRect>("Icon");
    icon->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_mouse_filter(MouseFilter::IGNORE);
    // The icon node is there either way; without a catalog id it has no texture and the bare slot
    // shows.
    if (known) icon->set_texture(items->get_icon(id));

    if (depot) {
        auto* frame = tile->add_new<engine::Panel>("DepotFrame");
        frame->set_anchors_preset(LayoutPreset::FULL_RECT, true);
        frame->set_mouse_filter(MouseFilter::IGNORE);
        // Clear fill with only a border, because the frame lies over the icon and must not cover
        // it.
        auto box = std::make_shared<engine::StyleBoxFlat>(engine::Color{0, 0, 0, 0});
        box->set_border_color(GOLD_COLOR);
        box->set_border_width_all(1);
        frame->add_theme_stylebox_override("panel", box);
    }
    // Added last so it is drawn above the icon and the frame; the black outline keeps the white
    // digits readable on light icons.
    if (count > 1) {
        auto* badge = tile->add_new<Label>("Count");
        badge->set_text(std::to_string(count));
        badge->set_anchors_preset(LayoutPreset::FULL_RECT, true);
        badge->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
        badge->set_vertical_alignment(engine::VerticalAlignment::BOTTOM);
        badge->add_theme_font_size_override("font_size", 10);
        badge->add_theme_color_override("font_color", engine::Color{1, 1, 1});
        badge->add_theme_color_override("font_outline_color", engine::Color{0, 0, 0});
        badge->add_theme_constant_override("outline_size", 3);
        badge->set_mouse_filter(MouseFilter::IGNORE);
    }
    return tile;
}

engine::TextureRef DungeonCompleteWindow::portrait_texture(const Value& outfit) {
    const std::string id = DungeonFigures::id_text(outfit, "id");
    OutfitDB* outfits = OutfitDB::get();
    // A null result is a normal outcome that callers pass straight to a texture rect.
    if (id.empty() || !outfits) return nullptr;
    const std::shared_ptr<engine::SpriteFrames> frames = outfits->frames_for(id);
    // Frame 0 is read below, so the animation must exist and hold at least one frame.
    if (!frames || !frames->has_animation("idle_down") || frames->get_frame_count("idle_down") <= 0) return nullptr;
    OutfitColorizer::Tints tints;
    for (std::string_view region : OutfitDB::REGIONS) {
        const Value& text = val::get(outfit, region);
        // A region that is missing or not text starts as white, and text that cannot be parsed as
        // a colour also falls back to white, so each region gets a tint.
        std::optional<engine::Color> colour = engine::Color::from_html(text.is_string() ? text.get<std::string>() : "#ffffff");
        tints.emplace(std::string(region), colour.value_or(engine::Color{1, 1, 1}));
    }
    // Only the first frame of the standing pose is coloured, which is enough for a portrait that
    // does not move.
    return OutfitColorizer::still_picture(frames->get_frame_texture("idle_down", 0), tints);
}

}  // namespace game
