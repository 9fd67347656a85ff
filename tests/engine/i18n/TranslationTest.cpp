#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/core/Messages.h"
#include "engine/i18n/Csv.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Files.h"

using namespace engine;

namespace {
struct TranslationTest : ::testing::Test {
    void SetUp() override { server.clear(); }
    void TearDown() override { server.clear(); }
    TranslationServer& server = TranslationServer::get();
};

constexpr const char* CATALOG =
    "key,pl,en\r\n"
    "LOGIN,Zaloguj,Log in\r\n"
    "GREETING,\"Witaj, {name}!\",\"Hello, {name}!\"\r\n"
    "QUOTED,\"Powiedział \"\"tak\"\"\",\"He said \"\"yes\"\"\"\r\n"
    "MULTILINE,\"Linia 1\nLinia 2\",\"Line 1\nLine 2\"\r\n"
    "ONLY_PL,Tylko po polsku,\r\n"
    "\r\n"
    "SHORT_ROW,Krótki\r\n";
}  // namespace

TEST(Csv, QuotedFieldsCommasBreaksAndDoubledQuotes) {
    auto rows = Csv::parse("\xEF\xBB\xBF" "a,\"b,c\",\"d\"\"e\"\n\n\"x\ny\",,\r\nlast");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Csv::Row{"a", "b,c", "d\"e"}));
    EXPECT_EQ(rows[1], (Csv::Row{"x\ny", "", ""}));
    EXPECT_EQ(rows[2], (Csv::Row{"last"}));
    // An unterminated quote takes the rest of the text, nothing is lost or crashes.
    EXPECT_EQ(Csv::parse("k,\"open")[0], (Csv::Row{"k", "open"}));
}

TEST_F(TranslationTest, LocaleColumnsAndFallbackToTheKey) {
    EXPECT_EQ(server.load_csv_text(CATALOG), 10);
    server.set_locale("pl");
    EXPECT_EQ(tr("LOGIN"), "Zaloguj");
    EXPECT_EQ(tr("QUOTED"), "Powiedział \"tak\"");
    EXPECT_EQ(tr("MULTILINE"), "Linia 1\nLinia 2");
    EXPECT_EQ(tr("SHORT_ROW"), "Krótki");
    server.set_locale("en");
    EXPECT_EQ(tr("GREETING"), "Hello, {name}!");
    EXPECT_EQ(tr("ONLY_PL"), "ONLY_PL");     // empty cell: untranslated
    EXPECT_EQ(tr("NOT_A_KEY"), "NOT_A_KEY");  // unknown: the key itself
    EXPECT_FALSE(server.has_translation("ONLY_PL"));
    server.set_fallback_locale("pl");
    EXPECT_EQ(tr("ONLY_PL"), "Tylko po polsku");
    server.set_locale("pl_PL");  // region falls back to the language
    EXPECT_EQ(tr("LOGIN"), "Zaloguj");
    EXPECT_EQ(server.get_loaded_locales(), (std::vector<std::string>{"en", "pl"}));
}

TEST_F(TranslationTest, PluralFormsFollowTheLanguagesRule) {
    server.load_csv_text("key,pl,en\n"
                         "APPLES_ONE,jabłko,apple\n"
                         "APPLES_FEW,jabłka,apples\n"
                         "APPLES_MANY,jabłek,apples\n"
                         "PEARS_MANY,gruszek,pears\n");
    struct Case {
        const char* locale;
        std::int64_t count;
        const char* text;
    };
    const Case cases[] = {
        {"pl", 1, "jabłko"},  {"pl", 2, "jabłka"},  {"pl", 4, "jabłka"},  {"pl", 5, "jabłek"},
        {"pl", 0, "jabłek"},  {"pl", 12, "jabłek"}, {"pl", 14, "jabłek"}, {"pl", 22, "jabłka"},
        {"pl", 25, "jabłek"}, {"pl", 112, "jabłek"}, {"en", 1, "apple"},  {"en", 0, "apples"},
        {"en", 2, "apples"},  {"en", 22, "apples"},
    };
    for (const Case& c : cases) {
        server.set_locale(c.locale);
        EXPECT_EQ(server.tr_plural("APPLES", c.count), c.text) << c.locale << " " << c.count;
    }
    server.set_locale("pl");
    EXPECT_EQ(server.tr_plural("PEARS", 3), "gruszek");  // a missing form takes the many form
    EXPECT_EQ(server.tr_plural("PLUMS", 3), "PLUMS");    // no form at all: the key
}

TEST_F(TranslationTest, LocaleChangedFiresOncePerRealChange) {
    std::vector<std::string> seen;
    auto id = server.locale_changed.connect([&](const std::string& l) { seen.push_back(l); });
    server.set_locale("pl");
    server.set_locale("pl");
    server.set_locale("en");
    EXPECT_EQ(seen, (std::vector<std::string>{"pl", "en"}));
    server.locale_changed.disconnect(id);
}

TEST_F(TranslationTest, FolderLoadsEveryCsvAndBadHeadersAreReported) {
    auto dir = std::filesystem::temp_directory_path() / ("i18n-" + std::to_string(::getpid()));
    ASSERT_FALSE(Files::write_atomic(dir / "a.csv", "key,en\nA,Alpha\n"));
    ASSERT_FALSE(Files::write_atomic(dir / "b.csv", "key,en\nB,Beta\n"));
    ASSERT_FALSE(Files::write_atomic(dir / "notes.txt", "key,en\nC,Gamma\n"));
    ASSERT_FALSE(Files::write_atomic(dir / "z.csv", "key\nD,Delta\n"));
    MessageCapture capture;
    EXPECT_EQ(server.load_folder(dir), 2);
    EXPECT_EQ(tr("B"), "Beta");
    EXPECT_EQ(tr("C"), "C");
    EXPECT_EQ(capture.warnings().size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST_F(TranslationTest, ShippedCatalogsLoadWhenPresent) {
    auto dir = std::filesystem::path(SOURCE_ROOT) / "translations";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no translations/ folder yet";
    MessageCapture capture;
    EXPECT_GT(server.load_folder(dir), 0);
    EXPECT_TRUE(capture.warnings().empty());
}
