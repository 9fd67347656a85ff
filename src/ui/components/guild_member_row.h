#pragma once
// One member of the guild's members view: name, level and rank, presence, the experience
// the member has given, and the rank actions the player may use on that member (none on
// the player's own row). It shows and announces presses; the window decides what to send.
// Names are shown literally.
//   GuildMemberRow (row): InfoBox (NameLabel, DetailsLabel), StatusLabel, ContributionLabel,
//     ActionsBox: PromoteButton, DemoteButton, TransferButton, KickButton, StashPermissionButton

#include <cstdint>
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/HBoxContainer.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace game {

class GuildState;

class GuildMemberRow : public engine::HBoxContainer {
public:
    static constexpr float ACTIONS_WIDTH = 136.0f;

    GuildMemberRow();

    // `guild` answers which actions the player's rank allows on this member.
    void setup(const engine::Value& member, bool is_self, const GuildState& guild);

    [[nodiscard]] std::int64_t player_id() const { return _player_id; }
    [[nodiscard]] std::int64_t rank() const { return _rank; }
    // The stash toggle's state: the member may take from the guild stash now.
    [[nodiscard]] bool stash_allowed() const { return _allowed; }

    engine::Signal<std::int64_t> promote_pressed;
    engine::Signal<std::int64_t> demote_pressed;
    engine::Signal<std::int64_t> kick_pressed;
    engine::Signal<std::int64_t> transfer_pressed;
    engine::Signal<std::int64_t, bool> stash_permission_pressed;

private:
    std::int64_t _player_id = 0;
    std::int64_t _rank = 0;
    bool _allowed = false;
    engine::Label* _name = nullptr;
    engine::Label* _details = nullptr;
    engine::Label* _status = nullptr;
    engine::Label* _contribution = nullptr;
    engine::Button* _promote = nullptr;
    engine::Button* _demote = nullptr;
    engine::Button* _transfer = nullptr;
    engine::Button* _kick = nullptr;
    engine::Button* _stash = nullptr;
};

}  // namespace game
