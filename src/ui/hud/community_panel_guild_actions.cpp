// The guild page's requests: founding, inviting, the profile and the contribution, and the
// confirmation that kick, transfer, leave and disband go through. Checks made here refuse
// with a game-log line and send nothing; the server checks everything again.

#include <algorithm>
#include <cmath>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextEdit.h"
#include "src/core/store_text.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/guild_state.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/hud/community_panel.h"

namespace game {

namespace val = engine::val;
using engine::TextFormat;

namespace {

// Turns the guild page's button presses into socket requests. Names and tags are trimmed and
// measured in characters before they are sent, and a failed length check leaves the typed text in
// place. Kick, transfer, leave and disband take two steps: _ask_guild_confirm stores the action
// and target and opens the dialog, then _on_guild_confirm_accepted takes them back out, asks the
// rank rules again and sends.
WebSocketServiceNew* socket() { return WebSocketServiceNew::get(); }

// Counts UTF-8 characters, not bytes, by skipping continuation bytes, whose top two bits are 10.
// For "é", stored as C3 A9, C3 counts and A9 does not, so the result is 1.
std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Both limits are inclusive. The callers trim first, so spaces at the ends don't help a short tag
// reach the minimum.
bool valid_tag(const std::string& tag) {
    const std::size_t n = code_points(tag);
    return n >= static_cast<std::size_t>(GuildState::TAG_MIN_LENGTH) && n <= static_cast<std::size_t>(GuildState::TAG_MAX_LENGTH);
}

// The member record of `player_id`, null when the guild has none.
const engine::Value* member_of(const GuildState& guild, std::int64_t player_id) {
    // The result points into guild.members, so use it at once and don't keep it across a change of
    // that list.
    for (const engine::Value& m : guild.members)
        if (val::get_int(m, "player_id") == player_id) return &m;
    return nullptr;
}

}  // namespace

void CommunityPanel::_on_guild_create_pressed() {
    const std::string name = store_text::trimmed(_create_name->get_text());
    const std::size_t letters = code_points(name);
    // Measured in characters, so a name in accented or non-Latin letters gets the same room as a
    // plain one.
    if (letters < static_cast<std::size_t>(GuildState::NAME_MIN_LENGTH) || letters > GUILD_NAME_MAX_LENGTH) {
        _guild_log(engine::tr("GUILD_ERR_INVALID_NAME"));
        return;
    }
    const std::string tag = store_text::trimmed(_create_tag->get_text());
    if (!valid_tag(tag)) {
        _guild_log(engine::tr("GUILD_ERR_INVALID_TAG"));
        return;
    }
    if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_create(name, tag);
    _create_name->set_text("");
    _create_tag->set_text("");
}

void CommunityPanel::_on_guild_invite_pressed() {
    const std::string name = store_text::trimmed(_guild_invite_input->get_text());
    if (name.empty()) return;
    const GuildState* guild = GuildState::get();
    // This refusal and the one for an empty name end without a log line.
    if (!guild || !guild->can_invite()) return;
    if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_invite(name);
    // Cleared through the search field, which _connect_guild_and_party attached to this input and
    // its result list.
    _guild_search->clear();
}

void CommunityPanel::_on_guild_save_profile_pressed() {
    // The button shows for the founder only; a press that reaches here otherwise is refused too.
    const GuildState* guild = GuildState::get();
    if (!guild || !guild->has_guild() || guild->my_rank != GuildState::RANK_FOUNDER) {
        _guild_log(engine::tr("GUILD_ERR_NOT_ALLOWED"));
        return;
    }
    const std::string tag = store_text::trimmed(_tag_input->get_text());
    if (!valid_tag(tag)) {
        _guild_log(engine::tr("GUILD_ERR_INVALID_TAG"));
        return;
    }
    // The tag goes out trimmed, the description exactly as typed.
    if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_update_profile(tag, _description_input->get_text());
}

void CommunityPanel::_on_guild_save_contribution_pressed() {
    _contribution_spin->apply();  // what is typed counts, as Enter would take it
    const double value = _contribution_spin->get_value();
    // Rounds to a whole percent before clamping, so 7.5 becomes 8 and -3 becomes 0. The finite
    // test comes first because llround has no defined result for NaN or infinity; those send 0.
    const std::int64_t percent =
        std::isfinite(value) ? std::clamp<std::int64_t>(std::llround(value), 0, CONTRIBUTION_MAX) : 0;
    if (WebSocketServiceNew* ws = socket()) (void)ws->send_guild_set_contribution(percent);
}

// Opens the dialog without a rank check, which is made on acceptance. There is one pending slot,
// so a later request replaces an earlier one.
void CommunityPanel::_ask_guild_confirm(const std::string& action, std::int64_t target) {
    const GuildState* guild = GuildState::get();
    if (!guild) return;
    _guild_pending_confirm = action;
    _guild_pending_target = target;
    // Leave and disband name the guild in the question; kick and transfer name the member, or show
    // an empty name when the target is no longer in the list.
    std::string filler = guild->guild_name;
    if (action == "kick" || action == "transfer") {
        const Value* member = member_of(*guild, target);
        filler = member ? val::get_string(*member, "name") : "";
    }
    const std::string key = action == "kick"       ? "GUILD_CONFIRM_KICK"
                            : action == "transfer" ? "GUILD_CONFIRM_TRANSFER"
                            : action == "leave"    ? "GUILD_CONFIRM_LEAVE"
                                                   : "GUILD_CONFIRM_DISBAND";
    _confirm->set_title(engine::tr("GUILD_CONFIRM_TITLE"));
    _confirm->set_text(TextFormat::format(engine::tr(key), Value::array({filler})));
    _confirm->popup_centered();
}

void CommunityPanel::_on_guild_confirm_accepted() {
    // Both fields are emptied before any return, so a second acceptance finds no action and sends
    // nothing.
    const std::string action = std::exchange(_guild_pending_confirm, "");
    const std::int64_t target = std::exchange(_guild_pending_target, 0);
    const GuildState* guild = GuildState::get();
    WebSocketServiceNew* ws = socket();
    if (action.empty() || !guild) return;
    // The guild may have changed while the dialog was open: the rank rule is asked again.
    const Value* member = member_of(*guild, target);
    // The founder rank is only a filler for a missing member. Kick and transfer test member first
    // and never use it, and leave and disband don't look at rank.
    const std::int64_t rank = member ? val::get_int(*member, "rank") : GuildState::RANK_FOUNDER;
    // If the target of a kick left while the dialog was open, member is null, the result is false
    // and the refusal is logged. An unknown action is refused as well.
    const bool allowed = action == "kick"       ? member && guild->can_kick(rank)
                         : action == "transfer" ? member && guild->can_transfer(rank)
                         : action == "leave"    ? guild->can_leave()
                         : action == "disband"  ? guild->can_disband()
                                                : false;
    if (!allowed) {
        _guild_log(engine::tr("GUILD_ERR_NOT_ALLOWED"));
        return;
    }
    // Tested after the rank rule, so a refusal is still logged when there is no socket service.
    if (!ws) return;
    if (action == "kick") (void)ws->send_guild_kick(target);
    else if (action == "transfer") (void)ws->send_guild_transfer(target);
    else if (action == "leave") (void)ws->send_guild_leave();
    else (void)ws->send_guild_disband();
}

}  // namespace game
