// The banker and the carrier as a player reaches them in the local world: at the banker 120
// gold deposited, Lyra found by name and sent 40 after the confirmation; at the carrier a
// journey to Olimp for 50 and, from Olimp's carrier, back to the square for 15.

#include <gtest/gtest.h>

#include "src/core/global.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/overlays/npc_bank_layout.h"
#include "src/ui/overlays/npc_dialog.h"
#include "tests/src/dev/scenario_run_kit.h"

namespace {

class NpcBankTravelRun : public testdev::ScenarioRunKit {
protected:
    NpcBankTravelRun() : ScenarioRunKit("npc_bank_travel_run") {}
};

TEST_F(NpcBankTravelRun, TheBankerTakesADepositAndSendsGoldToLyra) {
    game::GameRoot* root = play_until_done("npc_bank_run");
    ASSERT_NE(root, nullptr);
    auto* dialog = dynamic_cast<game::NPCDialog*>(root->npc_dialog_manager()->npc_dialog());
    ASSERT_NE(dialog, nullptr);
    game::NpcBankLayout* bank = dialog->bank_layout();
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(dialog->is_dialog_shown());
    EXPECT_EQ(dialog->shown_page(), game::NPCDialog::BANK);
    EXPECT_EQ(bank->bank_gold, 120);
    ASSERT_NE(game::Global::get(), nullptr);
    EXPECT_EQ(game::Global::get()->player_gold, 500 - 120 - 40);
    EXPECT_EQ(bank->transfer_target_name, "") << "a sent transfer resets the picker";
}

TEST_F(NpcBankTravelRun, TheCarrierTakesThePlayerToOlimpAndBack) {
    game::GameRoot* root = play_until_done("npc_travel_run");
    ASSERT_NE(root, nullptr);
    auto* dialog = dynamic_cast<game::NPCDialog*>(root->npc_dialog_manager()->npc_dialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->is_dialog_shown()) << "the journey closed the window";
    EXPECT_EQ(root->current_map_name(), "radezedore");
    ASSERT_NE(game::Global::get(), nullptr);
    EXPECT_EQ(game::Global::get()->player_gold, 500 - 50 - 15) << "both fares paid";
}

}  // namespace
