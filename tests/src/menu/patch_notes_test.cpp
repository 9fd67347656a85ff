// The patch notes: the feed's rules, the seen marker kept in settings.cfg, and the
// changelog overlay against a stand-in downloads server serving the local world's feed.

#include "src/menu/patch_notes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/i18n/TranslationServer.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "src/menu/changelog_overlay.h"
#include "src/menu/version_label.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "tests/src/menu/menu_test_kit.h"
#include "tests/support/net/NetPump.h"

namespace menutest {
namespace {

using game::ChangelogOverlay;
using game::PatchNotes;
using testnet::HttpReply;

// Tests patch notes from the bare rules up to the window that shows them. The rule tests call the
// static functions of PatchNotes on small feeds built here, newest patch first, and need no client
// tree. The file tests work on the settings file in the user folder of MenuTest, where the seen
// marker and the auto-show choice are kept. The overlay tests build on that fixture and add a
// loopback server for the feed, so one overlay can be followed from its request through the shown
// text to the marker that closing it stores.
Value patch(const std::string& id, const std::string& client_version = "") {
    // The id must have at least one character, because substr(1) throws on an empty string. Its
    // tail becomes the last digits of the date: "p4" gives 2026-12-04.
    Value p = {{"id", id}, {"title", {{"pl", "T " + id}, {"en", "Title " + id}}}, {"date", "2026-12-0" + id.substr(1)},
               {"entries", Value::array({Value{{"type", "added"}, {"pl", "Nowe " + id}, {"en", "New " + id}}})}};
    // Without a version the key is left out altogether, which makes a patch that suits any client,
    // as p4, p2 and p1 do in the marker test.
    if (!client_version.empty()) p["client_version"] = client_version;
    return p;
}
// Comparing ids instead of whole patches checks both which patches were kept and their order.
std::vector<std::string> ids(const Value& patches) {
    std::vector<std::string> out;
    for (const Value& p : patches) out.push_back(engine::val::get_string(p, "id"));
    return out;
}
// Reads the feed from the source tree. If the file can't be opened the result is an empty string
// and nothing fails here; the test that expects three patches would show it.
std::string packaged_feed() {
    std::ifstream in(std::string(SOURCE_ROOT) + "/server/data/updates/patchnotes.json", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PatchNotesRules, VersionsCompareNumericallyPartByPart) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // Parts compare as numbers, so 1.10 is newer than 1.9 although it sorts lower as text. A
    // missing part counts as zero: 1.2 equals 1.2.0, and 2.0.1 is newer than v2. Spaces around the
    // version, a leading v and a suffix such as -beta do not make it newer.
    const std::vector<Case> cases{{"1.10", "1.9", true},  {"1.9", "1.10", false},   {"1.2", "1.2.0", false},
                                  {"1.2.0", "1.2", false}, {"v1.3", "1.2.9", true}, {" v2.0-beta ", "v2.0", false},
                                  {"2.0.1", "v2", true},   {"", "v1", false}};
    for (const Case& c : cases) EXPECT_EQ(PatchNotes::is_newer(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

TEST(PatchNotesRules, TheFeedKeepsOnlyUsablePatchesWithinItsCaps) {
    EXPECT_TRUE(PatchNotes::parse("not json").empty());
    EXPECT_TRUE(PatchNotes::parse(R"({"patches":{}})").empty());
    // Of the five items, the bare number, the one with an empty id and "a", which has no entries
    // key, are dropped. An entries list that is present but empty is enough, so "b" stays.
    const Value parsed = PatchNotes::parse(R"({"patches":[1,{"id":"","entries":[]},{"id":"a"},{"id":"b","entries":[]},
        {"id":"c","title":"plain","entries":[{"type":"fixed","pl":"[b]x[/b]"}]}]})");
    EXPECT_EQ(ids(parsed), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(PatchNotes::text(parsed[1]["title"], "en"), "") << "a title that is not an object reads empty";
    EXPECT_EQ(PatchNotes::text(parsed[1]["entries"][0], "pl"), "[b]x[/b]") << "kept as it stands, shown as text";
    Value many = Value::array();
    // The count must stay above MAX_PATCHES, or the next check would no longer reach the cap.
    for (int i = 0; i < 80; ++i) many.push_back(patch("p" + std::to_string(i)));
    EXPECT_EQ(PatchNotes::parse(Value({{"patches", many}}).dump()).size(), PatchNotes::MAX_PATCHES);
    Value longer = patch("p1");
    // One-byte characters keep the length in bytes and in characters the same, so the cut text can
    // be compared with MAX_TEXT directly.
    longer["entries"][0]["pl"] = std::string(5000, 'x');
    const Value cut = PatchNotes::parse(Value({{"patches", Value::array({longer})}}).dump());
    EXPECT_EQ(PatchNotes::text(cut[0]["entries"][0], "pl").size(), PatchNotes::MAX_TEXT);
    EXPECT_TRUE(PatchNotes::parse(std::string(PatchNotes::MAX_FEED_BYTES + 1, ' ')).empty());
    // The local world's own feed passes.
    EXPECT_EQ(PatchNotes::parse(packaged_feed()).size(), 3u);
}

TEST(PatchNotesRules, UnseenForClientAndTheMarker) {
    // The order carries the meaning here: whatever stands before the marker's patch is newer than
    // it.
    const Value feed = Value::array({patch("p4"), patch("p3", "v2.0"), patch("p2"), patch("p1")});
    // An empty marker stands for a first run, and a new player is not shown the whole history as
    // news.
    EXPECT_TRUE(PatchNotes::unseen(feed, "").empty());
    EXPECT_EQ(ids(PatchNotes::unseen(feed, "p2")), (std::vector<std::string>{"p4", "p3"}));
    EXPECT_EQ(ids(PatchNotes::unseen(feed, "gone")).size(), 4u) << "an unknown marker: all unseen";
    // Filtering drops just p3 and keeps the newer p4, unlike the marker below, which may not pass
    // over a patch that is held back.
    EXPECT_EQ(ids(PatchNotes::for_client(feed, "v1.5")), (std::vector<std::string>{"p4", "p2", "p1"}));
    struct Case {
        const char* client;
        Value patches;
        // An empty string here means that there is no patch the marker could be set to.
        std::string marker;
    };
    const std::vector<Case> cases{
        {"v1.5", feed, "p2"},  // the patch for a newer client and everything above it stay unseen
        {"v2.0", feed, "p4"},
        {"v1.0", Value::array({patch("p2"), patch("p1", "v3")}), ""},  // even the oldest needs more
        {"v1.0", Value::array(), ""},
    };
    // For v1.5 the walk up from the oldest passes p1 and p2 and stops at p3, which needs v2.0.
    // Were the marker p4, p3 would count as seen and would not be announced after the client is
    // updated.
    for (const Case& c : cases) EXPECT_EQ(PatchNotes::seen_marker(c.patches, c.client), c.marker) << c.client;
    EXPECT_EQ(PatchNotes::newest_id(feed), "p4");
}

TEST(PatchNotesRules, TextsFollowTheLanguageThenPolish) {
    // The part of the locale before the underscore picks the text, so en_GB reads "en". German has
    // no text and falls back to Polish; with no Polish either, the last check expects an empty
    // string, not the English text.
    const Value texts = {{"pl", "Polski"}, {"en", "English"}};
    EXPECT_EQ(PatchNotes::text(texts, "en_GB"), "English");
    EXPECT_EQ(PatchNotes::text(texts, "pl"), "Polski");
    EXPECT_EQ(PatchNotes::text(texts, "de_DE"), "Polski");
    EXPECT_EQ(PatchNotes::text(Value{{"en", "only"}}, "de"), "");
}

// Reads and writes the settings file as raw bytes, past the config reader, so a test can plant a
// file that does not parse and later compare it byte for byte.
class PatchNotesFileTest : public MenuTest {
protected:
    std::filesystem::path file() const { return PatchNotes::settings_path(); }
    void write(const std::string& text) {
        std::filesystem::create_directories(file().parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the next call reads the file.
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
    }
    std::string read() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(PatchNotesFileTest, MarkerWritesKeepOtherKeysAndNeverOverwriteADamagedFile) {
    // Neither patch notes key is in this file, so the two checks that follow read the defaults: no
    // marker, and auto-show on.
    write("[general]\nlanguage=\"pl\"\n[audio]\nmaster=0.5\n");
    EXPECT_EQ(PatchNotes::last_seen_id(), "");
    EXPECT_TRUE(PatchNotes::auto_show_enabled());
    PatchNotes::mark_seen("p7");
    PatchNotes::set_auto_show(false);
    PatchNotes::mark_seen("");  // writes nothing
    EXPECT_EQ(PatchNotes::last_seen_id(), "p7");
    EXPECT_FALSE(PatchNotes::auto_show_enabled());
    engine::ConfigFile kept;
    // The result of load converts to true on an error, hence ASSERT_FALSE for a file that must
    // parse.
    ASSERT_FALSE(kept.load(file()));
    EXPECT_EQ(kept.get_value("general", "language"), "pl");
    EXPECT_EQ(kept.get_value("audio", "master"), 0.5);

    // The broken line stands before a valid marker. Saving from a partly read file would lose the
    // player's other settings, so the write has to be given up and logged.
    const std::string damaged = "[general]\nthis line is broken\nlast_seen_patch_id=\"p1\"\n";
    write(damaged);
    PatchNotes::mark_seen("p9");
    EXPECT_EQ(read(), damaged);
    EXPECT_TRUE(logged("patch_notes_marker_save_failed"));
}

TEST_F(PatchNotesFileTest, AFirstRunStoresTheMarkerOnlyWhenOneExists) {
    const Value feed = Value::array({patch("p2"), patch("p1")});
    EXPECT_TRUE(PatchNotes::resolve_first_run(feed, "v1.2.3"));
    EXPECT_EQ(PatchNotes::last_seen_id(), "p2");
    // The marker stored by the first call ends the first run, so the same feed now gives false.
    EXPECT_FALSE(PatchNotes::resolve_first_run(feed, "v1.2.3"));
    // Removing the file takes the marker with it and brings back the first-run state for the
    // second half.
    std::filesystem::remove(file());
    // Every patch needs a newer client: nothing stored, so the next start is a first run again.
    const Value ahead = Value::array({patch("p2", "v9"), patch("p1", "v9")});
    EXPECT_TRUE(PatchNotes::resolve_first_run(ahead, "v1.2.3"));
    EXPECT_EQ(PatchNotes::last_seen_id(), "");
    EXPECT_TRUE(PatchNotes::resolve_first_run(ahead, "v1.2.3"));
}

class ChangelogTest : public PatchNotesFileTest {
protected:
    void SetUp() override {
        PatchNotesFileTest::SetUp();
        config->downloads_base = server.http_url("/downloads");
        serve(HttpReply::json(200, packaged_feed()));
        // The tree owns the overlay. The plain pointer is good until TearDown resets the tree,
        // while the server, a member, outlives both.
        overlay = static_cast<ChangelogOverlay*>(tree->get_root()->add_child(std::make_unique<ChangelogOverlay>()));
        step();
    }
    // The handler holds its own copy of the reply, since the parameter is gone when a request
    // arrives. A later call changes the answer for the requests after it.
    void serve(HttpReply reply) {
        server.route("GET", "/downloads/patchnotes.json", [reply](const auto&) { return reply; });
    }
    // Waits for the fetch to end, not to succeed: fetched() also turns true after a failed one.
    bool settle() {
        return pump_until([&] { return overlay->fetched(); });
    }
    // Adds one for each request whose path matches. The tests use it to show that reopening works
    // from the feed already held.
    int feed_requests() {
        int n = 0;
        for (const auto& r : server.received()) n += r.path == "/downloads/patchnotes.json";
        return n;
    }

    testnet::LoopbackServer server;
    ChangelogOverlay* overlay = nullptr;
};

TEST_F(ChangelogTest, AllShowsThePatchesForThisClientWithHeadingsInOrderAndFetchesOnce) {
    overlay->set_client_version("v0.0.9");  // the newest patch needs v0.1.0
    overlay->open();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(overlay->is_visible());
    EXPECT_EQ(overlay->title_text(), "Changelog");
    const std::string shown = overlay->changes_text();
    EXPECT_EQ(shown.find("Winter patch"), std::string::npos) << "needs a newer client";
    const auto autumn = shown.find("Autumn fixes");
    // The heading is searched together with its first entry, so an entry listed under the wrong
    // heading would not be found.
    const auto changed = shown.find("Changed\n• The world loads faster.");
    const auto fixed = shown.find("Fixed\n• The chat keeps");
    const auto alpha = shown.find("Alpha launch");
    ASSERT_NE(autumn, std::string::npos) << shown;
    EXPECT_LT(autumn, changed);
    EXPECT_LT(changed, fixed);
    EXPECT_LT(fixed, alpha);
    EXPECT_NE(shown.find("2026-11-28"), std::string::npos);
    overlay->close();
    overlay->set_client_version("v0.1.0");
    // No waiting is needed: the feed is already held, and opening again filters it for the new
    // client version.
    overlay->open();
    EXPECT_NE(overlay->changes_text().find("Winter patch"), std::string::npos);
    EXPECT_NE(overlay->changes_text().find("2026-12-20 — Needs client v0.1.0"), std::string::npos);
    EXPECT_EQ(feed_requests(), 1);
    overlay->close();
    EXPECT_EQ(PatchNotes::last_seen_id(), "") << "closing ALL leaves the marker alone";
}

TEST_F(ChangelogTest, UnseenShowsNothingOnAFirstRunThenOnlyWhatIsNewAndClosingStoresTheMarker) {
    overlay->set_client_version("v0.1.0");
    // Called before the feed is there, so the decision to show or stay hidden is made once the
    // answer arrives.
    overlay->open_unseen();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(overlay->is_visible());
    EXPECT_EQ(PatchNotes::last_seen_id(), "2026-12-20-winter");

    // Moves the marker back to the oldest patch, which leaves the autumn and winter patches
    // unseen.
    PatchNotes::mark_seen("2026-11-01-alpha");
    overlay->open_unseen();
    EXPECT_TRUE(overlay->is_visible());
    EXPECT_EQ(overlay->title_text(), "New since your last visit");
    EXPECT_NE(overlay->changes_text().find("Autumn fixes"), std::string::npos);
    EXPECT_EQ(overlay->changes_text().find("Alpha launch"), std::string::npos);
    EXPECT_FALSE(overlay->dont_show_again()->is_pressed());
    // Closing the unseen view stores the newest id as the marker, which closing the full list does
    // not do.
    overlay->close_button()->pressed.emit();
    EXPECT_FALSE(overlay->is_visible());
    EXPECT_EQ(PatchNotes::last_seen_id(), "2026-12-20-winter");

    // Ticking the box turns auto-show off; then unseen patches are only marked as seen.
    PatchNotes::mark_seen("2026-11-01-alpha");
    // The full list is used to reach the box because closing it leaves the marker alone, so there
    // are still unseen patches for open_unseen() below.
    overlay->open();
    overlay->dont_show_again()->set_pressed(true);
    EXPECT_FALSE(PatchNotes::auto_show_enabled());
    overlay->close();
    overlay->open_unseen();
    EXPECT_FALSE(overlay->is_visible());
    EXPECT_EQ(PatchNotes::last_seen_id(), "2026-12-20-winter");
    EXPECT_EQ(feed_requests(), 1);
}

TEST_F(ChangelogTest, AFailedOrEmptyFeedSaysWhich) {
    struct Case {
        const char* what;
        HttpReply reply;
        const char* shown;
    };
    // Status 200 is not enough for success: the cut-off reply carries it and still reads as a
    // failed load. A valid feed without patches has a text of its own.
    const std::vector<Case> cases{
        {"server error", HttpReply::text(500, "no"), "Could not load the patch notes."},
        {"cut off", HttpReply::cut_off(200, packaged_feed(), 40), "Could not load the patch notes."},
        {"no patches", HttpReply::json(200, R"({"patches":[]})"), "No patch notes yet."},
    };
    for (const Case& c : cases) {
        serve(c.reply);
        // Each case needs a new overlay, because one that has finished its fetch would not ask the
        // server again.
        auto* fresh = static_cast<ChangelogOverlay*>(tree->get_root()->add_child(std::make_unique<ChangelogOverlay>()));
        fresh->open_unseen();
        ASSERT_TRUE(pump_until([&] { return fresh->fetched(); })) << c.what;
        // An automatic opening keeps quiet about a failure; the text appears when the player opens
        // the list.
        EXPECT_FALSE(fresh->is_visible()) << c.what;
        fresh->open();
        EXPECT_EQ(fresh->changes_text(), c.shown) << c.what;
        fresh->close();
    }
    EXPECT_TRUE(logged("patch_notes_fetch_failed"));
}

TEST_F(ChangelogTest, TheVersionLabelOpensItAndEscapeClosesIt) {
    auto* host = static_cast<engine::Control*>(tree->get_root()->add_child(std::make_unique<engine::Control>("Host")));
    auto* label = host->add_new<game::VersionLabel>();
    label->show_version("v1.2.3");
    EXPECT_EQ(label->get_text(), "Quelmark Alpha v1.2.3");
    ChangelogOverlay* attached = ChangelogOverlay::attach(*host, *label);
    int asked = 0;
    // Counts the signal next to the connection made by attach(), so a click that is not noticed
    // can be told from an overlay that does not open.
    label->changelog_requested.connect([&asked] { ++asked; });
    step();
    engine::InputEventMouseButton click;
    click.button = engine::MouseButton::LEFT;
    click.pressed = true;
    label->_gui_input(click);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(pump_until([&] { return attached->is_visible(); }));
    engine::InputEventKey other(engine::Key::A, true);
    // While the overlay is open it takes every key given here, even one it has no use for, so that
    // nothing behind it reacts.
    EXPECT_TRUE(attached->take_key(other));
    EXPECT_TRUE(attached->is_visible());
    engine::InputEventKey escape(engine::Key::ESCAPE, true);
    EXPECT_TRUE(attached->take_key(escape));
    EXPECT_TRUE(escape.is_handled());
    EXPECT_FALSE(attached->is_visible());
    step();
    // Focus goes back to the label that opened the overlay, so a keyboard player can go on from
    // there.
    EXPECT_TRUE(label->has_focus());
    // Enter and Space activate the focused label.
    for (const engine::Key key : {engine::Key::ENTER, engine::Key::KP_ENTER, engine::Key::SPACE}) {
        engine::InputEventKey press(key, true);
        label->_gui_input(press);
        EXPECT_TRUE(attached->is_visible());
        attached->close();
    }
}

}  // namespace
}  // namespace menutest
