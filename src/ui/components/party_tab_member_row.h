#pragma once
// One member of the community window's party tab: name, a level line with the profession,
// health and mana bars, and for the leader the promote ("L") and kick ("X") buttons. A
// member away stays listed, dimmed, with the offline wording in place of the level line and
// the bars at their last values. It shows and announces presses; its window decides what
// to send. Names are shown literally.
//   PartyTabMemberRow (row): InfoBox (NameLabel, DetailsLabel), StatsBox (HPBar, ManaBar),
//     ActionsBox: PromoteButton, KickButton

#include <cstdint>
#include <string>

#include "engine/core/Signal.h"
#include "engine/ui/HBoxContainer.h"

namespace engine {
class Button;
class Label;
class ProgressBar;
}  // namespace engine

namespace game {

class PartyTabMemberRow : public engine::HBoxContainer {
public:
    static constexpr float OFFLINE_ALPHA = 0.45f;
    static constexpr float ACTIONS_WIDTH = 64.0f;

    PartyTabMemberRow();

    // A true `is_leader` shows promote and kick: the caller says whether the player may act on this member.
    void setup(const std::string& name, std::int64_t level, const std::string& profession, bool is_leader);
    void set_online(bool online);
    void update_stats(double hp, double max_hp, double mana, double max_mana);

    [[nodiscard]] const std::string& player_name() const { return _player_name; }
    [[nodiscard]] engine::ProgressBar* hp_bar() const { return _hp; }
    [[nodiscard]] engine::ProgressBar* mana_bar() const { return _mana; }

    engine::Signal<const std::string&> promote_pressed;
    engine::Signal<const std::string&> kick_pressed;

private:
    std::string _player_name;
    std::string _level_line;
    engine::Label* _name = nullptr;
    engine::Label* _details = nullptr;
    engine::ProgressBar* _hp = nullptr;
    engine::ProgressBar* _mana = nullptr;
    engine::Button* _promote = nullptr;
    engine::Button* _kick = nullptr;
};

}  // namespace game
