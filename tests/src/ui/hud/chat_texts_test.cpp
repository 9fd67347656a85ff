// Every text the chat and the notices show has a Polish and an English translation,
// and the templates keep the placeholders their callers fill.

#include <gtest/gtest.h>

#include <string>

#include "engine/i18n/TranslationServer.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

// Looks up a fixed list of translation keys in Polish and in English and fails for those without a
// text of their own. Two templates are checked further for the placeholders that must survive
// translation. A key used by the chat is covered only once it is listed here.
constexpr const char* KEYS[] = {
    "CHAT_COPY", "CHAT_REPORT", "CHAT_MESSAGE_REPORTED", "CHAT_PM_TO_PREFIX", "CHAT_PM_FROM_PREFIX",
    "CHAT_PM_USAGE", "CHAT_PM_PLAYER_ARG", "CHAT_PM_MESSAGE_ARG", "CHAT_TAB_GUILD", "CHAT_TAB_PARTY",
    "CHAT_INPUT_PLACEHOLDER", "CHAT_SEND", "CHAT_EMOJI_TOOLTIP", "CHAT_ERR_RATE_LIMITED", "CHAT_ERR_MUTED",
    "CHAT_ERR_REPLACED", "CHAT_ERR_GENERIC", "CHAT_ERR_MISSING_AUTH", "CHAT_ERR_CONNECT_FAILED",
    "CHAT_ERR_MAX_ATTEMPTS", "MUTE_REMAINING_HOURS", "MUTE_REMAINING_MINUTES", "MUTE_REMAINING_SECONDS",
    "GUILD_INVITE_SENT", "FRIEND_REQUEST_SENT", "FRIEND_LOG_ONLINE", "FRIEND_LOG_OFFLINE", "QUEST_STAGE_PROGRESS",
    "QUEST_DESCRIPTION_HEADER", "QUEST_DESCRIPTION_UNAVAILABLE", "QUEST_CURRENT_OBJECTIVE_HEADER",
    "QUEST_OBJECTIVE_PROGRESS", "QUEST_COMPLETED_STATUS", "QUEST_COMPLETED_SUMMARY", "QUEST_LINK_HELP_CONTEXT",
    "ITEM_LINK_OPEN_HINT", "LOG_EXP_GAINED", "QUESTLOG_STARTED", "QUESTLOG_PROGRESS", "QUESTLOG_COMPLETED",
    "QUESTLOG_ABANDONED",
};

TEST(ChatTextsTest, EveryKeyInPolishAndEnglish) {
    // A reference to a shared object, so the loaded texts and the locale outlive this test unless
    // they are cleared at the end.
    auto& translations = testfixture::load_packaged_translations();
    for (const char* locale : {"pl", "en"}) {
        translations.set_locale(locale);
        for (const char* key : KEYS) {
            const std::string text = translations.tr(key);
            EXPECT_FALSE(text.empty()) << locale << " " << key;
            // A lookup that merely hands back the key counts as a missing translation. text is a
            // std::string, so contents are compared, not pointers.
            EXPECT_NE(text, key) << locale << " " << key;
        }
        const std::string usage = translations.tr("CHAT_PM_USAGE");
        // Word order may differ between the languages, so only the presence of the placeholders is
        // checked, not their position.
        for (const char* placeholder : {"{command}", "{player}", "{message}"})
            EXPECT_NE(usage.find(placeholder), std::string::npos) << locale;
        const std::string exp = translations.tr("LOG_EXP_GAINED");
        EXPECT_NE(exp.find("{0}"), std::string::npos) << locale;
        EXPECT_NE(exp.find("{1}"), std::string::npos) << locale;
    }
    // Leaves no loaded texts behind for tests that run later in the same process.
    translations.clear();
}

}  // namespace
