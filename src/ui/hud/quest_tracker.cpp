/*
 * Builds the docked list of followed quests and redraws it from the quest store. The constructor
 * makes the fixed node tree, then _ready() hands its parts to the window contract and sees that a
 * store is connected. From then on render() runs on the store's two signals and on a language
 * change. It throws the whole list away and builds the entries again, so nothing lasting may be
 * kept in an entry's nodes. A pressed entry only emits its quest id. entries() and rows_of() read
 * the finished nodes back and so depend on the node names and meta values that _entry() sets.
 */
#include "src/ui/hud/quest_tracker.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/text/IconFont.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/stable_hash.h"
#include "src/stores/quest_state.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::size_t MAX_STAGES = 100;  // a longer list is not believed

constexpr engine::Color NAME_COLOUR{0.96f, 0.59f, 0.18f};
constexpr engine::Color DONE_MARKER{0.24f, 0.82f, 0.55f};
constexpr engine::Color CURRENT_ORANGE{1.0f, 0.68f, 0.25f};
constexpr engine::Color DONE_TEXT{0.68f, 0.78f, 0.72f, 0.88f};
constexpr engine::Color CURRENT_TEXT{0.9f, 0.84f, 0.73f};
constexpr engine::Color DONE_COUNTER{0.34f, 0.84f, 0.61f, 0.92f};
constexpr engine::Color OUTLINE{0.008f, 0.012f, 0.02f, 0.96f};
constexpr engine::Color HOVER_FILL{0.018f, 0.027f, 0.039f, 0.64f};
constexpr engine::Color PRESSED_FILL{0.018f, 0.027f, 0.039f, 0.82f};
constexpr engine::Color FOCUS_FRAME{0.94f, 0.63f, 0.22f, 0.86f};

// A key the server sent is looked up only when it is made of plain key characters.
std::string translated(const Value& record, std::string_view field) {
    const std::string key = val::get_string(record, field);
    const bool plain = !key.empty() && key.size() <= 64 && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    // A key that fails the test is shown as it came: "QUEST_WOLVES_1" is looked up, while "Kill 5
    // wolves" has spaces and appears literally. An empty key gives an empty text.
    return plain ? engine::tr(key) : key;
}

engine::Label* outlined(engine::Control* parent, const char* name, const std::string& text, const engine::Color& colour) {
    auto* l = parent->add_new<engine::Label>(name);
    l->set_text(text);
    l->add_theme_color_override("font_color", colour);
    l->add_theme_color_override("font_outline_color", OUTLINE);
    l->add_theme_constant_override("outline_size", 2);
    // The labels lie on top of the entry's button. Ignoring the mouse lets hover and press reach
    // that button.
    l->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return l;
}

std::shared_ptr<engine::StyleBoxFlat> fill(const engine::Color& bg, const engine::Color& bar) {
    auto box = std::make_shared<engine::StyleBoxFlat>(bg);
    box->set_border_color(bar);
    // Only the left side gets a border, so the accent shows as a bar and not as a frame.
    box->set_border_width(engine::SIDE_LEFT, 3);
    return box;
}

}  // namespace

QuestTracker::QuestTracker() : engine::PanelContainer(NODE_NAME) { _build(); }

QuestTracker::~QuestTracker() = default;

engine::Color QuestTracker::accent_of(const std::string& quest_id) {
    // The hash picks one of the marker colours by remainder, so two quests may share one. Changing
    // the number or order of MARKER_COLORS gives existing quests other accents.
    return MARKER_COLORS[stable_hash(quest_id) % MARKER_COLORS.size()];
}

std::int64_t QuestTracker::revealed_rows(std::int64_t stage, std::int64_t stage_count) {
    // The stage is a zero-based index, so stage 0 of 3 already shows one row and stage 1 shows
    // two. A stage past the end, such as 5 of 3, is held at 3, and a negative count is taken as 0,
    // which keeps the clamp's bounds in order.
    return std::clamp<std::int64_t>(stage + 1, 0, std::max<std::int64_t>(stage_count, 0));
}

float QuestTracker::entry_height(std::int64_t revealed) {
    // 32 for the heading and 32 per row, but at least 64: zero or one row gives 64, three rows
    // give 128.
    return std::max(64.0f, 32.0f + 32.0f * static_cast<float>(revealed));
}

void QuestTracker::_build() {
    // _entry() reads its glyphs and icon faces through this pointer, so it has to be set before
    // the first entry is built.
    _fonts = SystemNotice::fonts();
    auto* column = add_new<engine::VBoxContainer>("Column");
    auto* group = column->add_new<engine::VBoxContainer>("TitleBarGroup");
    _title_bar = group->add_new<PanelTitleBar>("TitleBar");
    _body = column->add_new<engine::VBoxContainer>("BodyLayer");
    _body->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* scroll = _body->add_new<engine::ScrollContainer>("Scroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _list = scroll->add_new<engine::VBoxContainer>("Entries");
    _list->set_h_size_flags(SIZE_EXPAND_FILL);
    // The label is a sibling of the scroll area and not a child of the list, so clearing the list
    // in render() leaves it in place.
    _empty = _body->add_new<engine::Label>("Empty");
    _empty->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _grip = column->add_new<VerticalResizeHandle>("BottomResizeHandle");
    // Seen from the grip, the first step up is Column and the second is the tracker itself, whose
    // height it changes. Another nesting level needs another step here.
    _grip->target_path = "../..";
    _grip->minimum_height = MIN_PANEL_HEIGHT;
    _grip->set_custom_minimum_size({0, 8});
    set_custom_minimum_size({ENTRY_WIDTH, 0});
    set_size({ENTRY_WIDTH, 260});
}

void QuestTracker::set_store(QuestState* store) {
    _store = store;
    // A null store is accepted: nothing is connected and render() shows the empty text.
    if (_store) {
        _store->quest_log_changed.connect(this, [this] { render(); });
        // The id and the flag are dropped because render() reads the complete tracked list again.
        _store->quest_tracking_changed.connect(this, [this](const std::string&, bool) { render(); });
    }
    render();
}

void QuestTracker::_ready() {
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = _body;
    parts.auxiliaries = {_grip};
    parts.height_source = get_node_as<engine::Control>("Column/TitleBarGroup");
    parts.title_bar = _title_bar;
    parts.grip = _grip;
    parts.starts_closed = true;  // the menu bar's tracker button opens it
    _contract.attach(parts);
    _title_bar->set_title(engine::tr("QUEST_TRACKER_TITLE"));
    _title_bar->close_requested.connect(this, [this] { set_open(false); });
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) {
            // render() does not touch the title, so a language change has to set it here as well.
            _title_bar->set_title(engine::tr("QUEST_TRACKER_TITLE"));
            render();
        });
    // A store given before this point is already connected by set_store(), so it only needs
    // drawing. Passing it through set_store() again would connect its signals once more.
    if (!_store) set_store(QuestState::get());
    else render();
}

bool QuestTracker::set_open(bool open, bool instant) {
    // Opening also unfolds a collapsed window, so the caller gets to see the list and not just a
    // title bar.
    if (open && _contract.is_collapsed()) _contract.set_collapsed(false);
    _contract.set_open(open, instant);
    return true;
}

void QuestTracker::render() {
    engine::free_all_children(_list);
    const std::vector<std::string> ids = _store ? _store->tracked_ids() : std::vector<std::string>{};
    // The list's parent is the scroll area. It is hidden as a whole, so that it does not compete
    // with the empty text for the room in the body.
    _list->get_parent_control()->set_visible(!ids.empty());
    _empty->set_visible(ids.empty());
    _empty->set_text(engine::tr("QUEST_TRACKER_EMPTY"));
    for (const std::string& id : ids) {
        const Value& quest = _store->get_quest(id);
        // A tracked id whose record is missing or empty gets no entry; the others are still drawn.
        if (quest.is_object() && !quest.empty()) _entry(quest);
    }
}

engine::Button* QuestTracker::_entry(const Value& quest) {
    const std::string id = val::get_string(quest, "id");
    const engine::Color accent = accent_of(id);
    auto* entry = _list->add_new<engine::Button>("Quest_" + id);
    entry->set_meta("quest_id", id);
    // The entry reacts when the button goes down. A render() between press and release would free
    // the pressed node, so waiting for the release could lose the click.
    entry->set_action_mode(engine::BaseButton::ActionMode::BUTTON_PRESS);
    entry->set_focus_mode(FocusMode::ALL);
    entry->set_default_cursor_shape(CursorShape::POINTING_HAND);
    entry->set_tooltip_text(engine::tr("QUEST_TRACKER_OPEN_HINT"));
    entry->set_h_size_flags(SIZE_EXPAND_FILL);
    entry->add_theme_stylebox_override("normal", std::make_shared<engine::StyleBoxEmpty>());
    entry->add_theme_stylebox_override("hover", fill(HOVER_FILL, accent));
    entry->add_theme_stylebox_override("pressed", fill(PRESSED_FILL, accent));
    auto focus = std::make_shared<engine::StyleBoxFlat>(engine::Color{0, 0, 0, 0});
    focus->set_border_color(FOCUS_FRAME);
    focus->set_border_width_all(1);
    entry->add_theme_stylebox_override("focus", focus);
    // The id is captured by value: the handler runs long after this call, when the local string is
    // gone.
    entry->pressed.connect(this, [this, id] {
        if (!id.empty()) quest_open_requested.emit(id);
    });

    const Value& stages = val::get_array(quest, "stages");
    // A longer list is cut and not refused: 250 stages count as 100. The same total bounds the
    // loop below, so its index stays inside the array.
    const std::int64_t total = static_cast<std::int64_t>(std::min(stages.size(), MAX_STAGES));
    const std::int64_t stage = val::get_int(quest, "stage", 0);
    const std::int64_t revealed = revealed_rows(stage, total);
    entry->set_custom_minimum_size({0, entry_height(revealed)});

    auto* margin = entry->add_new<engine::MarginContainer>("Margin");
    margin->set_anchors_preset(LayoutPreset::FULL_RECT);
    // The margin, the column and the rows cover the button too, so each of them has to ignore the
    // mouse like the labels do.
    margin->set_mouse_filter(MouseFilter::IGNORE);
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        margin->add_theme_constant_override(side, 6);
    auto* column = margin->add_new<engine::VBoxContainer>("Column");
    column->set_mouse_filter(MouseFilter::IGNORE);
    auto* heading = column->add_new<engine::HBoxContainer>("Heading");
    heading->set_mouse_filter(MouseFilter::IGNORE);
    const auto glyph = [this](const char* set, const char* name) {
        // Without the icon font the glyph is an empty text and the label keeps its theme font, so
        // the entry still works with blank markers.
        return _fonts->icons ? _fonts->icons->glyph(set, name) : std::string();
    };
    const auto icon_face = [this](engine::Label* l, const char* set) {
        if (_fonts->icons)
            if (auto face = _fonts->icons->font(set)) l->add_theme_font_override("font", face);
    };
    icon_face(outlined(heading, "Diamond", glyph("solid", "diamond"), accent), "solid");
    engine::Label* name = outlined(heading, "Name", translated(quest, "name_key"), NAME_COLOUR);
    name->set_h_size_flags(SIZE_EXPAND_FILL);
    name->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    for (std::int64_t i = 0; i < revealed; ++i) {
        const Value& s = stages[static_cast<std::size_t>(i)];
        // The last revealed row is the current one and the rows before it are done. With revealed
        // = 3, rows 0 and 1 are done and row 2 is current.
        const bool done = i < revealed - 1;
        auto* row = column->add_new<engine::HBoxContainer>("Stage" + std::to_string(i));
        row->set_mouse_filter(MouseFilter::IGNORE);
        // rows_of() uses this meta value both to find the stage rows and to tell their state.
        row->set_meta("done", done);
        icon_face(outlined(row, "Marker", glyph(done ? "solid" : "regular", "gem"), done ? DONE_MARKER : CURRENT_ORANGE),
                  done ? "solid" : "regular");
        engine::Label* text = outlined(row, "Text", translated(s, "desc_key"), done ? DONE_TEXT : CURRENT_TEXT);
        text->set_h_size_flags(SIZE_EXPAND_FILL);
        text->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
        text->set_max_lines_visible(2);
        text->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
        const std::int64_t count = val::get_int(s, "count", 0);
        // A stage with a count of 1 or less has no counter. The progress belongs to the quest and
        // not to the stage, so it only fits the current row: with count 5 and progress 2 that row
        // shows "2 / 5", and a done row shows "5 / 5".
        if (count > 1)
            outlined(row, "Counter",
                     engine::TextFormat::format("%d / %d", Value::array({done ? count : val::get_int(quest, "progress", 0), count})),
                     done ? DONE_COUNTER : CURRENT_ORANGE);
    }
    return entry;
}

std::vector<engine::Button*> QuestTracker::entries() const {
    std::vector<engine::Button*> out;
    for (const auto& child : _list->children())
        if (auto* b = dynamic_cast<engine::Button*>(child.get())) out.push_back(b);
    return out;
}

std::vector<std::string> QuestTracker::rows_of(const std::string& quest_id) const {
    std::vector<std::string> rows;
    // Has to match the node name given in _entry(). A quest without an entry ends in an empty
    // result.
    auto* entry = _list->get_node_as<engine::Control>("Quest_" + quest_id);
    auto* column = entry ? entry->get_node_as<engine::Control>("Margin/Column") : nullptr;
    if (!column) return rows;
    for (const auto& child : column->children()) {
        // Skips the heading, which lies in the same column but carries no "done" value.
        if (!child->has_meta("done")) continue;
        std::string text = child->get_meta("done").get<bool>() ? "done|" : "current|";
        if (auto* t = child->get_node_as<engine::Label>("Text")) text += t->get_text();
        text += "|";
        // Without a counter the text ends in the bar, so a row splits into three parts either way.
        if (auto* c = child->get_node_as<engine::Label>("Counter")) text += c->get_text();
        rows.push_back(text);
    }
    return rows;
}

}  // namespace game
