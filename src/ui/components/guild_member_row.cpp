/*
 * Builds the row's labels and buttons once in the constructor, then refills them from a member
 * record each time setup runs. The button lambdas read the stored player id and stash permission
 * at the moment of the press, so a later setup points them at another member without reconnecting
 * anything. setup stores those values first, then writes the texts and asks the guild state which
 * actions to show. It has to run before a press can carry a member's id.
 */
#include "src/ui/components/guild_member_row.h"

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/guild_state.h"
#include "src/ui/components/presence_text.h"
#include "src/ui/components/member_actions.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

namespace val = engine::val;
using engine::TextFormat;
using engine::Value;

GuildMemberRow::GuildMemberRow() : engine::HBoxContainer("GuildMemberRow") {
    add_theme_constant_override("separation", 6);
    auto* info = add_new<engine::VBoxContainer>("InfoBox");
    info->set_h_size_flags(SIZE_EXPAND_FILL);
    info->add_theme_constant_override("separation", 0);
    _name = info->add_new<engine::Label>("NameLabel");
    _name->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    _name->set_clip_text(true);
    _details = info->add_new<engine::Label>("DetailsLabel");
    _details->add_theme_font_size_override("font_size", 11);
    _status = add_new<engine::Label>("StatusLabel");
    _status->set_custom_minimum_size({110.0f, 0.0f});
    _contribution = add_new<engine::Label>("ContributionLabel");
    _contribution->set_custom_minimum_size({70.0f, 0.0f});
    _contribution->set_tooltip_text(engine::tr("GUILD_MEMBER_CONTRIBUTED_TOOLTIP"));
    _contribution->set_mouse_filter(MouseFilter::PASS);
    auto* actions = add_new<MemberActions>(ACTIONS_WIDTH);
    const auto button = [actions](const char* node, const char* face, const char* tooltip) {
        return actions->add_action(node, face, tooltip);
    };
    _promote = button("PromoteButton", "+", "GUILD_ACTION_PROMOTE");
    _demote = button("DemoteButton", "-", "GUILD_ACTION_DEMOTE");
    _transfer = button("TransferButton", "F", "GUILD_ACTION_TRANSFER");
    _kick = button("KickButton", "X", "GUILD_ACTION_KICK");
    // The face stays empty here because setup picks the lock glyph from the member's permission.
    _stash = button("StashPermissionButton", "", "GUILD_STASH_PERMISSION_TOOLTIP");
    // The lock faces are glyphs of the icon font's solid set.
    if (const auto fonts = SystemNotice::fonts(); fonts && fonts->solid) _stash->add_theme_font_override("font", fonts->solid);
    _promote->pressed.connect(this, [this] { promote_pressed.emit(_player_id); });
    _demote->pressed.connect(this, [this] { demote_pressed.emit(_player_id); });
    _transfer->pressed.connect(this, [this] { transfer_pressed.emit(_player_id); });
    _kick->pressed.connect(this, [this] { kick_pressed.emit(_player_id); });
    // The signal carries the wanted state, not the present one: while _allowed is true a press
    // sends false. The row leaves _allowed and the glyph alone until the next setup.
    _stash->pressed.connect(this, [this] { stash_permission_pressed.emit(_player_id, !_allowed); });
}

void GuildMemberRow::setup(const Value& member, bool is_self, const GuildState& guild) {
    _player_id = val::get_int(member, "player_id");
    // A record without a rank is treated as a plain member, and the same value then drives the
    // rank text and the permission checks below.
    _rank = val::get_int(member, "rank", GuildState::RANK_MEMBER);
    _name->set_text(val::get_string(member, "name"));
    _details->set_text(TextFormat::format(engine::tr("GUILD_MEMBER_DETAILS"),
                                          Value::array({val::get_int(member, "level", 1),
                                                        engine::tr(GuildState::rank_key(_rank))})));
    _contribution->set_text(TextFormat::format(engine::tr("GUILD_MEMBER_CONTRIBUTED"),
                                               Value::array({val::get_int(member, "contributed_experience")})));
    const bool online = val::get_bool(member, "online");
    _status->set_text(PresenceText::status(online, val::get_int(member, "channel_id", 1), val::get_int(member, "last_seen")));
    _status->add_theme_color_override("font_color", PresenceText::color(online));
    // On the player's own row the is_self test settles it before the guild is asked, so all the
    // actions stay hidden there.
    _promote->set_visible(!is_self && guild.can_promote(_rank));
    _demote->set_visible(!is_self && guild.can_demote(_rank));
    _transfer->set_visible(!is_self && guild.can_transfer(_rank));
    _kick->set_visible(!is_self && guild.can_kick(_rank));
    // A founder counts as allowed even when the record lacks the flag. The toggle is hidden on a
    // founder's row, so for that rank this shows only through stash_allowed().
    _allowed = val::get_bool(member, "can_withdraw_stash") || _rank == GuildState::RANK_FOUNDER;
    // Only a founder sees the toggle, and only on lower ranks; the comparison relies on
    // RANK_FOUNDER being numerically above them.
    _stash->set_visible(!is_self && guild.has_guild() && guild.my_rank == GuildState::RANK_FOUNDER &&
                        _rank < GuildState::RANK_FOUNDER);
    const auto fonts = SystemNotice::fonts();
    // The glyph shows the present state, an open lock for a member who may withdraw. Without the
    // fonts the button has no text.
    _stash->set_text(fonts ? fonts->glyph(_allowed ? "lock-open" : "lock") : "");
}

}  // namespace game
