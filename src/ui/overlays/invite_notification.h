#pragma once
// An invite from another player: a small panel with a title, the message naming the
// sender (and the party or guild), and the buttons Accept and Decline. Either button
// reports itself and frees the popup. Names are shown as they are, never as markup.

#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/invite_notification_links.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace game {

class InviteNotification : public engine::PanelContainer, public InviteNotificationLinks {
public:
    InviteNotification();

    void setup(const std::string& sender, const std::string& party) override;
    void setup_guild(const std::string& sender, const std::string& guild_name) override;
    void setup_friend(const std::string& sender) override;

    [[nodiscard]] std::string title_text() const;
    [[nodiscard]] std::string message_text() const;
    [[nodiscard]] engine::Button* accept_button() const;
    [[nodiscard]] engine::Button* decline_button() const;

    // "{0}" and "{1}" of a template replaced once each, the values never read again.
    [[nodiscard]] static std::string fill(const std::string& text, const std::string& first,
                                          const std::string& second = {});

private:
    void _show(const char* title_key, const char* message_key, const std::string& first, const std::string& second);
    void _answer(bool accept);

    engine::ObjectRef<engine::Label> _title;
    engine::ObjectRef<engine::Label> _message;
    engine::ObjectRef<engine::Button> _accept;
    engine::ObjectRef<engine::Button> _decline;
    bool _answered = false;
};

}  // namespace game
