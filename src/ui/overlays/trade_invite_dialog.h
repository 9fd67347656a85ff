#pragma once
// The invitation to a trade: a modal card over a half-dark screen naming who
// asks, with Accept and Decline. Only the latest sender is answered; Accept
// waits ACCEPT_LOCK_MS after the sender changed (a replaced invitation is never
// accepted by a click meant for the one before), an unanswered invitation is
// declined after EXPIRE_MS, and a sender just declined is not shown again for
// REPEAT_BLOCK_MS. `trade_opened` closes it unanswered.
//
//   TradeInviteDialog (full screen)
//     Backdrop (black, half opacity, takes the pointer)
//     Panel / Rows: TitleBar, Prompt, Buttons (Accept, Decline)

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/overlays/overlay_title_drag.h"

namespace game {

class TradeInviteDialog : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "TradeInviteDialog";
    static constexpr float PANEL_WIDTH = 320.0f;
    static constexpr std::uint64_t ACCEPT_LOCK_MS = 500;
    static constexpr std::uint64_t EXPIRE_MS = 30'000;
    static constexpr std::uint64_t REPEAT_BLOCK_MS = 10'000;
    // Senders remembered as just declined; the oldest is forgotten first.
    static constexpr std::size_t MAX_DECLINED = 32;

    TradeInviteDialog();

    void apply_invite(const engine::Value& data);
    void apply_opened();
    void accept();
    void decline();
    // Hidden, drag ended, no sender; nothing sent.
    void close();

    [[nodiscard]] std::int64_t sender() const { return _sender; }
    [[nodiscard]] engine::Label* prompt() const { return _prompt.get(); }
    [[nodiscard]] engine::Button* accept_button() const { return _accept.get(); }
    [[nodiscard]] engine::PanelContainer* panel() const { return _panel.get(); }

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void _answer(bool yes);
    void _refresh_lock();

    std::int64_t _sender = 0;
    std::uint64_t _since_ms = 0;  // when the current sender's invitation came
    std::map<std::int64_t, std::uint64_t> _declined;  // sender -> when declined
    int _centre_frames = 0;
    std::uint64_t _now_ms = 0;  // frame time summed since creation
    bool _connected = false;
    OverlayTitleDrag _drag;
    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Label> _prompt;
    engine::ObjectRef<engine::Button> _accept;
    engine::ObjectRef<engine::Button> _decline;
};

}  // namespace game
