#pragma once
// An invite popup as the game scene's root uses it (scene scenes/ui/InviteNotification):
// filled for a party, guild or friend invite, it reports which button was pressed
// and then frees itself.

#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace game {

class InviteNotificationLinks {
public:
    static constexpr std::string_view SCENE = "scenes/ui/InviteNotification";

    virtual void setup(const std::string& sender, const std::string& party) = 0;
    virtual void setup_guild(const std::string& sender, const std::string& guild_name) = 0;
    virtual void setup_friend(const std::string& sender) = 0;

    engine::Signal<> accepted;
    engine::Signal<> declined;

protected:
    ~InviteNotificationLinks() = default;
};

}  // namespace game
