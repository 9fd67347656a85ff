#pragma once
// One line of the friends list: a request received (accept, reject), a request sent
// (cancel) or a friend (presence, remove, message). It shows and announces presses;
// its window decides what to send. Names are shown literally.
//   FriendRow (row): NameLabel, LevelLabel, StatusLabel,
//     ActionsContainer: AcceptButton, RejectButton, CancelButton, RemoveButton, MessageButton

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

class FriendRow : public engine::HBoxContainer {
public:
    FriendRow();

    // `type` is "invite", "sent" or "friend"; any other shows no buttons.
    void setup(const engine::Value& entry, const std::string& type);

    [[nodiscard]] std::int64_t account_id() const { return _account_id; }
    [[nodiscard]] const std::string& player_name() const { return _player_name; }

    engine::Signal<std::int64_t> accept_pressed;
    engine::Signal<std::int64_t> reject_pressed;
    engine::Signal<std::int64_t> cancel_pressed;
    engine::Signal<std::int64_t> remove_pressed;
    engine::Signal<const std::string&> message_pressed;

private:
    std::int64_t _account_id = 0;
    std::string _player_name;
    engine::Label* _name = nullptr;
    engine::Label* _level = nullptr;
    engine::Label* _status = nullptr;
    engine::Button* _accept = nullptr;
    engine::Button* _reject = nullptr;
    engine::Button* _cancel = nullptr;
    engine::Button* _remove = nullptr;
    engine::Button* _message = nullptr;
};

}  // namespace game
