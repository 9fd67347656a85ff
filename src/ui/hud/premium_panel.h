#pragma once
// The premium account shop (node Control/PremiumPanel, a dockable HUD window): the
// account's premium time and coins, premium time and outfits to buy for coins, and the
// history of the balance. It talks to the account service, never to the game socket,
// except to ask the game server to re-read the outfits the account may wear after an
// outfit was bought. The service decides every purchase; the shop shows its answer.
//   PremiumPanel
//     Column: TitleBar, Content: StatusLabel,
//             Body (Sidebar: PremiumCategory, OutfitsCategory, HistoryButton;
//                   Pages: OfferScroll/OfferList, HistoryScroll/HistoryGrid, EmptyLabel),
//             Footer: MessageLabel, CoinsLabel

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class ConfirmationDialog;
class GridContainer;
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class PanelTitleBar;

class PremiumPanel : public engine::PanelContainer, public HudWindow {
public:
    using Value = engine::Value;
    using Answer = std::function<void(bool, const Value&)>;
    enum class Page { PREMIUM, OUTFITS, HISTORY };

    static constexpr const char* NODE_NAME = "PremiumPanel";
    static constexpr engine::Color MESSAGE_OK{0.52f, 0.68f, 0.48f};
    static constexpr engine::Color MESSAGE_REFUSED{0.78f, 0.47f, 0.44f};
    static constexpr engine::Color GOLD{0.941f, 0.863f, 0.651f};
    static constexpr engine::Color MUTED{0.687f, 0.636f, 0.534f};
    static constexpr std::size_t MAX_ROWS = 200;  // offers and history entries shown, at most
    static constexpr float PICTURE_PX = 40.0f;

    // The account service's requests, and the game socket's access refresh; by default
    // AuthService and WebSocketServiceNew.
    struct Requests {
        std::function<void(Answer)> fetch_status;
        std::function<void(Answer)> fetch_history;
        std::function<void(std::int64_t offer_id, std::int64_t price, Answer)> buy_premium;
        std::function<void(const std::string& family, std::int64_t price, Answer)> buy_outfit;
        std::function<void()> refresh_outfit_access;
    };

    PremiumPanel();
    ~PremiumPanel() override;

    void set_requests(Requests requests) { _requests = std::move(requests); }

    // --- HudWindow ---
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _contract.is_open(); }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    bool toggle_visibility() override { return set_open(!_contract.is_open()); }
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }

    void show_page(Page page);
    [[nodiscard]] Page page() const { return _page; }
    // A buy button's press: asks for confirmation (ignored while a purchase is out).
    void request_buy(const Value& offer);
    // The confirmation dialog's answer.
    void confirm_purchase();
    [[nodiscard]] bool purchase_in_flight() const { return _in_flight; }

    [[nodiscard]] engine::Label* status_label() const { return _status; }
    [[nodiscard]] engine::Label* message_label() const { return _message; }
    [[nodiscard]] engine::Label* coins_label() const { return _coins; }
    [[nodiscard]] engine::Label* empty_label() const { return _empty; }
    [[nodiscard]] engine::VBoxContainer* offer_list() const { return _offers_list; }
    [[nodiscard]] engine::GridContainer* history_grid() const { return _history; }
    [[nodiscard]] engine::ConfirmationDialog* confirm_dialog() const { return _dialog; }

    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void _refresh();
    void _on_status(std::uint64_t request, bool ok, const Value& data);
    void _on_history(std::uint64_t showing, bool ok, const Value& data);
    void _on_purchase(bool ok, const Value& data);
    void _build_offer_rows(const Value& list);
    void _build_history(const Value& entries);
    void _set_message(const std::string& text, const engine::Color& color);
    [[nodiscard]] std::string _offer_title(const Value& offer) const;
    [[nodiscard]] std::string _family_outfit(const std::string& family) const;
    [[nodiscard]] std::string _outfit_name(const std::string& family) const;
    [[nodiscard]] bool _owns(const std::string& family) const;

    Requests _requests;
    Page _page = Page::PREMIUM;
    std::optional<Value> _premium_offers;  // none until a status answer arrived
    Value _outfit_offers = Value::array();
    Value _owned = Value::array();
    bool _failed = false;
    Value _pending = Value();  // null: no offer awaits confirmation
    bool _in_flight = false;
    // Only the newest status request's answer counts; a history answer only for its showing.
    std::uint64_t _status_request = 0;
    std::uint64_t _history_showing = 0;

    PanelTitleBar* _title_bar = nullptr;
    engine::Label* _status = nullptr;
    engine::Button* _category[3] = {};
    engine::ScrollContainer* _offer_scroll = nullptr;
    engine::VBoxContainer* _offers_list = nullptr;
    engine::ScrollContainer* _history_scroll = nullptr;
    engine::GridContainer* _history = nullptr;
    engine::Label* _empty = nullptr;
    engine::Label* _message = nullptr;
    engine::Label* _coins = nullptr;
    engine::ConfirmationDialog* _dialog = nullptr;
    DockableWindowContract _contract;
};

}  // namespace game
