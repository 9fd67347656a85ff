#pragma once
// The bank page of the NPC window (page Bank): the carried and vault balances in one column,
// the three operations (deposit, withdraw, transfer to a player found by name) behind a
// picker in the other. The server does every operation and answers with both balances; the
// page sends the amounts, each read as a whole number and kept within 1 and the gold the
// operation can draw on, and a transfer only after the player confirmed recipient and sum.
//
//   Bank: BankWorkspace: Accounts (Carried, rule, Vault) |
//         Operations (OperationPicker, DepositForm, WithdrawForm, TransferForm)

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "src/ui/components/player_search_field.h"

namespace game {

class NPCDialog;

class NpcBankLayout {
public:
    enum Operation { DEPOSIT = 0, WITHDRAW, TRANSFER, OPERATION_COUNT };
    static constexpr int BALANCE_FONT_SIZE = 20;
    static constexpr int BALANCE_MIN_FONT_SIZE = 12;
    static constexpr const char* KNOWN_REFUSALS[] = {"NO_GOLD", "NO_BANK_GOLD", "NOT_FOUND", "SELF",
                                                     "UNAVAILABLE", "TOO_FAR", "NOT_BANKING", "INVALID"};

    // A typed amount as sent: digits only (spaces allowed around), at least 1 and at most
    // `most`; none when the text is no whole number or `most` is below 1.
    [[nodiscard]] static std::optional<std::int64_t> parse_amount(const std::string& text, std::int64_t most);
    // "NPC_BANK_ERR_" and the known reason in upper case, else `NPC_BANK_ERR_INVALID`.
    [[nodiscard]] static std::string refusal_key(const std::string& reason);

    explicit NpcBankLayout(NPCDialog& dialog) : _dialog(dialog) {}

    void build();
    void select_operation(int index, bool focus = true);
    void fit_balances();

    // --- what the window calls ---
    void reset_for_opening();
    void request();
    void _set_balance_label(std::int64_t gold);
    void _on_deposit_pressed();
    void _on_withdraw_pressed();
    void _on_transfer_pressed();
    void _on_transfer_confirmed();
    void _on_npc_bank_result(const engine::Value& data);
    void _reset_transfer_picker();
    void _clear_transfer_target();
    void _on_transfer_result_picked(const std::string& picked_name, std::int64_t id, std::int64_t level);
    void _on_transfer_search_text_changed(const std::string& text);
    void hide_confirm();
    [[nodiscard]] bool confirm_open() const;

    std::int64_t bank_gold = 0;
    std::string transfer_target_name;
    int selected_operation = DEPOSIT;
    std::vector<engine::ObjectRef<engine::Button>> operation_buttons;
    std::vector<engine::ObjectRef<engine::Control>> operation_panels;
    engine::ObjectRef<engine::Label> carried_amount, vault_amount, transfer_to_line;
    engine::ObjectRef<engine::LineEdit> deposit_field, withdraw_field, transfer_field, search_field;
    engine::ObjectRef<engine::ItemList> search_results;
    engine::ObjectRef<engine::Button> deposit_button, withdraw_button, transfer_button;
    engine::ObjectRef<PlayerSearchField> search;
    engine::ObjectRef<engine::Control> confirm_dialog;
    engine::ObjectRef<engine::Label> confirm_text;
    engine::ObjectRef<engine::Button> confirm_yes;

private:
    void _build_confirm();
    void _send_cash(bool deposit);
    void _log(const std::string& text, const std::string& level = "warning");
    [[nodiscard]] std::int64_t _carried() const;
    [[nodiscard]] engine::Control* _cash_form(engine::Control* parent, const char* name, const char* title_key,
                                              const std::string& direction, engine::LineEdit* field, engine::Button* action);
    [[nodiscard]] engine::LineEdit* _amount_field(engine::Control* parent);

    NPCDialog& _dialog;
    bool _built = false;
    std::int64_t _shown_carried = 0;
    std::string _pending_name;
    std::int64_t _pending_amount = 0;
};

}  // namespace game
