// The premium shop against a stand-in for the account service that holds each request
// until the test answers it, so answers can come late, out of order or never.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/hud/premium_panel.h"
#include "src/ui/hud/premium_text.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::PremiumPanel;
using game::PremiumText;

// Instead of answering, the held service stores each callback, and a test later calls the one it
// picks, with success or failure and a payload. The panel is opened in SetUp, which sends the
// first status request, and that one is answered with 1000 coins. From there the tests press buy
// and confirm, change pages or reopen the panel, then check the labels and how many requests went
// out. Those counts show when the panel refuses to send and when it asks for the status again.
struct HeldService {
    std::vector<PremiumPanel::Answer> status, history, purchases;
    std::vector<Value> bought;  // what each purchase asked for
    int access_refreshes = 0;

    PremiumPanel::Requests requests() {
        PremiumPanel::Requests r;
        r.fetch_status = [this](PremiumPanel::Answer a) { status.push_back(std::move(a)); };
        r.fetch_history = [this](PremiumPanel::Answer a) { history.push_back(std::move(a)); };
        // Both kinds of purchase go into the same two lists, so bought[i] is the request that
        // purchases[i] answers.
        r.buy_premium = [this](std::int64_t id, std::int64_t price, PremiumPanel::Answer a) {
            bought.push_back({{"offer_id", id}, {"price_coins", price}});
            purchases.push_back(std::move(a));
        };
        r.buy_outfit = [this](const std::string& family, std::int64_t price, PremiumPanel::Answer a) {
            bought.push_back({{"outfit", family}, {"price_coins", price}});
            purchases.push_back(std::move(a));
        };
        // This request has no answer to hold; the counter records only that it was made.
        r.refresh_outfit_access = [this] { ++access_refreshes; };
        return r;
    }
};

// The offer's id is sent on as offer_id, so the recorded request does not have the same keys as
// this offer. The outfit offer does match its request key for key.
const Value PREMIUM_OFFER = {{"id", 1}, {"premium_days", 30}, {"price_coins", 250}};
const Value OUTFIT_OFFER = {{"outfit", "noble"}, {"price_coins", 400}};

// An account without premium and without owned outfits, offered one item of each kind; only the
// balance varies between tests.
Value status_with(std::int64_t coins) {
    return {{"premium_seconds_left", 0}, {"coins", coins}, {"premium_offers", Value::array({PREMIUM_OFFER})},
            {"outfit_offers", Value::array({OUTFIT_OFFER})}, {"owned_outfits", Value::array()}};
}

class PremiumPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        testfixture::load_packaged_translations().set_locale("en");
        panel = tree.get_root()->add_new<PremiumPanel>();
        panel->set_requests(service.requests());
        panel->set_open(true, true);
        // Opening must send exactly one status request. The assertion stops the test before back()
        // could be called on an empty list.
        ASSERT_EQ(service.status.size(), 1u);
        service.status.back()(true, status_with(1000));
    }
    void TearDown() override { engine::TranslationServer::get().clear(); }

    std::string coins() const { return panel->coins_label()->get_text(); }
    std::string message() const { return panel->message_label()->get_text(); }

    engine::SceneTree tree;
    HeldService service;
    PremiumPanel* panel = nullptr;
};

// The double press is tried in two ways: a second confirm on the same dialog, and a new request
// and confirm while the first purchase is still unanswered. Neither may reach the service, so one
// entry in bought is the proof that the player pays once.
TEST_F(PremiumPanelTest, ADoublePressBuysOnceAndTheAnswerSetsTheBalance) {
    EXPECT_EQ(coins(), PremiumText::coins(1000));
    panel->request_buy(PREMIUM_OFFER);
    panel->confirm_purchase();
    panel->confirm_purchase();
    panel->request_buy(PREMIUM_OFFER);
    panel->confirm_purchase();
    ASSERT_EQ(service.bought.size(), 1u);
    EXPECT_EQ(service.bought[0], Value({{"offer_id", 1}, {"price_coins", 250}})) << "the price the player was shown";
    // The answer brings the new balance, 1000 - 250 = 750, and 30 days of seconds, and both labels
    // must follow from it alone.
    service.purchases[0](true, {{"premium_seconds_left", 30 * 86400}, {"coins", 750}});
    EXPECT_FALSE(panel->purchase_in_flight());
    EXPECT_EQ(coins(), PremiumText::coins(750));
    EXPECT_EQ(panel->status_label()->get_text(), PremiumText::account_status(30 * 86400));
    EXPECT_EQ(message(), "Bought: 30 days of premium");
    EXPECT_EQ(service.status.size(), 1u) << "the answer carries the balance: no refetch";
}

// A refusal with a code is a definite no, so the purchase ends at once, without waiting for the
// new status. The status is still fetched again, since a changed offer or a low balance means that
// what the panel shows is out of date.
TEST_F(PremiumPanelTest, ARefusalIsShownAndTheStatusFetchedAgain) {
    for (const char* code : {"offer_changed", "insufficient_coins", "already_owned"}) {
        SCOPED_TRACE(code);
        const std::size_t asked = service.status.size();
        panel->request_buy(PREMIUM_OFFER);
        panel->confirm_purchase();
        service.purchases.back()(false, {{"error", code}});
        EXPECT_EQ(message(), PremiumText::purchase_refusal(code));
        EXPECT_EQ(service.status.size(), asked + 1);
        EXPECT_FALSE(panel->purchase_in_flight());
    }
}

TEST_F(PremiumPanelTest, AnUnansweredPurchaseMayHaveChargedSoBuyingWaitsForTheStatus) {
    panel->request_buy(PREMIUM_OFFER);
    panel->confirm_purchase();
    // A failure without an error code differs from a refusal: the service may have taken the coins
    // before the answer was lost.
    service.purchases.back()(false, Value::object());  // timed out on the way
    EXPECT_EQ(message(), engine::tr("PREMIUM_OUTCOME_UNKNOWN"));
    ASSERT_EQ(service.status.size(), 2u);
    panel->request_buy(PREMIUM_OFFER);
    panel->confirm_purchase();
    EXPECT_EQ(service.bought.size(), 1u) << "blocked until the status tells what happened";
    // The status answer shows 750 coins, which settles the open question. Only then does the panel
    // accept another purchase, and the count goes from 1 to 2.
    service.status.back()(true, status_with(750));
    EXPECT_FALSE(panel->purchase_in_flight());
    EXPECT_EQ(coins(), PremiumText::coins(750));
    panel->request_buy(PREMIUM_OFFER);
    panel->confirm_purchase();
    EXPECT_EQ(service.bought.size(), 2u);
}

// Request 0 was answered in SetUp, and each reopening adds one more, so 1 and 2 are open. The
// newer answers first with 500; the older one arrives later with 900 and must not overwrite it.
TEST_F(PremiumPanelTest, OnlyTheNewestStatusRequestsAnswerIsApplied) {
    panel->set_open(false, true);
    panel->set_open(true, true);
    panel->set_open(false, true);
    panel->set_open(true, true);
    ASSERT_EQ(service.status.size(), 3u);
    service.status[2](true, status_with(500));
    service.status[1](true, status_with(900));
    EXPECT_EQ(coins(), PremiumText::coins(500));
}

// The answer arrives while the outfits page is showing. It must neither fill the hidden grid nor
// bring the history page back.
TEST_F(PremiumPanelTest, AHistoryAnswerAfterThePageWasLeftIsDropped) {
    const Value entries = {{"entries", Value::array({{{"created_at", 0}, {"kind", "grant"}, {"coins_delta", 100},
                                                      {"premium_days", 0}, {"coins_after", 100}}})}};
    panel->show_page(PremiumPanel::Page::HISTORY);
    panel->show_page(PremiumPanel::Page::OUTFITS);
    ASSERT_EQ(service.history.size(), 1u);
    service.history[0](true, entries);
    EXPECT_EQ(panel->history_grid()->get_child_count(), 0);
    EXPECT_FALSE(panel->history_grid()->get_parent_control()->is_visible());
    EXPECT_EQ(panel->page(), PremiumPanel::Page::OUTFITS);

    // Returning to the page sends a second request, and its answer is the one that is applied.
    panel->show_page(PremiumPanel::Page::HISTORY);
    service.history[1](true, entries);
    // Eight children are two rows of four cells. The entry's cells are numbers 4 to 7, so child 6
    // is its third column, the signed change.
    EXPECT_EQ(panel->history_grid()->get_child_count(), 8) << "the header and one row";
    const auto* delta = dynamic_cast<engine::Label*>(panel->history_grid()->get_child(6));
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->get_text(), "+100");
}

// The purchase answer has no list of owned outfits, so the panel has to mark the bought one as
// owned itself. The last row of the offer list must then hold an Owned node in place of its Buy
// button.
TEST_F(PremiumPanelTest, ABoughtOutfitReadsOwnedAndTheWorldIsAskedToReReadAccess) {
    panel->show_page(PremiumPanel::Page::OUTFITS);
    panel->request_buy(OUTFIT_OFFER);
    panel->confirm_purchase();
    ASSERT_EQ(service.bought.size(), 1u);
    EXPECT_EQ(service.bought[0], OUTFIT_OFFER);
    service.purchases[0](true, {{"premium_seconds_left", 0}, {"coins", 600}});
    EXPECT_EQ(service.access_refreshes, 1);
    const engine::Node* row = panel->offer_list()->get_child(panel->offer_list()->get_child_count() - 1);
    EXPECT_NE(row->get_node("Owned"), nullptr);
    EXPECT_EQ(row->get_node("Buy"), nullptr);
}

// SetUp had already loaded 1000 coins and two offers. A failed status must replace them with the
// unavailable texts, so that no stale balance stays on screen.
TEST_F(PremiumPanelTest, AFailedStatusLeavesTheShopUnavailable) {
    panel->set_open(true, true);
    service.status.back()(false, Value::object());
    EXPECT_EQ(coins(), engine::tr("PREMIUM_COINS_UNAVAILABLE"));
    EXPECT_EQ(panel->empty_label()->get_text(), engine::tr("PREMIUM_SHOP_UNAVAILABLE"));
    EXPECT_TRUE(panel->empty_label()->is_visible());
}

}  // namespace
