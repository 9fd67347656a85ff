// The community window's frame: its tree, opening and closing, the tabs and what each
// refreshes, the refresh action, static texts and language changes.

#include "src/ui/hud/community_panel.h"

#include "engine/core/CallQueue.h"
#include "engine/core/Timer.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/friends_state.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

// `_self` is a lifetime token for calls queued past this frame. They hold it weakly, and the
// destructor clears the pointer inside, so a late call can see that the window is gone.
CommunityPanel::CommunityPanel() : engine::PanelContainer(NODE_NAME), _self(std::make_shared<CommunityPanel*>(this)) {}

// The delayed ranking request is a child timer: it goes with the window.
CommunityPanel::~CommunityPanel() { *_self = nullptr; }

// Valid lists are 0 to 2; any other number gives null instead of reading past the array.
engine::VBoxContainer* CommunityPanel::rows_of(int list) const {
    return list >= 0 && list < 3 ? _row_lists[static_cast<std::size_t>(list)] : nullptr;
}

// Gives -1 before the tabs exist, which `_refresh_current_tab` treats as nothing to refresh.
int CommunityPanel::current_tab() const { return _tabs ? _tabs->get_current_tab() : -1; }

// Has no guard against a second run, so it must be called only once, from `_ready`. It creates the
// controls without their translated texts, which `_apply_static_i18n` sets later.
void CommunityPanel::_build() {
    auto* column = add_new<engine::VBoxContainer>("Column");
    _title_bar = column->add_new<PanelTitleBar>();
    auto* content = column->add_new<engine::VBoxContainer>("ContentContainer");
    content->set_v_size_flags(SIZE_EXPAND_FILL);
    _content = content;
    _tabs = content->add_new<engine::TabContainer>("Tabs");
    _tabs->set_v_size_flags(SIZE_EXPAND_FILL);
    _tabs->set_custom_minimum_size({WIDTH, 360.0f});
    // The pages must exist before the four builders below look them up by name. Those names are
    // node names, not captions, so they must match TAB_NODES and stay the same in every language.
    for (std::string_view name : TAB_NODES) {
        auto* page = _tabs->add_new<engine::VBoxContainer>(std::string(name));
        page->add_theme_constant_override("separation", 4);
    }
    _build_friends_tab(*_tabs->get_node_as<engine::Control>("Znajomi"));
    _build_guild_tab(*_tabs->get_node_as<engine::Control>("Gildia"));
    _build_party_tab(*_tabs->get_node_as<engine::Control>("Druzyna"));
    _build_ranking_tab(*_tabs->get_node_as<engine::Control>("Ranking"));
    _ranking_timer = add_new<engine::Timer>("RankingRetryTimer");
    // One shot: each start gives a single refresh, and another retry needs a new start.
    _ranking_timer->set_one_shot(true);
    _ranking_timer->timeout.connect(this, [this] {
        // Cleared before the refresh, so that the refresh begins with no retry marked as waiting.
        _ranking_retry_queued = false;
        _refresh_ranking();
    });
}

void CommunityPanel::_ready() {
    // Must come first: everything below uses the title bar, the content container and the tabs
    // made here.
    _build();
    set_custom_minimum_size({WIDTH, 0.0f});
    set_position({180.0f, 80.0f});
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = _content;
    // The title bar fills two roles, as the bar itself and as the source of the height.
    parts.height_source = _title_bar;
    parts.title_bar = _title_bar;
    parts.skin = DockableWindowContract::Skin::CENTRAL;
    _contract.attach(parts);
    // The refresh face is the icon font's rotate glyph, not an emoji of the text face.
    const std::shared_ptr<const NoticeFonts> fonts = SystemNotice::fonts();
    // Without the fonts the button has an empty face but still works. It runs the same refresh as
    // a tab change.
    _refresh_btn = _title_bar->add_action(fonts ? fonts->glyph("arrows-rotate") : "", "", [this] { _refresh_current_tab(); });
    if (_refresh_btn) {
        _refresh_btn->set_name("RefreshButton");
        if (fonts && fonts->solid) _refresh_btn->add_theme_font_override("font", fonts->solid);
    }
    _apply_static_i18n();
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _on_language_changed(); });
    // Connected only after `_build`, so adding the pages cannot set off refreshes while the window
    // is half made.
    _tabs->tab_changed.connect(this, [this](int) { _refresh_current_tab(); });
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->ranking_received.connect(this, [this](const std::string& mode, const Value& players) {
            _on_ranking_received(mode, players);
        });
    if (FriendsState* friends = FriendsState::get()) friends->friends_changed.connect(this, [this] { _render_friends(); });
    // The signal reports later changes only, so the friends already known are drawn once here.
    _render_friends();
    _friend_search = add_new<PlayerSearchField>();
    _friend_search->attach(_friend_input, _friend_results);
    _connect_guild_and_party();
    _clamp_at_end_of_frame();
}

void CommunityPanel::_gui_input(engine::InputEvent& event) { _contract.handle_body_input(&event); }

void CommunityPanel::_clamp_at_end_of_frame() {
    // The queued call captures a weak reference and not `this`, since the window may be destroyed
    // before the queue runs.
    std::weak_ptr<CommunityPanel*> self = _self;
    engine::CallQueue::main().push([self] {
        // Both tests matter: the lock fails once the token is released, and the inner pointer is
        // null as soon as the destructor has run its body.
        if (auto locked = self.lock(); locked && *locked) window_bounds::clamp_to_safe_area(*locked);
    });
}

bool CommunityPanel::set_open(bool open, bool instant) {
    // A collapsed window is unfolded before it opens, so the player gets its content and not just
    // the title bar. Closing leaves the collapsed state alone.
    if (open && is_collapsed()) set_collapsed(false);
    _contract.set_open(open, instant);
    // Clamping waits for the queue, so it works on the window as it stands after this call;
    // closing needs none.
    if (open) _clamp_at_end_of_frame();
    return true;
}

// Only this path refreshes on opening. `set_open` by itself asks for no new data, so a caller that
// uses it directly shows the rows as they were last drawn.
bool CommunityPanel::toggle_visibility() {
    if (is_visible()) return set_open(false);
    set_open(true);
    _refresh_current_tab();
    return true;
}

// The single entry for the refresh button, a tab change and opening by toggle, so all three
// refresh just the tab in view.
void CommunityPanel::_refresh_current_tab() {
    switch (current_tab()) {
        case TAB_FRIENDS: _refresh_friends(); break;
        case TAB_GUILD: _refresh_guild(); break;
        case TAB_PARTY: _refresh_party(); break;
        case TAB_RANKING: _refresh_ranking(); break;
        default: break;
    }
}

void CommunityPanel::_apply_static_i18n() {
    if (_title_bar) _title_bar->set_title(engine::tr("COMMUNITY_TITLE"));
    // Bounded by both the real tab count and the key table, so a difference between them cannot
    // read past either one.
    for (int i = 0; i < _tabs->get_tab_count() && i < static_cast<int>(TAB_KEYS.size()); ++i)
        _tabs->set_tab_title(i, engine::tr(TAB_KEYS[static_cast<std::size_t>(i)]));
    static constexpr const char* HEADERS[] = {"COMMUNITY_SECTION_INVITES", "COMMUNITY_SECTION_SENT",
                                              "COMMUNITY_SECTION_FRIENDS"};
    // The key tables here pair with their label arrays by position, so a reordered label needs its
    // key moved too.
    for (std::size_t i = 0; i < _headers.size(); ++i) _headers[i]->set_text(engine::tr(HEADERS[i]));
    _add_friend->set_text(engine::tr("COMMUNITY_ADD_FRIEND"));
    _add_dialog->set_title(engine::tr("COMMUNITY_ADD_FRIEND"));
    _friend_input->set_placeholder(engine::tr("COMMUNITY_FRIEND_NAME_PLACEHOLDER"));
    static constexpr const char* COLUMNS[] = {"RANKING_COL_RANK", "RANKING_COL_NAME", "RANKING_COL_LEVEL",
                                              "RANKING_COL_JOB_LEVEL", "RANKING_COL_STATUS"};
    for (std::size_t i = 0; i < _ranking_columns.size(); ++i) _ranking_columns[i]->set_text(engine::tr(COLUMNS[i]));
    _by_level->set_text(engine::tr("RANKING_MODE_BY_LEVEL"));
    _by_job_level->set_text(engine::tr("RANKING_MODE_BY_JOB_LEVEL"));
    _apply_guild_i18n();
    _apply_party_i18n();
}

void CommunityPanel::_on_language_changed() {
    _apply_static_i18n();
    // The ranking is refreshed only while it is on screen; otherwise the next tab change or toggle
    // to it does so.
    if (is_visible() && current_tab() == TAB_RANKING) _refresh_ranking();
    // Every row again, in the new language.
    _friend_rows_built = false;
    _render_friends();
    // Dropped before the render, like the friends flag above, so that unchanged guild data does
    // not keep rows in the old language.
    _guild_rows_signature.clear();
    _render_guild();
}

}  // namespace game
