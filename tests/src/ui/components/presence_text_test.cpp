// The presence wording at the edges of each step, on a manual wall clock, and a friend
// row of each kind: its status text, colour and buttons.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/ui/components/presence_text.h"
#include "src/ui/components/social_rows.h"

namespace {

using engine::Value;

// A whole number of seconds, so the cast to an integer in the tests loses nothing and the edges of
// a step can be hit to the second.
constexpr double NOW = 1'800'000'000.0;

class Presence : public ::testing::Test {
protected:
    // The translation server is one shared instance, so it is cleared before loading and the
    // locale is set by hand. The clock is then frozen at NOW, which keeps ages such as 59 s exact
    // however long the test runs.
    void SetUp() override {
        auto& texts = engine::TranslationServer::get();
        texts.clear();
        texts.load_folder(std::filesystem::path(SOURCE_ROOT) / "translations");
        texts.set_locale("en");
        engine::Clock::set_manual(true, NOW);
    }
    void TearDown() override { engine::Clock::set_manual(false); }
    // Builds the expected text through the same translation and formatting calls. The tests thus
    // check which key and number are chosen, and a reworded translation does not break them.
    static std::string with(const char* key, std::int64_t n) {
        return engine::TextFormat::format(engine::tr(key), Value::array({n}));
    }
};

TEST_F(Presence, EachStepOfTheWordingStartsAndEndsWhereItShould) {
    const auto now = static_cast<std::int64_t>(NOW);
    struct Case {
        bool online;
        std::int64_t channel;
        std::int64_t last_seen;
        std::string expected;
    };
    // When online, last_seen is ignored and channel 0 reads as 1. When offline, the channel is
    // ignored, and a last_seen of zero or less gives the plain offline text. A time in the future
    // counts as just now. Units round down: 3599 s is 59 minutes, 86399 s is 23 hours, and ten
    // days and 5 s is 10 days.
    const Case cases[] = {
        {true, 0, 0, with("PRESENCE_ONLINE_CHANNEL", 1)},
        {true, 3, now - 999, with("PRESENCE_ONLINE_CHANNEL", 3)},
        {false, 2, 0, engine::tr("PRESENCE_OFFLINE")},
        {false, 0, -5, engine::tr("PRESENCE_OFFLINE")},
        {false, 0, now - 59, engine::tr("PRESENCE_SEEN_JUST_NOW")},
        {false, 0, now + 10, engine::tr("PRESENCE_SEEN_JUST_NOW")},
        {false, 0, now - 60, with("PRESENCE_SEEN_MINUTES", 1)},
        {false, 0, now - 3599, with("PRESENCE_SEEN_MINUTES", 59)},
        {false, 0, now - 3600, with("PRESENCE_SEEN_HOURS", 1)},
        {false, 0, now - 86399, with("PRESENCE_SEEN_HOURS", 23)},
        {false, 0, now - 86400, with("PRESENCE_SEEN_DAYS", 1)},
        {false, 0, now - 10 * 86400 - 5, with("PRESENCE_SEEN_DAYS", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected + " for " + std::to_string(now - c.last_seen) + " s");
        EXPECT_EQ(game::PresenceText::status(c.online, c.channel, c.last_seen), c.expected);
    }
    // Both sides of the table use the same translations, so texts that failed to load could go
    // unnoticed. This shows that the key has a real text behind it.
    EXPECT_NE(engine::tr("PRESENCE_SEEN_HOURS"), "PRESENCE_SEEN_HOURS");
    EXPECT_EQ(game::PresenceText::color(true), game::PresenceText::COLOR_ONLINE);
    EXPECT_EQ(game::PresenceText::color(false), game::PresenceText::COLOR_OFFLINE);
}

TEST_F(Presence, AFriendRowShowsItsKindsStatusAndOnlyItsKindsButtons) {
    struct Case {
        const char* kind;
        std::string status;
        engine::Color colour;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"invite", engine::tr("COMMUNITY_STATUS_RECEIVED"), game::PresenceText::COLOR_OFFLINE, {"AcceptButton", "RejectButton"}},
        {"sent", engine::tr("COMMUNITY_STATUS_SENT"), game::PresenceText::COLOR_OFFLINE, {"CancelButton"}},
        {"friend", with("PRESENCE_ONLINE_CHANNEL", 2), game::PresenceText::COLOR_ONLINE, {"RemoveButton", "MessageButton"}},
    };
    // The name holds markup and two kinds of placeholder, so a row that parsed or formatted it
    // would change it. There is no level in the entry, which is why the label reads 1. The entry
    // is online for all three kinds, yet only the friend row takes the online colour and channel
    // text.
    const Value entry = {{"account_id", 9}, {"name", "[b]Ann{0}%s[/b]"}, {"is_online", true}, {"channel_id", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        game::FriendRow row;
        row.setup(entry, c.kind);
        EXPECT_EQ(row.get_node_as<engine::Label>("NameLabel")->get_text(), "[b]Ann{0}%s[/b]") << "shown as it is";
        EXPECT_EQ(row.get_node_as<engine::Label>("LevelLabel")->get_text(), "1");
        auto* status = row.get_node_as<engine::Label>("StatusLabel");
        EXPECT_EQ(status->get_text(), c.status);
        EXPECT_EQ(status->get_theme_color("font_color"), c.colour);
        // Names are collected in the order of the loop, so the expected lists must keep that order
        // too. All five buttons exist in each row and differ only in visibility.
        std::vector<std::string> shown;
        for (const char* name : {"AcceptButton", "RejectButton", "CancelButton", "RemoveButton", "MessageButton"})
            if (row.get_node_as<engine::Button>(std::string("ActionsContainer/") + name)->is_visible()) shown.push_back(name);
        EXPECT_EQ(shown, c.buttons);
    }
}

}  // namespace
