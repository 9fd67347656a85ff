/*
 * Draws the quest log: two lists of active and completed quests on the left and the details of the
 * selected quest on the right. The store's signals and language changes lead to render, which
 * rebuilds both lists, settles which quest is selected and passes on to render_details for the
 * right side. The selected id is the shared state: clicks, select_quest and the fallback in render
 * set it, and the details are read afresh from the store through it. Player actions go to the
 * store as requests. Nodes are built once in _ready, and drawing before that does nothing.
 */
#include "src/ui/hud/quest_log_tab.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/core/SceneTreeTimer.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/platform/Clipboard.h"
#include "engine/text/IconFont.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextUtil.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/store_text.h"
#include "src/stores/items_db.h"
#include "src/stores/quest_state.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Stage lists past this are not believed: the server's quests have a handful.
constexpr std::size_t MAX_STAGES = 100;

// Green and muted tones mark finished stages, the orange and light ones the current stage.
// CURRENT_MARKER also colours the quest name at the top of the details.
constexpr engine::Color DONE_MARKER{0.24f, 0.82f, 0.55f};
constexpr engine::Color CURRENT_MARKER{0.98f, 0.64f, 0.22f};
constexpr engine::Color DONE_TEXT{0.64f, 0.74f, 0.68f, 0.82f};
constexpr engine::Color CURRENT_TEXT{0.93f, 0.86f, 0.73f};
constexpr engine::Color CURRENT_COUNTER{1.0f, 0.68f, 0.25f};
constexpr engine::Color OUTLINE{0.008f, 0.012f, 0.02f, 0.96f};
constexpr engine::Color REWARD_TEXT{0.9f, 0.78f, 0.5f};

// The static texts: node, key, upper-cased.
struct StaticText {
    // Must equal the node name given in _build, since the label is found by that name. An entry
    // that finds no label is skipped silently, so a renamed node would just stay blank.
    const char* node;
    const char* key;
    bool upper;
};
constexpr StaticText STATIC_TEXTS[] = {
    {"ActiveHeader", "QUESTS_ACTIVE_TAB", true},
    {"CompletedHeader", "QUESTS_COMPLETED_TAB", true},
    {"EmptyTitle", "QUEST_SELECT_TITLE", false},
    {"EmptyHint", "QUEST_SELECT_FOR_DETAILS", false},
    {"DescriptionHeader", "QUEST_DESCRIPTION_HEADER", true},
    {"CompletionHeader", "QUEST_COMPLETED_HEADER", true},
    {"CompletionText", "QUEST_COMPLETED_SUMMARY", false},
    {"ObjectiveHeader", "QUEST_CURRENT_OBJECTIVE_HEADER", true},
    {"RewardsHeader", "QUEST_REWARDS_RECEIVED", true},
    {"StagesHeader", "QUEST_STAGES_HEADER", true},
    {"StagesHint", "QUEST_REVEALED_STAGES", false},
};

// A translation key the server sent: only plain key characters are looked up; anything
// else is shown as it stands, never taken for a key.
std::string translated(const Value& record, std::string_view field) {
    const std::string key = val::get_string(record, field);
    // One to 64 ASCII letters, digits or underscores count as a key. "QUEST_WOLVES_DESC" is looked
    // up, while "Kill 5 wolves!" has spaces and a punctuation mark and is shown unchanged.
    const bool plain = !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    return plain ? engine::tr(key) : key;
}

// A missing field reads as 0, and callers lean on that: no "stage" means the first stage, no
// "count" means an objective without a counter, and a missing reward amount gives no line.
std::int64_t whole(const Value& record, std::string_view key) { return val::get_int(record, key, 0); }

// The name matters beyond the tree: most labels are not kept in members but found again by name
// when their text changes.
engine::Label* label(engine::Control* parent, const char* name, bool wrap = false) {
    auto* l = parent->add_new<engine::Label>(name);
    if (wrap) l->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    return l;
}

// The same dark outline goes on done and current rows, so only the font colour tells them apart.
void outlined(engine::Label* l, const engine::Color& colour) {
    l->add_theme_color_override("font_color", colour);
    l->add_theme_color_override("font_outline_color", OUTLINE);
    l->add_theme_constant_override("outline_size", 2);
}

}  // namespace

QuestLogTab::QuestLogTab() : engine::HBoxContainer(NODE_NAME) {}

// The share button's timer can fire after this tab is gone. Its callback holds a weak pointer to
// this flag and checks it before it touches any member.
QuestLogTab::~QuestLogTab() { *_alive = false; }

// May be called before the nodes exist: the store is kept and connected, and the first drawing is
// left to _ready. With null, the tab simply has no store and nothing is connected.
void QuestLogTab::set_store(QuestState* store) {
    _store = store;
    if (!_store) return;
    _store->quest_log_changed.connect(this, [this] { render(); });
    // A tracking change affects only the tick box of the quest on show, so the lists and stage
    // rows are not rebuilt for it.
    _store->quest_tracking_changed.connect(this, [this](const std::string& id, bool) {
        if (id == _selected) _sync_tick_box();
    });
    if (_built) render();
}

QuestState* QuestLogTab::_quests() const { return _store; }

void QuestLogTab::_ready() {
    if (!_built) _build();
    // A store handed in earlier is kept; the shared one is only the fallback.
    if (!_store) set_store(QuestState::get());
    // Rows hold text that is already translated, so a language change needs both steps: the fixed
    // labels are set again, and the lists and details are rebuilt from their keys.
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            _apply_static_texts();
            render();
        });
    // A store set before the build could not draw anything, because render returns early until the
    // nodes exist. This call makes up for it.
    render();
}

void QuestLogTab::_build() {
    _built = true;
    auto* sidebar = add_new<engine::VBoxContainer>("Sidebar");
    sidebar->set_custom_minimum_size({180, 0});
    auto* active_row = sidebar->add_new<engine::HBoxContainer>("ActiveHeading");
    _active_header = label(active_row, "ActiveHeader");
    _active_header->set_h_size_flags(SIZE_EXPAND_FILL);
    _active_count = label(active_row, "ActiveCount");
    _quest_list = sidebar->add_new<engine::ItemList>("QuestList");
    _quest_list->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* completed_row = sidebar->add_new<engine::HBoxContainer>("CompletedHeading");
    _completed_header = label(completed_row, "CompletedHeader");
    _completed_header->set_h_size_flags(SIZE_EXPAND_FILL);
    _completed_count = label(completed_row, "CompletedCount");
    _completed_list = sidebar->add_new<engine::ItemList>("CompletedList");
    _completed_list->set_v_size_flags(SIZE_EXPAND_FILL);
    // Both lists share one handler; the flag says which id vector the row index belongs to.
    _quest_list->item_selected.connect(this, [this](int i) { choose_row(false, i); });
    _completed_list->item_selected.connect(this, [this](int i) { choose_row(true, i); });

    auto* area = add_new<engine::VBoxContainer>("DetailsArea");
    area->set_h_size_flags(SIZE_EXPAND_FILL);
    _empty_state = area->add_new<engine::VBoxContainer>("EmptyState");
    _empty_state->set_v_size_flags(SIZE_EXPAND_FILL);
    _empty_state->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    engine::Label* icon = label(_empty_state, "EmptyIcon");
    icon->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _fonts = SystemNotice::fonts();
    // The icon set may be absent, in which case the empty state keeps its two text lines and a
    // blank icon. Inside it, "book" stands in when "book-open" has no glyph.
    if (_fonts->icons) {
        std::string glyph = _fonts->icons->glyph("solid", "book-open");
        if (glyph.empty()) glyph = _fonts->icons->glyph("solid", "book");
        if (auto face = _fonts->icons->font("solid")) icon->add_theme_font_override("font", face);
        icon->set_text(glyph);
    }
    label(_empty_state, "EmptyTitle")->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    label(_empty_state, "EmptyHint", true)->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);

    // Details and EmptyState are siblings in the same area, and render_details shows exactly one
    // of them at a time.
    _details = area->add_new<engine::VBoxContainer>("Details");
    _details->set_v_size_flags(SIZE_EXPAND_FILL);
    label(_details, "QuestName")->add_theme_color_override("font_color", CURRENT_MARKER);
    label(_details, "QuestStageMeta");
    label(_details, "DescriptionHeader");
    label(_details, "Description", true);
    auto* objective = _details->add_new<engine::VBoxContainer>("CurrentObjectivePanel");
    label(objective, "ObjectiveHeader");
    label(objective, "ObjectiveProgress");
    label(objective, "ObjectiveText", true);
    _objective_bar = objective->add_new<engine::ProgressBar>("ObjectiveBar");
    auto* completion = _details->add_new<engine::VBoxContainer>("CompletionPanel");
    label(completion, "CompletionHeader");
    label(completion, "CompletionText", true);
    auto* rewards_heading = _details->add_new<engine::HBoxContainer>("RewardsHeading");
    label(rewards_heading, "RewardsHeader")->set_h_size_flags(SIZE_EXPAND_FILL);
    label(rewards_heading, "RewardsCount");
    _reward_rows = _details->add_new<engine::VBoxContainer>("RewardsList");
    auto* stages_heading = _details->add_new<engine::HBoxContainer>("StagesHeading");
    label(stages_heading, "StagesHeader")->set_h_size_flags(SIZE_EXPAND_FILL);
    label(stages_heading, "StagesHint");
    // Only the stage rows scroll. Horizontal scrolling is off, which leaves long stage texts to
    // the word wrap set on their labels.
    auto* scroll = _details->add_new<engine::ScrollContainer>("Stages");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _stage_rows = scroll->add_new<engine::VBoxContainer>("StageRows");
    _stage_rows->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* footer = _details->add_new<engine::HBoxContainer>("Footer");
    _track = footer->add_new<engine::CheckBox>("TrackInTrackerCheckBox");
    _track->set_h_size_flags(SIZE_EXPAND_FILL);
    _track->toggled.connect(this, [this](bool on) { toggle_tracking(on); });
    _share = footer->add_new<engine::Button>("ShareButton");
    _share->pressed.connect(this, [this] { share(); });
    _abandon = footer->add_new<engine::Button>("AbandonButton");
    // The button only opens the question. The request to the store is sent from the dialog's
    // confirmed signal.
    _abandon->pressed.connect(this, [this] { ask_abandon(); });

    _confirm = add_new<engine::ConfirmationDialog>("AbandonConfirm");
    WindowSkin::style_dialog(_confirm);
    _confirm->confirmed.connect(this, [this] { confirm_abandon(); });
    // Needs the check box, buttons and dialog created above, as it uses those pointers without a
    // null check; hence its place at the end.
    _apply_static_texts();
}

void QuestLogTab::_apply_static_texts() {
    for (const StaticText& t : STATIC_TEXTS)
        if (auto* l = dynamic_cast<engine::Label*>(find_child(t.node))) {
            const std::string text = engine::tr(t.key);
            l->set_text(t.upper ? engine::ui_text::to_upper(text) : text);  // Polish letters too
        }
    _track->set_text(engine::tr("QUEST_TRACK_IN_TRACKER"));
    _track->set_tooltip_text(engine::tr("QUEST_TRACK_IN_TRACKER_HINT"));
    _share->set_text(engine::tr("QUEST_SHARE"));
    _share->set_tooltip_text(engine::tr("QUEST_SHARE_HINT"));
    _abandon->set_text(engine::tr("QUEST_ABANDON"));
    _confirm->set_text(engine::tr("QUEST_ABANDON_CONFIRM"));
}

std::string QuestLogTab::_gem(bool done) const {
    // Gives an empty string without icon fonts, so a stage marker is then a blank label and the
    // row keeps its layout.
    return _fonts && _fonts->icons ? _fonts->icons->glyph(done ? "solid" : "regular", "gem") : "";
}

// --- rendering ---

void QuestLogTab::render() {
    if (!_built) return;
    QuestState* quests = _quests();
    // These copies mirror the list rows one to one: row i of a list is entry i of its vector.
    // choose_row depends on that, so rows and ids must be refreshed together and in the same
    // order.
    _list_ids = quests ? quests->active_ids() : std::vector<std::string>{};
    _completed_list_ids = quests ? quests->completed_ids() : std::vector<std::string>{};
    _quest_list->clear();
    for (const std::string& id : _list_ids) _quest_list->add_item(translated(quests->get_quest(id), "name_key"));
    // The placeholder row has no id behind it. It is added as not selectable and disabled, and
    // choose_row would also reject its index 0, since the id vector is empty.
    if (_list_ids.empty()) {
        const int row = _quest_list->add_item(engine::tr("QUESTS_EMPTY"), nullptr, false);
        _quest_list->set_item_disabled(row, true);
    }
    // Counts ids, not rows, so the placeholder leaves the figure at 0.
    _active_count->set_text(std::to_string(_list_ids.size()));
    _completed_list->clear();
    for (const std::string& id : _completed_list_ids) {
        const Value& record = quests->get_completed_quest(id);
        // A completed record may lack its name key. The key is then made from the id: "wolf_hunt"
        // becomes QUEST_WOLF_HUNT_NAME.
        _completed_list->add_item(record.contains("name_key")
                                      ? translated(record, "name_key")
                                      : engine::tr(engine::TextFormat::format("QUEST_%s_NAME",
                                                                              Value::array({store_text::upper(id)}))));
    }
    _completed_count->set_text(std::to_string(_completed_list_ids.size()));
    const auto has = [](const std::vector<std::string>& ids, const std::string& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // The selection survives a redraw as long as its quest is in either list, so a quest that
    // moves from active to completed stays selected. Otherwise the first active quest is taken,
    // then the first completed one, and with both lists empty the id becomes "" and the empty
    // state shows.
    if (!has(_list_ids, _selected) && !has(_completed_list_ids, _selected))
        _selected = !_list_ids.empty() ? _list_ids.front()
                                       : (!_completed_list_ids.empty() ? _completed_list_ids.front() : "");
    // Selected from code: the lists' signals would take it for the player's choice.
    _quest_list->deselect_all();
    _completed_list->deselect_all();
    const auto active_at = std::find(_list_ids.begin(), _list_ids.end(), _selected);
    const auto done_at = std::find(_completed_list_ids.begin(), _completed_list_ids.end(), _selected);
    // The active list wins if an id is in both, so at most one list shows a highlighted row.
    if (active_at != _list_ids.end()) _quest_list->select(static_cast<int>(active_at - _list_ids.begin()));
    else if (done_at != _completed_list_ids.end())
        _completed_list->select(static_cast<int>(done_at - _completed_list_ids.begin()));
    render_details();
}

// Looks among the active quests first, then the completed ones, and treats a value that is no
// object or is empty as not found. The flag comes from the record's own state, not from the list
// it was found in. The result points at the value the store returned by reference; no copy is
// made.
const Value* QuestLogTab::_selected_record(bool& completed) const {
    completed = false;
    QuestState* quests = _quests();
    if (!quests || _selected.empty()) return nullptr;
    const Value* record = &quests->get_quest(_selected);
    if (!record->is_object() || record->empty()) record = &quests->get_completed_quest(_selected);
    if (!record->is_object() || record->empty()) return nullptr;
    completed = val::get_string(*record, "state") == QuestState::STATE_COMPLETED;
    return record;
}

void QuestLogTab::render_details() {
    if (!_built) return;
    // Stage and reward rows are made anew on each call, so the old ones go first, even when no
    // quest is selected. Without this, rows from the previous quest would pile up.
    for (engine::Control* box : {static_cast<engine::Control*>(_stage_rows), static_cast<engine::Control*>(_reward_rows)})
        engine::free_all_children(box);
    bool completed = false;
    const Value* quest = _selected_record(completed);
    _sync_tick_box();
    // Both helpers look nodes up by name and do nothing when the name or type does not match.
    auto set = [this](const char* node, const std::string& text) {
        if (auto* l = dynamic_cast<engine::Label*>(find_child(node))) l->set_text(text);
    };
    auto show = [this](const char* node, bool shown) {
        if (auto* c = dynamic_cast<engine::Control*>(find_child(node))) c->set_visible(shown);
    };
    if (!quest) {
        for (const char* node : {"QuestName", "QuestStageMeta", "Description", "ObjectiveText", "ObjectiveProgress"})
            set(node, "");
        _objective_bar->set_value(0);
        for (const char* node : {"CompletionPanel", "RewardsHeading", "RewardsList"}) show(node, false);
        _empty_state->show();
        _details->hide();
        _share->hide();
        _abandon->hide();
        // Disabled as well as hidden, so the button has no active state while there is no quest to
        // abandon.
        _abandon->set_disabled(true);
        return;
    }
    _empty_state->hide();
    _details->show();
    _share->show();
    set("QuestName", translated(*quest, "name_key"));
    // Neither a finished quest nor a profession choice quest can be given up from here.
    const bool may_abandon = !completed && !QuestState::is_profession_choice_quest(*quest);
    _abandon->set_visible(may_abandon);
    _abandon->set_disabled(!may_abandon);
    const std::int64_t stages =
        static_cast<std::int64_t>(std::min(val::get_array(*quest, "stages").size(), MAX_STAGES));
    // Counted from zero, while the player sees it from one and held within the list: stage 2 of 5
    // reads as 3 and 5, and a stage of 7 still reads as 5 and 5.
    const std::int64_t stage = whole(*quest, "stage");
    set("QuestStageMeta",
        completed ? engine::tr("QUEST_COMPLETED_STATUS")
                  : engine::TextFormat::format(
                        engine::tr("QUEST_STAGE_PROGRESS"),
                        Value::array({std::min(std::max<std::int64_t>(stage + 1, 1), std::max<std::int64_t>(stages, 1)),
                                      stages})));
    set("Description", translated(*quest, "desc_key"));
    for (const char* node : {"CompletionPanel", "RewardsHeading", "RewardsList"}) show(node, completed);
    if (completed) _render_rewards(*quest);
    // A stage index at or past the end has no objective. The empty object makes the check below
    // fail, and the objective panel is hidden instead of reading beyond the list.
    const Value& current = stage < stages ? QuestState::current_stage(*quest) : Value::object();
    const bool objective = !completed && current.is_object() && !current.empty();
    show("CurrentObjectivePanel", objective);
    // Hidden first and shown again only for an objective with a count, so a bar from the quest
    // shown before cannot linger.
    _objective_bar->hide();
    if (objective) {
        set("ObjectiveText", translated(current, "desc_key"));
        const std::int64_t count = whole(current, "count");
        if (count > 0) {
            // Progress from the record is held between 0 and the count: 7 of 5 shows as 5 and 5.
            // The count is above zero here, so the lower bound never exceeds the upper one.
            const std::int64_t progress = std::clamp<std::int64_t>(whole(*quest, "progress"), 0, count);
            set("ObjectiveProgress",
                engine::TextFormat::format(engine::tr("QUEST_OBJECTIVE_COUNTER"), Value::array({progress, count})));
            _objective_bar->set_max(static_cast<double>(count));
            _objective_bar->set_value(static_cast<double>(progress));
            _objective_bar->show();
        } else {
            set("ObjectiveProgress", engine::tr("QUEST_OBJECTIVE_IN_PROGRESS"));
        }
    } else {
        set("ObjectiveText", "");
        set("ObjectiveProgress", "");
    }
    _render_stages(*quest, completed);
}

void QuestLogTab::_render_stages(const Value& quest, bool completed) {
    const Value& stages = val::get_array(quest, "stages");
    const std::int64_t total = static_cast<std::int64_t>(std::min(stages.size(), MAX_STAGES));
    const std::int64_t stage = whole(quest, "stage");
    // Later stages stay unseen until they are reached. With stage 2 of 5, rows 0 to 2 appear: the
    // first two done, the third current. A completed quest shows its whole list, and the clamp
    // keeps the index within it when the stage runs past the end.
    const std::int64_t revealed = completed ? total : std::clamp<std::int64_t>(stage + 1, 0, total);
    for (std::int64_t i = 0; i < revealed; ++i) {
        const Value& entry = stages[static_cast<std::size_t>(i)];
        const bool done = completed || i < stage;
        auto* row = _stage_rows->add_new<engine::HBoxContainer>("Stage" + std::to_string(i));
        // stage_texts reads this mark back to tell done rows from the current one, so every stage
        // row must carry it.
        row->set_meta("done", done);
        engine::Label* marker = label(row, "Marker");
        if (_fonts && _fonts->icons)
            if (auto face = _fonts->icons->font(done ? "solid" : "regular")) marker->add_theme_font_override("font", face);
        marker->set_text(_gem(done));
        outlined(marker, done ? DONE_MARKER : CURRENT_MARKER);
        engine::Label* text = label(row, "Text", true);
        text->set_h_size_flags(SIZE_EXPAND_FILL);
        text->set_text(translated(entry, "desc_key"));
        outlined(text, done ? DONE_TEXT : CURRENT_TEXT);
        const std::int64_t count = whole(entry, "count");
        // A count of 1 gets no counter, as "0 / 1" would add nothing to the text.
        if (count > 1) {
            engine::Label* counter = label(row, "Counter");
            counter->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
            // The quest record has one progress number, and it belongs to the current stage. A
            // done row therefore shows its full count, such as "5 / 5", not that number.
            counter->set_text(engine::TextFormat::format("%d / %d",
                                                         Value::array({done ? count : whole(quest, "progress"), count})));
            outlined(counter, done ? DONE_TEXT : CURRENT_COUNTER);
        }
    }
}

void QuestLogTab::_render_rewards(const Value& quest) {
    std::vector<std::string> lines;
    const Value& rewards = val::get(quest, "rewards");
    if (rewards.is_object()) {
        constexpr std::pair<const char*, const char*> AMOUNTS[] = {
            {"gold", "QUEST_REWARD_GOLD"}, {"exp", "QUEST_REWARD_EXP"}, {"job_exp", "QUEST_REWARD_JOB_EXP"}};
        // Amounts that are missing, zero or negative give no line, and the order of this table is
        // the order on screen.
        for (const auto& [field, key] : AMOUNTS)
            if (const std::int64_t n = whole(rewards, field); n > 0)
                lines.push_back(engine::TextFormat::format(engine::tr(key), Value::array({n})));
        ItemsDB* items = ItemsDB::get();
        for (const Value& item : val::get_array(rewards, "items")) {
            const std::string id = val::get_string(item, "item");
            const std::int64_t count = whole(item, "count");
            // An entry without an item id or with no positive count is dropped, so it adds neither
            // a row nor to the number in the heading.
            if (id.empty() || count <= 0) continue;
            // Without an item database the raw id is shown in place of the display name.
            lines.push_back(engine::TextFormat::format(engine::tr("QUEST_REWARD_ITEM"),
                                                       Value::array({items ? items->get_display_name(id) : id, count})));
        }
    }
    if (lines.empty()) lines.push_back(engine::tr("QUEST_REWARDS_NONE"));
    if (auto* count = dynamic_cast<engine::Label*>(find_child("RewardsCount")))
        count->set_text(engine::TextFormat::format(engine::tr("QUEST_REWARDS_COUNT"),
                                                   Value::array({static_cast<std::int64_t>(lines.size())})));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        engine::Label* line = label(_reward_rows, ("Reward" + std::to_string(i)).c_str(), true);
        line->set_text(engine::TextFormat::format("\u2022 %s", Value::array({lines[i]})));
        line->add_theme_color_override("font_color", REWARD_TEXT);
    }
}

void QuestLogTab::_sync_tick_box() {
    if (!_built) return;
    bool completed = false;
    const Value* quest = _selected_record(completed);
    // Tracking is offered for active quests only. A completed quest, or no selection, hides and
    // disables the box and clears its tick.
    const bool active = quest && val::get_string(*quest, "state") == QuestState::STATE_ACTIVE;
    _track->set_visible(active);
    _track->set_disabled(!active);
    // Set without a signal, because a normal change would call toggle_tracking and send the
    // store's own state back to it. The store is not null on the right side: a record was found
    // through it.
    _track->set_pressed_no_signal(active && _quests()->is_tracked(_selected));
}

// --- the player's actions ---

bool QuestLogTab::select_quest(const std::string& quest_id) {
    QuestState* quests = _quests();
    // Blanks around the id are dropped before the lookup. An unknown or empty id, no store or an
    // unbuilt tab returns false and leaves the present selection alone.
    const std::string id = store_text::trimmed(quest_id);
    if (!_built || !quests || id.empty()) return false;
    const auto known = [](const Value& v) { return v.is_object() && !v.empty(); };
    if (!known(quests->get_quest(id)) && !known(quests->get_completed_quest(id))) return false;
    _selected = id;
    render();
    // render has just highlighted the quest in one of the lists; a selection in the active list
    // means that one is scrolled, otherwise the completed list.
    if (engine::ItemList* list = _quest_list->is_selected(0) || !_quest_list->get_selected_items().empty()
                                     ? _quest_list
                                     : _completed_list)
        list->ensure_current_is_visible();
    return true;
}

void QuestLogTab::choose_row(bool completed_list, int index) {
    const std::vector<std::string>& ids = completed_list ? _completed_list_ids : _list_ids;
    // Also stops a click on the placeholder row, whose index has no id.
    if (index < 0 || index >= static_cast<int>(ids.size())) return;
    _selected = ids[static_cast<std::size_t>(index)];
    (completed_list ? _quest_list : _completed_list)->deselect_all();
    // Only the details are redrawn. The clicked list already shows its choice and the other one
    // was just cleared, so rebuilding the rows is not needed.
    render_details();
}

void QuestLogTab::toggle_tracking(bool tracked) {
    bool completed = false;
    const Value* quest = _selected_record(completed);
    // The quest may have ended since the box was drawn. Nothing is sent then, and the redraw
    // brings the box in line with the record.
    if (!quest || val::get_string(*quest, "state") != QuestState::STATE_ACTIVE) {
        render_details();
        return;
    }
    // The box has already flipped when this runs. If the store refuses, it is set back to what the
    // store holds.
    if (!_quests()->set_tracked(_selected, tracked)) _sync_tick_box();
}

void QuestLogTab::share() {
    bool completed = false;
    const Value* quest = _selected_record(completed);
    const std::string label_text = quest ? QuestState::share_label(*quest) : "";
    // With no quest or no label to share, neither the clipboard nor the button changes.
    if (label_text.empty()) return;
    if (engine::Gui* gui = engine::Gui::of_tree(get_tree())) gui->get_clipboard().set_text(label_text);
    _share->set_text(engine::tr("QUEST_SHARE_COPIED"));
    _share->set_disabled(true);
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    std::weak_ptr<bool> alive = _alive;
    // Unlike the other connections this one is not tied to the tab as receiver, so the callback
    // must find out for itself whether the tab still exists. The order of its checks matters: the
    // flag comes before is_inside_tree, which is a call on the tab itself.
    tree->create_timer(SHARE_COPIED_SECONDS)->timeout.connect([this, alive] {
        if (alive.expired() || !*alive.lock() || !is_inside_tree()) return;
        _share->set_text(engine::tr("QUEST_SHARE"));
        _share->set_disabled(false);
    });
}

void QuestLogTab::ask_abandon() {
    if (_selected.empty()) return;
    // Remembers which quest the question is about, since the selection can change while the dialog
    // is open.
    _abandon_for = _selected;
    _confirm->set_text(engine::tr("QUEST_ABANDON_CONFIRM"));
    _confirm->popup_centered();
}

void QuestLogTab::confirm_abandon() {
    // Only the quest the dialog asked about, and only while it is still under way.
    const std::string id = std::exchange(_abandon_for, "");
    QuestState* quests = _quests();
    // The remembered id was cleared as it was read, so a second confirmation without a new
    // question ends here. So does one given after the selection moved to another quest.
    if (id.empty() || id != _selected || !quests) return;
    const Value& quest = quests->get_quest(id);
    // The state is read again from the store, as the quest may have been finished while the dialog
    // was open.
    if (val::get_string(quest, "state") != QuestState::STATE_ACTIVE) return;
    // Nothing is removed from the lists here; they change when the store reports
    // quest_log_changed.
    quests->request_abandon(id);
}

// --- reading ---

std::string QuestLogTab::text_of(const std::string& node_name) const {
    // Labels are tried before buttons, and an unknown name gives an empty string.
    if (auto* l = dynamic_cast<engine::Label*>(find_child(node_name))) return l->get_text();
    if (auto* b = dynamic_cast<engine::Button*>(find_child(node_name))) return b->get_text();
    return "";
}

bool QuestLogTab::is_shown(const std::string& node_name) const {
    auto* c = dynamic_cast<engine::Control*>(find_child(node_name));
    return c && c->is_visible();
}

double QuestLogTab::objective_ratio() const {
    // Yields 0 before the bar exists or when its maximum is not positive, which also avoids
    // dividing by zero. Progress 3 of 4 gives 0.75.
    return _objective_bar && _objective_bar->get_max() > 0 ? _objective_bar->get_value() / _objective_bar->get_max() : 0;
}

std::vector<std::string> QuestLogTab::stage_texts() const {
    std::vector<std::string> rows;
    // Each row becomes state, text and counter joined by bars, for example "done|Find the camp|"
    // without a counter or "current|Hunt wolves|2 / 5" with one. The second bar is always there,
    // so the parts can be told apart. Needs the nodes to be built.
    for (const auto& owned : _stage_rows->children()) {
        engine::Node* row = owned.get();
        std::string text = row->get_meta("done").get<bool>() ? "done|" : "current|";
        if (auto* t = dynamic_cast<engine::Label*>(row->find_child("Text"))) text += t->get_text();
        text += "|";
        if (auto* c = dynamic_cast<engine::Label*>(row->find_child("Counter"))) text += c->get_text();
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::string> QuestLogTab::reward_lines() const {
    std::vector<std::string> lines;
    // Returns the lines as shown, bullet included. For a quest that is not completed the list is
    // empty, because render_details clears the rows and fills them only for completed ones.
    for (const auto& row : _reward_rows->children())
        if (auto* l = dynamic_cast<engine::Label*>(row.get())) lines.push_back(l->get_text());
    return lines;
}

}  // namespace game
