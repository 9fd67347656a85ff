// The community window's guild page: the own guild from the guild store in three views
// (overview with the profile and the contribution, members by rank with their actions,
// the directory of guilds), and without a guild the invitations and the founding form.
// Every action is a request; the page changes only when the store does.

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/CallQueue.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/store_text.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/guild_state.h"
#include "src/ui/components/guild_member_row.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/community_panel.h"
#include "src/ui/hud/hud.h"

namespace game {

namespace val = engine::val;
using engine::TextFormat;

namespace {

WebSocketServiceNew* socket() { return WebSocketServiceNew::get(); }

// Translates the key first and then fills in the values, so the order of the array is an agreement
// with the translated texts in every language.
std::string filled(std::string_view key, const engine::Value& args) { return TextFormat::format(engine::tr(key), args); }

// Rows leave their container at once and are freed after the frame, so a press being
// handled in one of them never runs on a freed row.
void empty_later(engine::Control* container) {
    while (container->get_child_count() > 0) {
        // remove_child hands back a shared pointer. The callback has an empty body and exists for
        // its capture, which keeps the node alive until the queue is done with the call.
        std::shared_ptr<engine::Node> old = container->remove_child(container->get_child(container->get_child_count() - 1));
        engine::CallQueue::main().push([old] {});
    }
}

std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Creates the widgets that _apply_guild_i18n and _render_guild use without null checks, so it has
// to run before either of them. All views are built once as siblings on the page, and
// _render_guild later switches between them by visibility alone.
void CommunityPanel::_build_guild_tab(engine::Control& page) {
    _guild_page = &page;
    _guild_name_label = page.add_new<engine::Label>("GuildNameLabel");
    WindowSkin::style_section_label(_guild_name_label);
    _guild_name_label->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    auto* views = page.add_new<engine::HBoxContainer>("ViewButtons");
    views->add_theme_constant_override("separation", 4);
    // The helper captures by reference because it is used only inside this method. The inner press
    // handler outlives the method, so it copies view instead.
    const auto view_button = [&](const char* node, GuildView view) {
        auto* b = views->add_new<engine::Button>(node);
        // A press flips a toggle button by itself, whether or not the view really changes.
        // _render_guild therefore sets all three buttons again from _guild_view.
        b->set_toggle_mode(true);
        WindowSkin::style_button(b);
        b->pressed.connect(this, [this, view] { _set_guild_view(view); });
        return b;
    };
    _overview_btn = view_button("OverviewButton", GuildView::OVERVIEW);
    _members_btn = view_button("MembersButton", GuildView::MEMBERS);
    _directory_btn = view_button("DirectoryButton", GuildView::DIRECTORY);
    // Called at this point so that GuildInfo and GuildActionsRow come after the view buttons and
    // before the members panel in the page's child order.
    _build_guild_overview(page);

    auto* members = page.add_new<engine::VBoxContainer>("MembersPanel");
    members->set_v_size_flags(SIZE_EXPAND_FILL);
    _members_panel = members;
    auto* scroll = members->add_new<engine::ScrollContainer>("MembersScroll");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    _guild_members = scroll->add_new<engine::VBoxContainer>("MembersContainer");
    _guild_members->set_h_size_flags(SIZE_EXPAND_FILL);
    _guild_members->add_theme_constant_override("separation", 2);
    auto* invite_row = members->add_new<engine::HBoxContainer>("InviteRow");
    _guild_invite_input = invite_row->add_new<engine::LineEdit>("InviteInput");
    _guild_invite_input->set_h_size_flags(SIZE_EXPAND_FILL);
    _guild_invite_input->set_max_length(32);
    // Enter in the field and the button beside it lead to the same handler, so both ways of
    // inviting follow the same rules.
    _guild_invite_input->text_submitted.connect(this, [this](const std::string&) { _on_guild_invite_pressed(); });
    _guild_invite_btn = invite_row->add_new<engine::Button>("InviteButton");
    WindowSkin::style_button(_guild_invite_btn);
    _guild_invite_btn->pressed.connect(this, [this] { _on_guild_invite_pressed(); });
    _guild_invite_results = members->add_new<engine::ItemList>("InviteResults");
    _guild_invite_results->set_custom_minimum_size({0.0f, 72.0f});

    auto* directory = page.add_new<engine::VBoxContainer>("DirectoryPanel");
    directory->set_v_size_flags(SIZE_EXPAND_FILL);
    _directory_panel = directory;
    _directory_title = directory->add_new<engine::Label>("Title");
    _directory_title->add_theme_color_override("font_color", WindowSkin::WARM);
    _guild_list = directory->add_new<engine::ItemList>("GuildList");
    _guild_list->set_v_size_flags(SIZE_EXPAND_FILL);
    _guild_list->item_selected.connect(this, [this](int index) { _on_guild_directory_selected(index); });
    _directory_description = directory->add_new<engine::Label>("Description");
    _directory_description->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _directory_description->set_custom_minimum_size({0.0f, 48.0f});

    auto* none = page.add_new<engine::VBoxContainer>("NoGuildBox");
    none->set_v_size_flags(SIZE_EXPAND_FILL);
    _no_guild_box = none;
    _invites_label = none->add_new<engine::Label>("InvitesLabel");
    _invites_label->add_theme_color_override("font_color", WindowSkin::WARM);
    _invites_container = none->add_new<engine::VBoxContainer>("InvitesContainer");
    _invites_container->add_theme_constant_override("separation", 2);
    auto* create = none->add_new<engine::HBoxContainer>("CreateRow");
    _create_name = create->add_new<engine::LineEdit>("CreateNameInput");
    _create_name->set_h_size_flags(SIZE_EXPAND_FILL);
    // This cap of 48 limits typing only. GUILD_NAME_MAX_LENGTH is 24 and counts the trimmed name,
    // so the field can hold more than a valid name.
    _create_name->set_max_length(48);
    _create_name->text_submitted.connect(this, [this](const std::string&) { _on_guild_create_pressed(); });
    _create_tag = create->add_new<engine::LineEdit>("CreateTagInput");
    _create_tag->set_custom_minimum_size({72.0f, 0.0f});
    _create_tag->set_max_length(16);
    _create_btn = create->add_new<engine::Button>("CreateButton");
    WindowSkin::style_button(_create_btn);
    _create_btn->pressed.connect(this, [this] { _on_guild_create_pressed(); });

    // One dialog serves kick, transfer, leave and disband, so only one question can be pending at
    // a time. It is a child of the window rather than of the page, unlike the other widgets built
    // here.
    _confirm = add_new<engine::ConfirmationDialog>("ConfirmDialog");
    WindowSkin::style_dialog(_confirm);
    _confirm->set_hide_on_ok(true);
    _confirm->confirmed.connect(this, [this] { _on_guild_confirm_accepted(); });
}

void CommunityPanel::_build_guild_overview(engine::Control& page) {
    auto* info = page.add_new<engine::VBoxContainer>("GuildInfo");
    info->set_v_size_flags(SIZE_EXPAND_FILL);
    _guild_info = info;
    _stats_label = info->add_new<engine::Label>("StatsLabel");
    _exp_bar = info->add_new<engine::ProgressBar>("ExperienceBar");
    _exp_bar->set_show_percentage(false);
    _exp_bar->set_custom_minimum_size({0.0f, 10.0f});
    _exp_text = info->add_new<engine::Label>("ExperienceText");
    _description_input = info->add_new<engine::TextEdit>("DescriptionInput");
    _description_input->set_v_size_flags(SIZE_EXPAND_FILL);
    _description_input->set_custom_minimum_size({0.0f, 72.0f});
    _description_input->set_max_length(300);
    auto* profile = info->add_new<engine::HBoxContainer>("ProfileRow");
    profile->add_theme_constant_override("separation", 4);
    _tag_input = profile->add_new<engine::LineEdit>("TagInput");
    _tag_input->set_custom_minimum_size({64.0f, 0.0f});
    _tag_input->set_max_length(16);
    _save_profile = profile->add_new<engine::Button>("SaveProfileButton");
    WindowSkin::style_button(_save_profile);
    _save_profile->pressed.connect(this, [this] { _on_guild_save_profile_pressed(); });
    _contribution_label = profile->add_new<engine::Label>("ContributionLabel");
    _contribution_spin = profile->add_new<engine::SpinBox>("ContributionSpin");
    _contribution_spin->set_min(0);
    _contribution_spin->set_max(CONTRIBUTION_MAX);
    _contribution_spin->set_step(5);
    _contribution_spin->set_suffix("%");
    _save_contribution = profile->add_new<engine::Button>("SaveContributionButton");
    WindowSkin::style_button(_save_contribution);
    _save_contribution->pressed.connect(this, [this] { _on_guild_save_contribution_pressed(); });
    auto* actions = page.add_new<engine::HBoxContainer>("GuildActionsRow");
    _guild_actions = actions;
    _guild_leave = actions->add_new<engine::Button>("LeaveButton");
    _guild_disband = actions->add_new<engine::Button>("DisbandButton");
    for (engine::Button* b : {_guild_leave, _guild_disband}) WindowSkin::style_button(b);
    // Leaving and disbanding concern the own guild and name no member, so the target is 0. Kick
    // and transfer pass the id that the member row reports.
    _guild_leave->pressed.connect(this, [this] { _ask_guild_confirm("leave", 0); });
    _guild_disband->pressed.connect(this, [this] { _ask_guild_confirm("disband", 0); });
}

// Sets the texts that do not depend on the guild's data, apart from the founding cost. The guild
// name, the statistics, the experience text and the invitation rows get their wording in
// _render_guild, so a language change needs both calls to reach the whole page.
void CommunityPanel::_apply_guild_i18n() {
    _guild_invite_btn->set_text(engine::tr("GUILD_INVITE_BUTTON"));
    _guild_invite_input->set_placeholder(engine::tr("GUILD_INVITE_PLACEHOLDER"));
    _guild_leave->set_text(engine::tr("GUILD_LEAVE_BUTTON"));
    _guild_disband->set_text(engine::tr("GUILD_DISBAND_BUTTON"));
    _create_name->set_placeholder(engine::tr("GUILD_NAME_PLACEHOLDER"));
    _create_tag->set_placeholder(engine::tr("GUILD_TAG_PLACEHOLDER"));
    const GuildState* guild = GuildState::get();
    // Shows a cost of 0 while there is no store. _render_guild_invites writes the same text again,
    // so the button follows the store's cost once the page is rendered.
    _create_btn->set_text(filled("GUILD_CREATE_BUTTON", Value::array({guild ? guild->creation_cost : 0})));
    _directory_title->set_text(engine::tr("GUILD_DIRECTORY_HINT"));
    _description_input->set_placeholder(engine::tr("GUILD_DESCRIPTION_PLACEHOLDER"));
    _tag_input->set_placeholder(engine::tr("GUILD_TAG_PLACEHOLDER"));
    _save_profile->set_text(engine::tr("GUILD_SAVE_PROFILE"));
    _contribution_label->set_text(engine::tr("GUILD_CONTRIBUTION_LABEL"));
    _save_contribution->set_text(engine::tr("GUILD_SAVE_CONTRIBUTION"));
    _overview_btn->set_text(engine::tr("GUILD_OVERVIEW_BUTTON"));
    _members_btn->set_text(engine::tr("GUILD_MEMBERS_BUTTON"));
    _directory_btn->set_text(engine::tr("GUILD_DIRECTORY_BUTTON"));
    _confirm->set_title(engine::tr("GUILD_CONFIRM_TITLE"));
}

// Finds the HUD through its group at each call, so no pointer to it is kept. When the window is
// outside the tree, or the group's first node is not a HUD, the message is dropped silently.
void CommunityPanel::_guild_log(const std::string& message, const std::string& level) {
    engine::SceneTree* tree = get_tree();
    if (auto* hud = tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr)
        hud->add_game_log_line(message, level);
}

// Only the requests are paced, the drawing is not. With requests sent at 5000 ms, a call at 5800
// sends nothing but still renders what the store holds, and a call at 6000 sends both again. The
// starting value of -1 lets the first call through.
void CommunityPanel::_refresh_guild() {
    const auto now = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    if (_guild_request_sent_msec < 0 || now - _guild_request_sent_msec >= GUILD_MIN_INTERVAL_MSEC) {
        _guild_request_sent_msec = now;  // also when the socket drops them
        if (WebSocketServiceNew* ws = socket()) {
            (void)ws->send_guild_request();
            (void)ws->send_guild_list_request();
        }
    }
    _render_guild();
}

void CommunityPanel::_set_guild_view(GuildView view) {
    const GuildState* guild = GuildState::get();
    const bool in_guild = guild && guild->has_guild();
    // Without a guild the overview is the way back from the directory to the invitations and the founding form.
    if (!in_guild && view == GuildView::MEMBERS) {
        // The view stays as it was, but the press has already flipped the members button, so a
        // render is needed to put the toggles right again.
        _render_guild();
        return;
    }
    _guild_view = view;
    // Each switch to the directory asks for a fresh list, without looking at or changing the time
    // that _refresh_guild keeps for its pacing. The render below shows the stored directory
    // meanwhile.
    if (view == GuildView::DIRECTORY)
        if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_list_request();
    _render_guild();
}

// Draws the whole page from the store and _guild_view, and can be repeated at will. Outside the
// tree it does nothing and remembers nothing, so the page must be rendered again once the window
// is inside.
void CommunityPanel::_render_guild() {
    if (!is_inside_tree()) return;
    const GuildState* guild = GuildState::get();
    const bool in_guild = guild && guild->has_guild();
    // The guild can vanish from the store while its members are on show. Falling back to the
    // overview then brings up the invitations and the founding form, and the conditions below rely
    // on members never being set without a guild.
    if (!in_guild && _guild_view == GuildView::MEMBERS) _guild_view = GuildView::OVERVIEW;
    const bool overview = _guild_view == GuildView::OVERVIEW, members = _guild_view == GuildView::MEMBERS,
               directory = _guild_view == GuildView::DIRECTORY;
    // The directory title wins even for a player who has a guild, because that view lists all the
    // guilds and not the own one.
    _guild_name_label->set_text(directory   ? engine::tr("GUILD_DIRECTORY_TITLE")
                                : in_guild ? guild->guild_name
                                           : engine::tr("GUILD_NONE_TITLE"));
    _overview_btn->set_visible(in_guild || directory);
    _members_btn->set_visible(in_guild);
    // Set without a signal, so correcting the toggles from a render cannot start a handler that
    // would render again.
    _overview_btn->set_pressed_no_signal(overview);
    _members_btn->set_pressed_no_signal(members);
    _directory_btn->set_pressed_no_signal(directory);
    // Exactly one of the info box, the members panel, the directory and the no-guild box is
    // visible after these lines, with the actions row following the info box. A new view needs its
    // own condition here, or the page would stay blank below the buttons.
    _guild_info->set_visible(in_guild && overview);
    _guild_actions->set_visible(in_guild && overview);
    _members_panel->set_visible(in_guild && members);
    _directory_panel->set_visible(directory);
    _no_guild_box->set_visible(!in_guild && overview);
    if (in_guild) {
        const std::int64_t count = static_cast<std::int64_t>(guild->members.is_array() ? guild->members.size() : 0);
        _stats_label->set_text(filled("GUILD_LEVEL_SUMMARY", Value::array({guild->level, count, guild->capacity})));
        // At least 1, so the division below is never by zero and the bar keeps a usable range. An
        // experience of 125 out of 1000 gives 12.5, which llround turns into 13 percent. With a
        // next level of 0 and no experience the result is 0 percent, while the text still shows
        // the stored 0 as the goal.
        const std::int64_t top = std::max<std::int64_t>(1, guild->next_level_experience);
        _exp_bar->set_max(static_cast<double>(top));
        _exp_bar->set_value(static_cast<double>(guild->experience));
        const auto percent = static_cast<std::int64_t>(
            std::llround(100.0 * static_cast<double>(guild->experience) / static_cast<double>(top)));
        const std::string exp_text = filled("GUILD_EXP_BAR_TEXT", Value::array({guild->experience,
                                                                                 guild->next_level_experience, percent}));
        _exp_text->set_text(exp_text);
        _exp_bar->set_tooltip_text(exp_text);
        // Only the founder can edit the description and the tag. Other members see the same fields
        // read-only and without the save button.
        const bool founder = guild->my_rank == GuildState::RANK_FOUNDER;
        _description_input->set_editable(founder);
        _tag_input->set_editable(founder);
        _save_profile->set_visible(founder);
        _guild_invite_input->set_editable(guild->can_invite());
        _guild_invite_btn->set_disabled(!guild->can_invite());
        // What the player is typing is never overwritten by an update.
        if (!_description_input->has_focus()) _description_input->set_text(guild->description);
        if (!_tag_input->has_focus()) _tag_input->set_text(guild->guild_tag);
        // The spin box is typed into through its inner line edit, so the focus has to be looked
        // for there and not on the box itself.
        if (!_contribution_spin->get_line_edit()->has_focus())
            _contribution_spin->set_value_no_signal(
                static_cast<double>(std::clamp<std::int64_t>(guild->my_contribution_percent, 0, CONTRIBUTION_MAX)));
        _guild_leave->set_visible(guild->can_leave());
        _guild_disband->set_visible(guild->can_disband());
        _render_guild_members();
    } else {
        empty_later(_guild_members);
        // The rows are gone, so their signature has to go too. Otherwise a player who came back to
        // the same guild with unchanged members would match the old signature and see an empty
        // list.
        _guild_rows_signature.clear();
        _render_guild_invites();
    }
    // Runs on each render, even while the directory is hidden, so its rows already match the store
    // when the player switches to it.
    _render_guild_directory();
}

// Dereferences the store unchecked, so it may be called only where a guild is known to exist, as
// in the guild branch of _render_guild. Rows are rebuilt all together or not at all.
void CommunityPanel::_render_guild_members() {
    const GuildState& guild = *GuildState::get();
    // Own rank and guild id lead the text because the rows are set up with the guild as well, so a
    // change in either rebuilds them even if the members stay equal. Rank 2 in guild 7 with one
    // member could give "2|7|15:Ala:12:1:1:3:400:0". Whatever else a row comes to show has to be
    // added here, or its changes will not appear.
    std::string signature = std::to_string(guild.my_rank) + "|" + std::to_string(guild.guild_id);
    for (const Value& m : guild.members) {
        signature += "|" + std::to_string(val::get_int(m, "player_id")) + ":" + val::get_string(m, "name") + ":" +
                     std::to_string(val::get_int(m, "level", 1)) + ":" + std::to_string(val::get_int(m, "rank")) + ":" +
                     flag(val::get_bool(m, "online")) + ":" + std::to_string(val::get_int(m, "channel_id")) + ":" +
                     std::to_string(val::get_int(m, "contributed_experience")) + ":" +
                     flag(val::get_bool(m, "can_withdraw_stash"));
    }
    // A built signature is never empty, since it holds at least the rank and the guild id. An
    // empty stored one therefore means that no rows stand, and forces a build.
    if (!_guild_rows_signature.empty() && signature == _guild_rows_signature) return;
    _guild_rows_signature = std::move(signature);
    empty_later(_guild_members);
    const Global* global = Global::get();
    const std::int64_t self = global ? global->player_id : 0;
    for (const Value& m : guild.members) {
        auto* row = _guild_members->add_new<GuildMemberRow>();
        // The second argument tells the row whether it shows the player's own membership. Without
        // a Global the own id counts as 0.
        row->setup(m, val::get_int(m, "player_id") == self, guild);
        ++_guild_rows_built;
        // Promotion, demotion and the stash permission are sent at once, while kick and transfer
        // further down go through the confirmation dialog first.
        row->promote_pressed.connect(this, [](std::int64_t id) {
            if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_promote(id);
        });
        row->demote_pressed.connect(this, [](std::int64_t id) {
            if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_demote(id);
        });
        row->stash_permission_pressed.connect(this, [](std::int64_t id, bool allowed) {
            if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_set_stash_permission(id, allowed);
        });
        row->kick_pressed.connect(this, [this](std::int64_t id) { _ask_guild_confirm("kick", id); });
        row->transfer_pressed.connect(this, [this](std::int64_t id) { _ask_guild_confirm("transfer", id); });
    }
}

// Rebuilds the rows on each call without comparing, unlike the member list. The call can follow
// from a press on one of these very buttons, which is why the old rows leave through empty_later.
void CommunityPanel::_render_guild_invites() {
    const GuildState* guild = GuildState::get();
    empty_later(_invites_container);
    const Value none = Value::array();
    // Refers to the store's list or to the empty local one, so the local has to be declared first
    // and live as long as the loop below.
    const Value& invites = guild ? guild->invites : none;
    _invites_label->set_visible(!invites.empty());
    _invites_label->set_text(engine::tr("GUILD_PENDING_INVITES"));
    _create_name->set_placeholder(engine::tr("GUILD_NAME_PLACEHOLDER"));
    _create_tag->set_placeholder(engine::tr("GUILD_TAG_PLACEHOLDER"));
    _create_btn->set_text(filled("GUILD_CREATE_BUTTON", Value::array({guild ? guild->creation_cost : 0})));
    for (const Value& invite : invites) {
        const std::int64_t guild_id = val::get_int(invite, "guild_id");
        auto* row = _invites_container->add_new<engine::HBoxContainer>("InviteRow");
        row->add_theme_constant_override("separation", 6);
        auto* label = row->add_new<engine::Label>("Text");
        label->set_h_size_flags(SIZE_EXPAND_FILL);
        label->set_clip_text(true);
        label->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
        label->set_text(filled("GUILD_INVITE_ROW", Value::array({val::get_string(invite, "guild_name"),
                                                                  val::get_string(invite, "invited_by")})));
        auto* accept = row->add_new<engine::Button>("AcceptButton");
        accept->set_text(engine::tr("GUILD_INVITE_ACCEPT"));
        auto* decline = row->add_new<engine::Button>("DeclineButton");
        decline->set_text(engine::tr("GUILD_INVITE_DECLINE"));
        for (engine::Button* b : {accept, decline}) WindowSkin::style_button(b);
        // The guild id is copied into the handler, because the invitation record may be gone from
        // the store by the time the button is pressed. The row itself stays until the next render.
        accept->pressed.connect(this, [guild_id] {
            if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_invite_accept(guild_id);
        });
        decline->pressed.connect(this, [guild_id] {
            if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_invite_decline(guild_id);
        });
    }
}

// Checks the tree itself because it is public and can be called without _render_guild. The list is
// filled anew each time, and the selection starts again at the first guild.
void CommunityPanel::_render_guild_directory() {
    if (!is_inside_tree()) return;
    const GuildState* guild = GuildState::get();
    const Value none = Value::array();
    const Value& entries = guild ? guild->directory : none;
    _guild_list->clear();
    // Adds one item per entry, in the store's order and without leaving any out.
    // _on_guild_directory_selected uses the item's index directly on the store's list, so a filter
    // or a sort here would show the wrong guild's description.
    for (const Value& e : entries)
        _guild_list->add_item(filled("GUILD_DIRECTORY_ROW",
                                     Value::array({val::get_string(e, "name"), val::get_string(e, "tag"),
                                                   val::get_int(e, "level", 1), val::get_int(e, "member_count"),
                                                   val::get_int(e, "capacity", 10)})));
    // Covers a missing store as well as an empty directory. Returning here keeps select from being
    // called on a list without rows.
    if (entries.empty()) {
        _directory_description->set_text(engine::tr("GUILD_DIRECTORY_EMPTY"));
        return;
    }
    _guild_list->select(0);
    // Called directly, so the description is filled in whether or not select reports the choice
    // through item_selected.
    _on_guild_directory_selected(0);
}

void CommunityPanel::_on_guild_directory_selected(int index) {
    const GuildState* guild = GuildState::get();
    // The index comes from the shown list, while the store may have changed since it was filled.
    // The negative test must stand before the cast, which would turn -1 into a huge unsigned
    // number.
    if (!guild || index < 0 || static_cast<std::size_t>(index) >= guild->directory.size()) return;
    const Value& e = guild->directory[static_cast<std::size_t>(index)];
    const std::string description = store_text::trimmed(val::get_string(e, "description"));
    // A description of blanks alone counts as empty after trimming and gets the substitute text.
    // The experience line follows on a new line in both cases.
    _directory_description->set_text((description.empty() ? engine::tr("GUILD_DESCRIPTION_EMPTY") : description) + "\n" +
                                     filled("GUILD_EXP_PROGRESS", Value::array({val::get_int(e, "experience"),
                                                                                val::get_int(e, "next_level_experience", 1)})));
}

}  // namespace game
