// The NPC window's scene, opening and closing, the talk page (speech, topics, portrait)
// and the page changes with the request each page makes.
#include "src/ui/overlays/npc_dialog.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/entities/entity_text.h"
#include "src/entities/input_manager.h"
#include "src/entities/npc_entity.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/outfit_colorizer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/npc_bank_layout.h"
#include "src/ui/overlays/npc_dialog_style.h"
#include "src/ui/overlays/npc_dungeon_layout.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_service_style.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Entries stand in the order of the Page enum. _build adds one tab per name in this order, so a
// tab's index equals its Page value; a change to the enum needs the same change here and in
// PAGE_TITLES.
constexpr const char* PAGE_NAMES[NPCDialog::PAGE_COUNT] = {"Rozmowa", "Handel", "Bank", "Podroz", "Lochy"};
// Translation keys, looked up by page index once the tabs exist.
constexpr const char* PAGE_TITLES[NPCDialog::PAGE_COUNT] = {"NPC_TAB_TALK", "NPC_TAB_TRADE", "NPC_TAB_BANK",
                                                            "NPC_TAB_TRAVEL", "NPC_TAB_DUNGEONS"};
// Longest side of the portrait in the window's units; _update_portrait scales pictures against it.
constexpr float PORTRAIT_SIDE = 20.0f;

// An NPC already queued for deletion still has a valid pointer but counts as gone, so no request
// is sent for it and no reply naming it is accepted.
bool live(const NPCEntity* npc) { return npc && !npc->is_queued_for_deletion(); }

// A key of ours is translated; anything else is shown as plain text.
std::string translated(const std::string& key) {
    return NPCEntity::is_name_key(key) ? engine::tr(key) : EntityText::plain(key);
}

}  // namespace

// The window starts hidden and builds all its controls at once, so they exist before the first
// open_for. The links to the services wait for _ready.
NPCDialog::NPCDialog() : engine::Control("NPCDialog") {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    set_mouse_filter(MouseFilter::IGNORE);
    hide();
    // While the focus is inside the window, keyboard walking stops.
    set_meta(InputManager::BLOCKS_MOVEMENT_META, true);
    set_process_input(true);
    _build();
}

// Defaulted here rather than in the header: the unique_ptr members hold types that are only
// forward-declared there, and deleting them needs the full definitions included above.
NPCDialog::~NPCDialog() = default;

// The order matters. The tabs and the trade controls come first, because the styles, the tab
// titles and the three layouts work on them through this object. The layouts come last, so
// handlers that can run earlier test _layout, _bank and _dungeons for null.
void NPCDialog::_build() {
    auto* panel = add_new<engine::Panel>("Panel");
    panel->set_size(PANEL_SIZE);
    panel->set_mouse_filter(MouseFilter::STOP);
    _panel = panel;
    auto* title = panel->add_new<PanelTitleBar>("TitleBar");
    title->set_position({0.0f, 0.0f});
    title->set_size({PANEL_SIZE.x, WindowSkin::TITLE_BAR_HEIGHT});
    _title_bar = title;
    auto* content = panel->add_new<engine::VBoxContainer>("Content");
    content->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    content->set_offset(engine::SIDE_TOP, WindowSkin::CONTENT_TOP + 4.0f);
    content->set_offset(engine::SIDE_RIGHT, -12.0f);
    content->set_offset(engine::SIDE_BOTTOM, -8.0f);
    content->add_theme_constant_override("separation", 6);
    _content = content;
    auto* pages = content->add_new<engine::TabContainer>("Pages");
    pages->set_v_size_flags(SIZE_EXPAND_FILL);
    _pages = pages;
    for (const char* name : PAGE_NAMES) pages->add_new<engine::VBoxContainer>(name);
    _build_talk_page(pages->get_tab_control(TALK));
    _build_trade_scene(pages->get_tab_control(TRADE));
    auto* close = content->add_new<engine::Button>("CloseButton");
    close->set_h_size_flags(SIZE_SHRINK_END);
    _close = close;
    _build_dialogs();

    NpcDialogStyle::apply(this, panel, pages);
    NpcServiceStyle::apply(*this);

    // The portrait leads the title bar's row.
    auto* portrait = title->get_node_as<engine::Control>("Bar/Row")->add_new<engine::TextureRect>("NPCPortrait");
    portrait->set_custom_minimum_size({PORTRAIT_SIDE, PORTRAIT_SIDE});
    portrait->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    portrait->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    portrait->set_v_size_flags(SIZE_SHRINK_CENTER);
    portrait->set_texture_filter(engine::TextureFilter::NEAREST);
    portrait->set_mouse_filter(MouseFilter::IGNORE);
    portrait->hide();
    portrait->get_parent()->move_child(portrait, 0);
    _portrait = portrait;

    close->pressed.connect(this, [this] { _on_close_pressed(); });
    title->close_requested.connect(this, [this] { _on_close_pressed(); });
    // Starts a drag on a left press; other events and button releases are ignored here.
    title->drag_input.connect(this, [this](engine::InputEvent* event) {
        const auto* press = dynamic_cast<const engine::InputEventMouseButton*>(event);
        engine::Panel* p = _panel.get();
        if (!press || !p || press->button != engine::MouseButton::LEFT || !press->pressed) return;
        // A press counts as a drag even when the pointer does not move.
        _dragging = true;
        _panel_was_dragged = true;
        // The event is in the bar's own units: back to the view, then to the window's.
        const auto* bar = _title_bar.get() ? _title_bar.get()->get_node_as<engine::Control>("Bar") : nullptr;
        // Without the bar node the press position is taken as a view position already.
        const engine::Vector2 view = bar ? bar->get_global_transform_with_canvas().xform(press->position) : press->position;
        // The grip point inside the panel, in the panel's own units. With the pointer at (300,
        // 120) and the panel at (250, 100) it is (50, 20); subtracting it from a later pointer
        // position gives the panel position that keeps the same point under the pointer.
        _drag_offset = _pointer(view) - p->get_position();
    });
    pages->tab_changed.connect(this, [this](int page) { _on_page_changed(page); });
    resized.connect(this, [this] { apply_placement(); });

    // The two escapes are the UTF-8 bytes of a middle dot. The space after them also ends the
    // second escape, which would otherwise swallow a following hex digit.
    close->set_text(engine::tr("NPC_DIALOG_BYE") + "   \xC2\xB7   Esc");
    if (engine::Label* caption = _topics_caption.get()) caption->set_text(engine::tr("NPC_DIALOG_CHOOSE_TOPIC"));
    for (int page = 0; page < PAGE_COUNT; ++page) pages->set_tab_title(page, engine::tr(PAGE_TITLES[page]));
    if (engine::Label* l = offer_title.get()) l->set_text(engine::tr("NPC_TRADE_OFFER_TITLE"));
    if (engine::Label* l = inventory_title.get()) l->set_text(engine::tr("NPC_TRADE_INVENTORY_TITLE"));
    if (engine::Button* b = sell_all_button.get()) b->set_text(engine::tr("NPC_TRADE_SELL_ALL"));

    _layout = std::make_unique<NpcServiceLayout>(*this);
    _layout->build();
    _bank = std::make_unique<NpcBankLayout>(*this);
    _bank->build();
    _dungeons = std::make_unique<NpcDungeonLayout>(*this);
    _dungeons->build();
    // Carries the initial flags, where just the talk page is available, over to the tabs before
    // the navigation is synced with them.
    for (int page = 0; page < PAGE_COUNT; ++page) pages->set_tab_hidden(page, _page_hidden[page]);
    _layout->sync_navigation();
}

void NPCDialog::_build_talk_page(engine::Control* page) {
    page->add_theme_constant_override("separation", 6);
    auto* speech = page->add_new<engine::RichTextLabel>("DialogText");
    speech->set_v_size_flags(SIZE_EXPAND_FILL);
    speech->set_scroll_active(true);
    speech->set_bbcode_enabled(false);  // the server's words and parameters are never markup
    _speech = speech;
    _topics_rule = page->add_new<engine::HSeparator>("HSeparator2");
    auto* caption = page->add_new<engine::Label>("KeywordsLabel");
    NpcServiceStyle::caption(caption);
    _topics_caption = caption;
    auto* scroll = page->add_new<engine::ScrollContainer>("ChoicesScroll");
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_custom_minimum_size({0.0f, 128.0f});
    _topics_scroll = scroll;
    auto* grid = scroll->add_new<engine::GridContainer>("KeywordsContainer", TOPIC_COLUMNS);
    grid->set_h_size_flags(SIZE_EXPAND_FILL);
    grid->add_theme_constant_override("h_separation", 6);
    grid->add_theme_constant_override("v_separation", 6);
    _topics = grid;
    // These stay hidden until a reply brings at least one topic, so an empty caption and scroll
    // area take no room from the speech.
    for (engine::Control* c : {static_cast<engine::Control*>(caption), static_cast<engine::Control*>(scroll),
                               static_cast<engine::Control*>(_topics_rule.get())})
        c->hide();
}

void NPCDialog::_ready() { _connect_services(); }

// Runs its connections once: _connected stops a second _ready from connecting the same handlers
// again, which would handle each answer twice. The services are looked up at this moment, so they
// have to exist by then.
void NPCDialog::_connect_services() {
    if (_connected) return;
    if (Global* global = Global::get())
        global->general_settings_changed.connect(this, [this](const std::string& key, const Value&) {
            // Announced before the new scale is set: read it a moment later.
            if (key == "ui_scale")
                if (engine::SceneTree* tree = get_tree()) {
                    // The deferred call holds a reference instead of `this`, because the window
                    // may be gone when it runs; get() then gives null and nothing happens.
                    engine::ObjectRef<NPCDialog> self(this);
                    tree->call_deferred([self] {
                        if (NPCDialog* d = self.get()) d->apply_placement();
                    });
                }
        });
    if (auto* ws = WebSocketServiceNew::get()) {
        ws->npc_trade_response.connect(this, &NPCDialog::_on_npc_trade_response);
        ws->npc_trade_result.connect(this, &NPCDialog::_on_npc_trade_result);
        ws->npc_travel_response.connect(this, &NPCDialog::_on_npc_travel_response);
        ws->npc_travel_result.connect(this, &NPCDialog::_on_npc_travel_result);
    }
    if (EquipmentManager* store = EquipmentManager::get())
        store->inventory_changed.connect(this, &NPCDialog::_on_inventory_changed);
    _connected = true;
}

// --- the speech ---

bool NPCDialog::fill_placeholders(const std::string& pattern, const Value& params, std::string& out) {
    // Walks the pattern once and takes parameters in order. "%s: %d" with ["Gold", 5] gives "Gold:
    // 5". On false, `out` may hold a half-filled text, so callers must drop it. Inserted text is
    // not scanned again, so a '%' inside a parameter stays literal.
    out.clear();
    std::size_t used = 0;
    // Anything but an array counts as no parameters, which still fits a pattern without
    // placeholders.
    const std::size_t given = params.is_array() ? params.size() : 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // A lone '%' at the end has no directive after it and makes the pattern a mismatch.
        if (i + 1 >= pattern.size()) return false;
        const char directive = pattern[++i];
        if (directive == '%') {
            out += '%';
            continue;
        }
        // Refuses an unknown directive as well as a placeholder with no parameter left; the second
        // test also keeps the index below within the array.
        if ((directive != 's' && directive != 'd') || used >= given) return false;
        const Value& param = params[used++];
        if (directive == 'd') {
            // `%d` takes integers only, while `%s` below takes strings and integers. Fractions,
            // booleans, null and nested values fit neither.
            if (!param.is_number_integer()) return false;
            out += std::to_string(param.get<std::int64_t>());
        } else if (param.is_string()) {
            out += param.get<std::string>();
        } else if (param.is_number_integer()) {
            out += std::to_string(param.get<std::int64_t>());
        } else {
            return false;
        }
    }
    // Left-over parameters are a mismatch too: "%s" with two parameters fails here.
    return used == given;
}

// Text that is not one of our keys is shown as plain text, and its parameters are ignored. For a
// key, string parameters are translated or made plain first, then filled into the translated
// pattern; numbers pass through unchanged.
std::string NPCDialog::render_server_text(const std::string& text_key, const Value& params) {
    if (!NPCEntity::is_name_key(text_key)) return EntityText::plain(text_key);
    const std::string pattern = engine::tr(text_key);
    // With nothing to fill, the translation is returned without going through fill_placeholders.
    if (!params.is_array() || params.empty()) return pattern;
    Value plain = Value::array();
    for (const Value& param : params)
        plain.push_back(param.is_string() ? Value(translated(param.get<std::string>())) : param);
    std::string filled;
    if (fill_placeholders(pattern, plain, filled)) return filled;
    // The topic may be asked for again and again, so the warning is tied to the text key and
    // logged once for each. The player still sees the unfilled pattern.
    if (Log* log = Log::get()) log->warn_once("npc_speech_mismatch:" + text_key, "npc_speech_mismatch", {{"key", text_key}});
    return pattern;
}

std::string NPCDialog::shown_name() const { return _title_bar.get() ? _title_bar.get()->get_title_text() : ""; }
std::string NPCDialog::shown_text() const { return _speech.get() ? _speech.get()->get_parsed_text() : ""; }

engine::Control* NPCDialog::topics_caption() const { return _topics_caption.get(); }
engine::Control* NPCDialog::topics_scroll() const { return _topics_scroll.get(); }
engine::Control* NPCDialog::topics_rule() const { return _topics_rule.get(); }

// --- opening, replies, closing ---

void NPCDialog::open_for(NPCEntity* npc) {
    // Puts the window into a neutral state for this NPC before the server has answered: a
    // listening line, no topics, and pages guessed from the NPC itself. apply_talk_response later
    // replaces all of these. A null `npc` gives an empty title and the talk page alone.
    _panel_was_dragged = false;
    _current_npc = npc;
    if (PanelTitleBar* title = _title_bar.get()) {
        title->set_title_text(npc ? npc->npc_name : "");
        title->set_tooltip_text(npc ? npc->npc_name : "");
    }
    _update_portrait(npc);
    _selected_topic_id.clear();
    if (engine::RichTextLabel* speech = _speech.get()) speech->set_text(engine::tr("NPC_DIALOG_LISTENING"));
    _clear_topics();
    for (engine::Control* c : {topics_caption(), topics_scroll(), topics_rule()})
        if (c) c->hide();
    // Provisional flags from the entity, so the service tabs can show before the reply. The
    // dungeon page has no such flag here and waits for the reply.
    _set_page_hidden(TRADE, !(npc && npc->has_trade));
    _set_page_hidden(TRAVEL, !(npc && npc->has_travel));
    _set_page_hidden(BANK, !(npc && npc->has_bank));
    _set_page_hidden(DUNGEONS, true);
    // Switching back from a service page fires the page-change handler. The flag makes that
    // handler stop after syncing the navigation, so opening the window sends no page request.
    _suppress_page_request = true;
    show_page(TALK);
    _suppress_page_request = false;
    if (_layout) _layout->sync_navigation();
    _reset_shop();
    _clear_travel_destinations();
    if (_bank) _bank->reset_for_opening();
    show();
    apply_placement();
    // Until topics arrive the close button holds the focus, which keeps it inside the window and
    // so keeps keyboard walking stopped.
    if (engine::Button* close = _close.get()) close->grab_focus();
}

// Fills the window from the server's reply. The pages are set again from its flags, which overrule
// the guesses made in open_for, and the topic buttons are built anew.
void NPCDialog::apply_talk_response(const Value& data) {
    NPCEntity* npc = _current_npc.get();
    const std::int64_t id = val::get_int(data, "npc_id");
    // Drops a late reply: if the player has moved on from NPC 12 to NPC 15, an answer carrying 12
    // no longer matches. An id of 0 names no NPC and skips the check.
    if (id != 0 && (!live(npc) || id != npc->npc_external_id)) return;
    const std::string name_key = val::get_string(data, "name_key");
    // A reply without a name keeps the title set at opening.
    if (!name_key.empty())
        if (PanelTitleBar* title = _title_bar.get()) {
            title->set_title_text(translated(name_key));
            title->set_tooltip_text(translated(name_key));
        }
    if (engine::RichTextLabel* speech = _speech.get()) {
        speech->set_text(render_server_text(val::get_string(data, "text_key"), val::get(data, "params")));
        speech->scroll_to_paragraph(0);
    }
    _set_page_hidden(TRADE, !val::get_bool(data, "has_trade"));
    _set_page_hidden(TRAVEL, !val::get_bool(data, "has_travel"));
    _set_page_hidden(BANK, !val::get_bool(data, "has_bank"));
    _set_page_hidden(DUNGEONS, !val::get_bool(data, "has_dungeons"));
    if (_layout) _layout->sync_navigation();
    _clear_topics();
    engine::GridContainer* grid = _topics.get();
    for (const Value& topic : val::get_array(data, "topics")) {
        if (_topic_ids.size() >= MAX_TOPICS || !grid) break;  // topics past the cap are dropped
        const std::string id_text = val::get_string(topic, "id");
        // A topic without an id could not be sent back, so it gets no button. Names, numbers and
        // indices come from the length of _topic_ids, so ids "a", "", "b" give Topic0 and Topic1
        // with no gap, and button i always belongs to _topic_ids[i].
        if (id_text.empty()) continue;
        auto* button = grid->add_new<engine::Button>("Topic" + std::to_string(_topic_ids.size()));
        NpcDialogStyle::topic_button(button, static_cast<int>(_topic_ids.size()), translated(val::get_string(topic, "label_key")));
        const std::size_t index = _topic_ids.size();
        button->pressed.connect(this, [this, index] { _select_topic(index); });
        _topic_ids.push_back(id_text);
    }
    const bool any = !_topic_ids.empty();
    for (engine::Control* c : {topics_caption(), topics_scroll(), topics_rule()})
        if (c) c->set_visible(any);
    // The new buttons are laid out by then.
    if (engine::SceneTree* tree = get_tree()) {
        engine::ObjectRef<NPCDialog> self(this);
        tree->call_deferred([self] {
            if (NPCDialog* d = self.get()) d->_focus_topic_after_reply();
        });
    }
}

// Runs deferred, so the window may have been closed, moved to another page or covered by a modal
// since the reply; in those cases the focus is left where it is.
void NPCDialog::_focus_topic_after_reply() {
    if (!is_visible() || shown_page() != TALK || is_modal_open()) return;
    const std::vector<engine::Button*> buttons = topic_buttons();
    if (buttons.empty()) {
        if (engine::Button* close = _close.get()) close->grab_focus();
        return;
    }
    // Returns to the topic last chosen, found by id because its position may differ in the new
    // list. With ids "a", "b", "c" and "b" chosen the index is 1; with nothing chosen, or the
    // topic gone, it stays 0.
    std::size_t index = 0;
    for (std::size_t i = 0; i < _topic_ids.size() && i < buttons.size(); ++i)
        if (!_selected_topic_id.empty() && _topic_ids[i] == _selected_topic_id) index = i;
    buttons[index]->grab_focus();
    if (engine::ScrollContainer* scroll = _topics_scroll.get()) scroll->ensure_control_visible(buttons[index]);
}

// Buttons removed by _clear_topics remain children of the grid until they are freed. Leaving them
// out keeps the result in step with _topic_ids.
std::vector<engine::Button*> NPCDialog::topic_buttons() const {
    std::vector<engine::Button*> out;
    if (engine::GridContainer* grid = _topics.get())
        for (const auto& child : grid->children())
            if (auto* b = dynamic_cast<engine::Button*>(child.get()); b && !b->is_queued_for_deletion()) out.push_back(b);
    return out;
}

// Remembers the id for the focus after the reply and announces it. The shown speech and topics
// change when apply_talk_response runs, not here.
void NPCDialog::_select_topic(std::size_t index) {
    if (index >= _topic_ids.size()) return;
    _selected_topic_id = _topic_ids[index];
    topic_selected.emit(_selected_topic_id);
}

void NPCDialog::choose_topic(std::size_t index) { _select_topic(index); }

void NPCDialog::_clear_topics() {
    _topic_ids.clear();
    if (engine::GridContainer* grid = _topics.get()) {
        // The children are gathered in a list of their own first, so that the loop which hides and
        // frees them does not depend on the grid's list.
        std::vector<engine::Node*> old;
        for (const auto& child : grid->children()) old.push_back(child.get());
        for (engine::Node* child : old) {
            // Hidden now, so the grid lays out only the new ones; freed at the end of the frame.
            if (auto* control = dynamic_cast<engine::Control*>(child)) control->hide();
            child->queue_free();
        }
    }
}

// Also reached through close(), possibly while the window is already hidden. The state is cleared
// before dialog_closed is emitted, so listeners find a hidden window without an NPC, and the
// signal goes out only if the window was shown.
void NPCDialog::_on_close_pressed() {
    _hide_modals();
    const bool was_shown = is_visible();
    hide();
    _dragging = false;
    _current_npc = nullptr;
    if (was_shown) dialog_closed.emit();
}

NPCEntity* NPCDialog::current_npc() const { return _current_npc.get(); }

// Shows the first frame of the NPC's sprite, tinted with its outfit colours. The old picture is
// removed first, and without an NPC, sprite, frames or usable picture the portrait is hidden.
void NPCDialog::_update_portrait(NPCEntity* npc) {
    engine::TextureRect* portrait = _portrait.get();
    if (!portrait) return;
    portrait->set_texture(nullptr);
    engine::AnimatedSprite2D* sprite = npc ? npc->anim() : nullptr;
    const auto& frames = sprite ? sprite->get_sprite_frames() : nullptr;
    engine::TextureRef picture;
    if (frames) {
        // Prefers the pose facing the viewer and otherwise takes the animation now playing.
        const std::string pose = frames->has_animation("idle_down") ? "idle_down" : sprite->get_animation();
        if (frames->get_frame_count(pose) > 0)
            picture = OutfitColorizer::still_picture(frames->get_frame_texture(pose, 0),
                                                     OutfitColorizer::tints_from(npc->outfit_colors.is_object()
                                                                                     ? npc->outfit_colors
                                                                                     : Value::object()));
    }
    const engine::Vector2 size = picture ? picture->get_size() : engine::Vector2{};
    // Also guards the division below against a picture of zero size.
    if (size.x > 0.0f && size.y > 0.0f) {
        // Worked through: 16x16 gives 1.25, floored to 1, and stays 16x16; 8x10 gives 2 and
        // becomes 16x20; 5x5 gives 4, capped at 2, and becomes 10x10; 32x48 gives about 0.42 and
        // becomes about 13x20. Whole factors keep the pixels of small sprites even.
        const float fit = PORTRAIT_SIDE / std::max(size.x, size.y);
        // Small pictures grow by a whole factor of at most 2, large ones shrink to 20 px.
        const float scale = fit >= 1.0f ? std::min(2.0f, std::floor(fit)) : fit;
        portrait->set_texture(picture);
        portrait->set_custom_minimum_size(size * scale);
    } else {
        // A picture without area is dropped, so the line below hides the portrait.
        picture = nullptr;
    }
    portrait->set_visible(picture != nullptr);
}

// --- pages ---

void NPCDialog::_set_page_hidden(int page, bool hidden) {
    // The talk page can never be hidden, so there is always a page to fall back to; indices
    // outside the enum are ignored.
    if (page <= TALK || page >= PAGE_COUNT) return;
    // This array is what page_available reads, so a page's state changes here together with its
    // tab.
    _page_hidden[page] = hidden;
    if (engine::TabContainer* pages = _pages.get()) pages->set_tab_hidden(page, hidden);
}

// The range test comes first, as it guards the array access.
bool NPCDialog::page_available(int page) const { return page >= 0 && page < PAGE_COUNT && !_page_hidden[page]; }

int NPCDialog::shown_page() const { return _pages.get() ? _pages.get()->get_current_tab() : TALK; }

// A hidden page cannot be opened this way. Asking for the page already shown does nothing, so it
// causes no second request.
void NPCDialog::show_page(int page) {
    engine::TabContainer* pages = _pages.get();
    if (!pages || !page_available(page) || page == shown_page()) return;
    pages->set_current_tab(page);
}

void NPCDialog::_on_page_changed(int page) {
    // Synced ahead of the checks below, so the navigation follows the page even when no request
    // may be sent.
    if (_layout) _layout->sync_navigation();
    NPCEntity* npc = _current_npc.get();
    // Nothing is asked while open_for resets the page, nor for an NPC that has gone.
    if (_suppress_page_request || !live(npc)) return;
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws) return;
    const std::int64_t id = npc->npc_external_id;
    // Each service page asks for fresh data whenever it is entered; the talk page matches no
    // branch and sends nothing.
    if (page == TRADE) ws->send_npc_trade_request(id);
    else if (page == BANK && _bank) _bank->request();
    else if (page == TRAVEL) {
        // Emptied before asking, so destinations from an earlier answer cannot be picked while the
        // new one is on its way.
        _clear_travel_destinations();
        ws->send_npc_travel_request(id);
    }
    else if (page == DUNGEONS && _dungeons) _dungeons->request(id);
}

}  // namespace game
