// The shop's wording from numbers and codes: started days count whole, the refusal codes
// the service answers, the history line's first matching rule and the signed change.

#include <gtest/gtest.h>

#include "engine/i18n/TranslationServer.h"
#include "src/ui/hud/premium_text.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using game::PremiumText;

// These tests call the static wording functions directly, with no panel or service, and compare
// the finished English text. SetUp loads the packaged translations, so the expected strings depend
// on those files as well as on the code. TearDown clears the shared translation server again. Each
// table row is one input with its result, and the rows sit on the edges where the wording changes.
class PremiumTextTest : public ::testing::Test {
protected:
    void SetUp() override { testfixture::load_packaged_translations().set_locale("en"); }
    void TearDown() override { engine::TranslationServer::get().clear(); }
};

// Days are rounded up: 86,400 seconds are exactly one day, one second more makes 2, and 172,801 is
// two full days plus a second, so 3. Zero and negative times both count as no days and read as a
// free account.
TEST_F(PremiumTextTest, AnyStartedDayCountsAsAWholeOne) {
    const struct {
        std::int64_t seconds, days;
        const char* status;
    } cases[] = {
        {1, 1, "Premium: 1 day left"},         {86'400, 1, "Premium: 1 day left"},
        {86'401, 2, "Premium: 2 days left"},   {172'801, 3, "Premium: 3 days left"},
        {0, 0, "Free account"},                {-5, 0, "Free account"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(PremiumText::days_left(c.seconds), c.days);
        EXPECT_EQ(PremiumText::account_status(c.seconds), c.status);
    }
}

// Only a count of 1 takes the singular; 0 is worded like the plural. In a signed change zero
// carries no plus sign.
TEST_F(PremiumTextTest, OffersAmountsAndSignedChanges) {
    EXPECT_EQ(PremiumText::offer_name(1), "1 day of premium");
    EXPECT_EQ(PremiumText::offer_name(30), "30 days of premium");
    EXPECT_EQ(PremiumText::offer_name(0), "0 days of premium");
    EXPECT_EQ(PremiumText::price(250), "250 coins");
    EXPECT_EQ(PremiumText::coins(1000), "Coins: 1000");
    const std::pair<std::int64_t, const char*> deltas[] = {{25, "+25"}, {0, "0"}, {-25, "-25"}};
    for (const auto& [amount, text] : deltas) EXPECT_EQ(PremiumText::coins_delta(amount), text);
}

// Two codes share one text, because for the player a missing offer and a changed one mean the same
// thing. Unknown and empty codes fall back to the general failure text.
TEST_F(PremiumTextTest, EachRefusalCodeHasItsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"insufficient_coins", "PREMIUM_ERR_INSUFFICIENT_COINS"},
        {"already_owned", "PREMIUM_ERR_ALREADY_OWNED"},
        {"offer_changed", "PREMIUM_ERR_OFFER_CHANGED"},
        {"offer_not_found", "PREMIUM_ERR_OFFER_CHANGED"},
        {"store_failed", "PREMIUM_ERR_BUY_FAILED"},
        {"", "PREMIUM_ERR_BUY_FAILED"},
    };
    for (const auto& [code, key] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(PremiumText::purchase_refusal(code), engine::tr(key));
        // A lookup without a translation would give the key itself on both sides and pass the
        // comparison above, so this line checks that a real text exists.
        EXPECT_NE(PremiumText::purchase_refusal(code), key) << "every key has a text";
    }
}

// An outfit name comes first, then a day count other than zero, then the coins. That is why -250
// coins with 30 days reads as bought days. The sign chooses between added and removed, and the
// days are shown without it: -3 reads "Removed: 3 days". A grant with no days and no coins counts
// as coins added.
TEST_F(PremiumTextTest, HistoryLineTakesTheFirstRuleThatApplies) {
    const struct {
        const char* kind;
        std::int64_t coins, days;
        const char* outfit;
        const char* line;
    } cases[] = {
        {"purchase", -400, 0, "Noble", "Bought: Noble"},
        {"purchase", -250, 30, "", "Bought: 30 days of premium"},
        {"grant", 0, 1, "", "Added: 1 day of premium"},
        {"grant", 0, -3, "", "Removed: 3 days of premium"},
        {"grant", 100, 0, "", "Coins added"},
        {"grant", 0, 0, "", "Coins added"},
        {"grant", -100, 0, "", "Coins removed"},
        // Text from outside goes in as a value: a pattern in it stays as written.
        {"purchase", -1, 0, "%d {name}", "Bought: %d {name}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(PremiumText::history_operation(c.kind, c.coins, c.days, c.outfit), c.line);
    }
}

}  // namespace
