// Every text the screens before the game ask for has a Polish and an English
// translation in the packaged tables, and every row of the menu table has both.

#include <map>
#include <set>

#include "engine/i18n/Csv.h"
#include "engine/io/Files.h"
#include "tests/src/menu/menu_test_kit.h"

namespace menutest {
namespace {

namespace fs = std::filesystem;

// Merges the tables of the translations folder into one map from key to its Polish and English
// text, then looks up a fixed list of keys in it. The map does not remember which table a key came
// from, so a listed key may sit in any of them. Rows of menu.csv must have both texts whether
// listed or not, while gaps in other tables matter only for listed keys.
TEST(PregameTextsTest, EveryKeyHasPolishAndEnglish) {
    std::map<std::string, std::pair<std::string, std::string>> texts;
    for (const auto& entry : fs::directory_iterator(fs::path(SOURCE_ROOT) / "translations")) {
        const auto csv = engine::Files::read_text(entry.path());
        ASSERT_TRUE(csv) << entry.path();
        const auto rows = engine::Csv::parse(*csv);
        ASSERT_FALSE(rows.empty());
        // The header fixes the column order that the indexes below rely on: 1 is Polish, 2 is
        // English. A table with the columns swapped stops here instead of filling the map the
        // wrong way round.
        ASSERT_EQ(rows.front(), (engine::Csv::Row{"key", "pl", "en"})) << entry.path();
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 3u) << entry.path() << " row " << i;
            // A key met twice keeps the row read last.
            texts[rows[i][0]] = {rows[i][1], rows[i][2]};
            if (entry.path().filename() == "menu.csv") {
                EXPECT_FALSE(rows[i][1].empty() || rows[i][2].empty()) << rows[i][0];
            }
        }
    }
    // Kept by hand: a key that a screen starts to use is not looked up here until it is added.
    const char* used[] = {
        "LOGIN_TITLE", "LOGIN_SERVER_LABEL", "USERNAME_LABEL", "PASSWORD_LABEL", "LOGIN_PASSWORD_REMEMBERED",
        "LOGIN_REMEMBER_ME", "LOGIN_BUTTON", "LOGIN_CREATE_ACCOUNT", "LOGIN_FORGOT_PASSWORD", "LOGIN_SERVER_PRIMARY",
        "LOGIN_SERVER_LOCAL", "LOGIN_SERVER_STATUS_ONLINE", "LOGIN_SERVER_LOAD", "LOGIN_SERVER_STATUS_OFFLINE",
        "LOGIN_SERVER_STATUS_CHECKING", "LOGIN_READY", "LOGIN_NO_WORLDS", "LOGIN_CHECKING_SERVER", "ENTER_CREDENTIALS",
        "CONNECTING", "LOGIN_SUCCESS", "WEB_UPDATE_RELOAD", "CONNECTION_LOST", "PS_CREATE_CHARACTER",
        "PS_SESSION_EXPIRED", "PS_CONNECTION_FAILED", "BACK_BUTTON", "REGISTER_TITLE", "REGISTER_LABEL_USERNAME",
        "REGISTER_LABEL_EMAIL", "REGISTER_LABEL_PASSWORD", "REGISTER_LABEL_CONFIRM", "REGISTER_BUTTON",
        "REGISTER_ERR_FIELDS_REQUIRED", "REGISTER_ERR_PASSWORDS_DIFFER", "REGISTER_ERR_USERNAME_INVALID",
        "REGISTER_ERR_PASSWORD_SHORT", "REGISTER_ERR_PASSWORD_LONG", "REGISTER_ERR_EMAIL_INVALID",
        "REGISTER_ERR_DISABLED", "REGISTER_ERR_TAKEN", "REGISTER_STATUS_BUSY", "REGISTER_STATUS_DONE",
        "REGISTER_STATUS_CONFIRM_EMAIL", "CHARACTER_TITLE", "CHARACTER_NAME_LABEL", "CHARACTER_GENDER_LABEL",
        "GENDER_MALE", "GENDER_FEMALE", "CHARACTER_CREATE_BUTTON", "CHARACTER_ERR_NAME_ENTER",
        "CHARACTER_ERR_NAME_SHORT", "CHARACTER_ERR_NAME_LONG", "CHARACTER_ERR_NAME_CHARS",
        "CHARACTER_STATUS_CREATING", "CHARACTER_STATUS_CREATED",
    };
    for (const char* key : used) {
        SCOPED_TRACE(key);
        const auto found = texts.find(key);
        // Must be fatal, since the next lines dereference the iterator.
        ASSERT_NE(found, texts.end());
        EXPECT_FALSE(found->second.first.empty());
        EXPECT_FALSE(found->second.second.empty());
    }
}

}  // namespace
}  // namespace menutest
