/*
 * Runs Global's settings from the file on disk to the places where they take effect: the
 * ProjectSettings mirror, the audio buses, the window, the texture filter, the locale and the log.
 * A test usually writes settings.cfg first, calls start, which loads and applies it, then saves
 * through Global and parses the file again. Calling start a second time acts as a restart on the
 * same folder. Much of the code is about files that are damaged, missing, unreadable or impossible
 * to write, where the player's values have to be kept or backed up. The window is a fake that the
 * fixture owns, so its state carries over from one start to the next.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioServer.h"
#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/platform/FakeWindowControl.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Control.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/core/settings_schema.h"

namespace {

namespace fs = std::filesystem;
using engine::MessageCapture;
using engine::MessageChannel;
using engine::Value;
using game::Global;

// Reads bytes unchanged, so backups can be compared exactly with what was written. A file that
// cannot be opened gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GlobalSettingsTest : public ::testing::Test {
protected:
    // No tree is built here: settings are loaded when Global is added, so a test must be able to
    // write its file first.
    void SetUp() override {
        engine::Clock::set_manual(true);
        dir = fs::temp_directory_path() / ("global_settings_" + std::to_string(::getpid()));
        // A settings file or backup left by an earlier process with the same id would change what
        // the first start loads.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Paths::set_user_data_dir(dir);
        engine::ProjectSettings::get().reset();
        engine::TranslationServer::get().clear();
        engine::TranslationServer::get().add_translation("pl", "CONNECTION_LOST", "utracono");
    }
    void TearDown() override {
        // The tree goes first, while the folder and the shared services it worked with are still
        // in place.
        tree.reset();
        engine::Paths::set_user_data_dir({});
        engine::ProjectSettings::get().reset();
        engine::TranslationServer::get().clear();
        fs::remove_all(dir);
        engine::Clock::set_manual(false);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // start reads it.
    void write_settings(const std::string& text) const { std::ofstream(dir / "settings.cfg", std::ios::binary) << text; }
    // Builds a fresh tree and destroys the one before it, so references from an earlier start must
    // not be used afterwards. ProjectSettings is not reset here; a test that needs a clean mirror
    // between two starts does that itself. Without audio there is no server, and bus_db and
    // master_muted must not be called.
    Global& start(bool with_audio = true) {
        tree = std::make_unique<engine::SceneTree>();
        log = tree->add_autoload_new<game::Log>("Log");
        if (with_audio)
            audio = tree->add_autoload_new<engine::AudioServer>("AudioServer", engine::AudioServer::DeviceChoice::NULL_DEVICE);
        auto service = std::make_unique<Global>();
        // The window has to be set before Global is added, because the loaded settings are applied
        // to it during that call.
        service->set_window(&window);
        // The tree takes ownership; the plain pointer kept here is valid until the tree is
        // replaced or reset.
        global = static_cast<Global*>(tree->add_autoload(std::move(service)));
        return *global;
    }
    [[nodiscard]] double bus_db(const std::string& bus) const { return audio->get_bus_volume_db(audio->get_bus_index(bus)); }
    [[nodiscard]] bool master_muted() const { return audio->is_bus_mute(audio->get_bus_index("Master")); }
    [[nodiscard]] bool nearest_filter() const {
        return engine::Viewport::of_tree(tree.get())->get_default_texture_filter() == engine::TextureFilter::NEAREST;
    }
    // Parses the file anew on every call, so it shows what reached the disk and not what Global
    // holds in memory.
    [[nodiscard]] engine::ConfigFile saved() const {
        engine::ConfigFile file;
        file.parse(read_file(dir / "settings.cfg"));
        return file;
    }
    fs::path dir;
    // Declared before the tree and so destroyed after it, as Global keeps a pointer to it.
    engine::FakeWindowControl window;
    engine::AudioServer* audio = nullptr;
    std::unique_ptr<engine::SceneTree> tree;
    game::Log* log = nullptr;
    Global* global = nullptr;
};

TEST_F(GlobalSettingsTest, WithoutAFileEverySettingIsItsDefaultAndTheFirstSaveWritesOneKey) {
    MessageCapture capture;
    Global& g = start();
    ASSERT_EQ(game::SettingsSchema::all().size(), 34u);
    for (const game::SettingEntry& entry : game::SettingsSchema::all()) {
        // Each default is checked twice, through Global and in the ProjectSettings mirror.
        EXPECT_EQ(g.setting(entry.section, entry.key), entry.default_value) << entry.key;
        EXPECT_EQ(engine::ProjectSettings::get().get_setting(game::SettingsSchema::mirror_name(entry.section, entry.key)),
                  entry.default_value);
    }
    EXPECT_EQ(engine::ProjectSettings::get().get_setting("game/general/reduced_motion"), false);
    EXPECT_EQ(engine::TranslationServer::get().get_locale(), "pl");
    EXPECT_DOUBLE_EQ(bus_db("Master"), 0.0);
    EXPECT_EQ(window.get_max_fps(), 60);
    EXPECT_TRUE(window.is_vsync());
    EXPECT_TRUE(nearest_filter());
    EXPECT_EQ(window.get_mode(), engine::WindowMode::WINDOWED);
    // Loading defaults writes nothing; the file appears with the first save.
    EXPECT_FALSE(fs::exists(dir / "settings.cfg"));

    std::vector<std::pair<std::string, Value>> announced;
    g.chat_settings_changed.connect([&](const std::string& key, const Value& value) { announced.emplace_back(key, value); });
    g.save_chat_setting("font_size", 16);
    EXPECT_EQ(announced, (std::vector<std::pair<std::string, Value>>{{"font_size", 16}}));
    const engine::ConfigFile file = saved();
    // Values that are still defaults are not written out, so the file holds one section with one
    // key.
    EXPECT_EQ(file.get_sections(), std::vector<std::string>{"chat"});
    EXPECT_EQ(file.get_section_keys("chat"), std::vector<std::string>{"font_size"});
    EXPECT_EQ(file.get_value("chat", "font_size"), 16);
    EXPECT_TRUE(capture.errors().empty());
}

TEST_F(GlobalSettingsTest, LoadMirrorsEveryLiteralTypeSnapsScalesAndAppliesThem) {
    write_settings(
        "[general]\nlanguage=\"en\"\nshow_path_preview=false\nui_scale=1.25\nentity_bar_scale=1.8\n"
        "entity_name_font_size=12\n"
        "[audio]\nmaster=1.7\nmusic=0\neffects=0.5\nmuted=true\n"
        "[graphics]\nvsync=false\nfps_limit=60\npixel_perfect=false\nfullscreen=true\n"
        "[dev]\nlog_debug=\"net, map\"\n"
        "[extra]\nlist=[1, 2]\n");
    Global& g = start();
    // How the values come out: ui_scale 1.25 lies halfway between 1.0 and 1.5 and takes the
    // smaller, entity_bar_scale 1.8 is nearer to 2.0 than to 1.5, and the master volume 1.7 is cut
    // to 1.0.
    EXPECT_EQ(g.setting("general", "language"), "en");
    EXPECT_EQ(g.setting("general", "show_path_preview"), false);
    EXPECT_EQ(g.setting("general", "ui_scale"), 1.0);
    EXPECT_EQ(g.setting("general", "entity_bar_scale"), 2.0);
    EXPECT_EQ(g.setting("general", "entity_name_font_size"), 12);
    EXPECT_EQ(g.setting("audio", "master"), 1.0);
    EXPECT_DOUBLE_EQ(g.audio_setting("effects"), 0.5);
    EXPECT_EQ(engine::ProjectSettings::get().get_setting("game/extra/list"), Value());  // never mirrored

    EXPECT_EQ(engine::TranslationServer::get().get_locale(), "en");
    EXPECT_DOUBLE_EQ(bus_db("Master"), 0.0);
    // Volume 0 has no finite decibel value, so a fixed floor is used. Half volume is 20 *
    // log10(0.5), about -6.02 dB.
    EXPECT_DOUBLE_EQ(bus_db("Music"), Global::AUDIO_SILENCE_DB);
    EXPECT_NEAR(bus_db("Effects"), -6.0206, 1e-4);
    EXPECT_TRUE(master_muted());
    EXPECT_EQ(window.get_content_scale(), 1.0);
    EXPECT_FALSE(window.is_vsync());
    EXPECT_EQ(window.get_max_fps(), 60);
    EXPECT_FALSE(nearest_filter());
    EXPECT_EQ(window.get_mode(), engine::WindowMode::FULLSCREEN);
    // The text "net, map" is split at the comma and the space is dropped, otherwise "map" would
    // not be found.
    EXPECT_TRUE(log->on("net"));
    EXPECT_TRUE(log->on("map"));
    EXPECT_FALSE(log->on("ui"));

    // Snapped in the mirror, not in the file, until the key is saved again.
    g.save_setting("chat", "bubbles", false);
    const engine::ConfigFile file = saved();
    // Saving an unrelated key rewrites the file, and the values nobody touched go back as they
    // were read, including the list that no setting knows.
    EXPECT_EQ(file.get_value("general", "ui_scale"), 1.25);
    EXPECT_EQ(file.get_value("general", "entity_bar_scale"), 1.8);
    EXPECT_EQ(file.get_value("extra", "list"), Value::array({1, 2}));
    EXPECT_EQ(file.get_value("chat", "bubbles"), false);
}

TEST_F(GlobalSettingsTest, DamagedFileLoadsWhatItCanAndIsBackedUpBeforeTheRewrite) {
    const std::string damaged = "[general]\nreduced_motion=true\nthis line is garbage\nui_scale=\"big\"\n"
                                "show_path_preview=12\nhuge=\"" +
                                std::string(engine::ConfigFile::MAX_LINE_BYTES + 16, 'x') +
                                "\"\n[audio]\nmusic=0.25\n[extra]\nkept=7\n";
    write_settings(damaged);
    // Capturing begins before the start, because the warnings come while the file is loaded.
    MessageCapture capture;
    Global& g = start();
    EXPECT_EQ(g.setting("general", "reduced_motion"), true);
    EXPECT_EQ(g.setting("general", "ui_scale"), 1.0);  // a text cannot be a scale
    // The 12 is not taken as true: a value of the wrong type falls back to the default, which
    // happens to be true as well, so the warning below is what tells the two apart.
    EXPECT_EQ(g.setting("general", "show_path_preview"), true);
    EXPECT_DOUBLE_EQ(g.audio_setting("music"), 0.25);
    const std::vector<std::string> warnings = capture.warnings();
    const auto names_line = [&](const std::string& part) {
        return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(names_line("settings.cfg:3: ")) << "the garbage line is reported with its number";
    EXPECT_TRUE(names_line("settings.cfg:6: line longer than"));
    EXPECT_TRUE(names_line("settings_value_invalid group=general key=ui_scale file=settings.cfg line=4"));
    EXPECT_TRUE(names_line("settings_value_invalid group=general key=show_path_preview file=settings.cfg line=5"));

    g.save_general_setting("reduced_motion", false);
    // The backup holds the damaged text byte for byte, with the lines that could not be read.
    EXPECT_EQ(read_file(dir / "settings.cfg.bak"), damaged);
    const engine::ConfigFile file = saved();
    // After damage every known setting is written, unlike the save to a sound file, which adds one
    // key.
    for (const game::SettingEntry& entry : game::SettingsSchema::all())
        EXPECT_EQ(file.get_value(entry.section, entry.key), g.setting(entry.section, entry.key)) << entry.key;
    EXPECT_EQ(file.get_value("general", "reduced_motion"), false);
    EXPECT_EQ(file.get_value("audio", "music"), 0.25);
    EXPECT_EQ(file.get_value("extra", "kept"), 7);
    EXPECT_TRUE(capture.errors().empty());

    // The rewritten file is sound: the next save neither warns nor backs up again.
    fs::remove(dir / "settings.cfg.bak");
    capture.clear();
    g.save_chat_setting("fade", false);
    EXPECT_FALSE(fs::exists(dir / "settings.cfg.bak"));
    EXPECT_TRUE(capture.warnings().empty());
}

TEST_F(GlobalSettingsTest, EachDamagedFileGetsABackupAndTheFiveNewestAreKept) {
    Global& g = start();
    // The font size and the garbage carry the round number, so the text of a backup tells which
    // round it came from.
    const auto damaged = [](int n) { return "[chat]\nfont_size=" + std::to_string(10 + n) + "\ngarbage " + std::to_string(n) + "\n"; };
    for (int n = 1; n <= 7; ++n) {
        write_settings(damaged(n));
        // The value is already false from the second round on, yet the save must still find the
        // damage, back it up and rewrite the file.
        g.save_chat_setting("fade", false);
        EXPECT_EQ(saved().get_value("chat", "fade"), false);
    }
    // Each new backup takes the plain name and pushes the older ones up by one. After seven rounds
    // the plain name holds 7 and ".bak.4" holds 3, while 1 and 2 have dropped off the end.
    const std::vector<std::pair<std::string, int>> kept = {
        {"settings.cfg.bak", 7}, {"settings.cfg.bak.1", 6}, {"settings.cfg.bak.2", 5},
        {"settings.cfg.bak.3", 4}, {"settings.cfg.bak.4", 3}};
    for (const auto& [name, n] : kept) EXPECT_EQ(read_file(dir / name), damaged(n)) << name;
    EXPECT_FALSE(fs::exists(dir / "settings.cfg.bak.5"));
}

TEST_F(GlobalSettingsTest, AMissingFileStartsFromTheNewestBackupAndSaysSo) {
    std::ofstream(dir / "settings.cfg.bak.1") << "[audio]\nmusic=0.75\n";
    std::ofstream(dir / "settings.cfg.bak") << "[audio]\nmusic=0.25\n[extra]\nkept=7\n";
    MessageCapture capture;
    Global& g = start();
    // Both backups hold a music volume; 0.25 shows that the plain ".bak" counts as newer than
    // ".bak.1".
    EXPECT_DOUBLE_EQ(g.audio_setting("music"), 0.25);
    EXPECT_TRUE(capture.contains(MessageChannel::WARNING, "settings_restored_from_backup backup=settings.cfg.bak"));
    // The first save writes the restored values with the new one.
    g.save_chat_setting("fade", false);
    EXPECT_EQ(saved().get_value("audio", "music"), 0.25);
    EXPECT_EQ(saved().get_value("extra", "kept"), 7);
    EXPECT_EQ(saved().get_value("chat", "fade"), false);
    // A missing file is nothing to back up, so the save leaves the backup it started from as it
    // was.
    EXPECT_EQ(read_file(dir / "settings.cfg.bak"), "[audio]\nmusic=0.25\n[extra]\nkept=7\n");
}

// A disk that takes no more bytes: every write of a regular file fails.
struct DiskFull {
    // The limit found at the start, which the destructor puts back.
    rlimit before{};
    DiskFull() {
        // Going over the file size limit raises this signal, which by default ends the process.
        // Ignored, it lets the write fail with an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit none = before;
        // Only the soft limit is lowered. The hard limit stays, as a process without privileges
        // could not raise it again.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~DiskFull() { setrlimit(RLIMIT_FSIZE, &before); }
};

TEST_F(GlobalSettingsTest, ADiskThatRefusesWritesLeavesTheFileAsItWas) {
    // One sound file and one damaged file: the second would also need a backup, which cannot be
    // written either.
    for (const std::string& before : {std::string("[chat]\nfont_size=12\n"), std::string("[chat]\nfont_size=12\nbroken\n")}) {
        SCOPED_TRACE(before);
        write_settings(before);
        Global& g = start();
        MessageCapture capture;
        bool saved_ok = true;
        {
            // The limit holds for the whole process, so the scope is kept to the single save.
            const DiskFull full;
            saved_ok = g.save_setting("chat", "fade", false);
        }
        EXPECT_FALSE(saved_ok);
        EXPECT_EQ(g.setting("chat", "fade"), false);  // for this session
        // Opening the file for a direct rewrite would already have emptied it, so equal text shows
        // that the old file stays until its replacement is complete.
        EXPECT_EQ(read_file(dir / "settings.cfg"), before);
        EXPECT_TRUE(capture.contains(MessageChannel::ERROR, "settings_save_failed group=chat key=fade"));
        // With room again the next start still finds the player's font size.
        Global& again = start();
        // The second start has destroyed the tree that g belonged to; from here on only "again"
        // may be used.
        EXPECT_EQ(again.setting("chat", "font_size"), 12);
        EXPECT_TRUE(again.save_setting("chat", "fade", false));
        EXPECT_EQ(saved().get_value("chat", "font_size"), 12);
        fs::remove(dir / "settings.cfg.bak");
    }
}

TEST_F(GlobalSettingsTest, UnreadableFileIsMovedAsideNotOverwritten) {
    MessageCapture capture;
    // A folder in place of the file cannot be read as text whatever rights the test runs with.
    fs::create_directories(dir / "settings.cfg");  // exists, cannot be read as a file
    std::ofstream(dir / "settings.cfg" / "inside") << "x";
    Global& g = start();
    g.save_test_setting("show_grid", true);
    // The entry inside shows that the folder itself was moved, not replaced by an empty one.
    EXPECT_TRUE(fs::exists(dir / "settings.cfg.bak" / "inside"));
    EXPECT_EQ(saved().get_value("test", "show_grid"), true);
    // The language was never saved here; it is in the file because nothing could be read, so all
    // settings are written as after damage.
    EXPECT_EQ(saved().get_value("general", "language"), "pl");
}

TEST_F(GlobalSettingsTest, FailedWriteKeepsTheValueForTheSession) {
    Global& g = start();
    // The path names a regular file, so no settings.cfg can be created below it.
    engine::Paths::set_user_data_dir(dir / "not_a_folder");
    std::ofstream(dir / "not_a_folder") << "a file where the folder should be";
    // Starts after Global, so the single error expected below is the one from the save.
    MessageCapture capture;
    EXPECT_FALSE(g.save_setting("graphics", "show_fps", false));
    EXPECT_EQ(g.setting("graphics", "show_fps"), false);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("settings_save_failed group=graphics key=show_fps error="), std::string::npos);
    EXPECT_TRUE(capture.errors()[0].ends_with(" action=session_only"));
}

TEST_F(GlobalSettingsTest, ScaleSnapsToTheNearerStepAndTiesTakeTheSmaller) {
    // 1.25 is 0.25 away from both 1.0 and 1.5 and goes down, while 1.3 is 0.2 from 1.5 and goes
    // up. Values outside the range take the nearest end, and NaN, which no comparison can place,
    // becomes 1.0.
    const std::vector<std::pair<double, double>> snaps = {{1.25, 1.0}, {1.75, 1.5}, {1.3, 1.5}, {0.0, 1.0},
                                                          {7.0, 2.0},  {1.8, 2.0},  {-3, 1.0},  {NAN, 1.0}};
    for (auto [value, snapped] : snaps) EXPECT_EQ(Global::normalize_ui_scale(value), snapped) << value;
    // Steps 0, 1 and 2 stand for 1.0, 1.5 and 2.0. Here a half goes up, so 0.5 becomes step 1,
    // while 2.6 and -1 are held to the ends.
    EXPECT_EQ(Global::ui_scale_from_step(2.6), 2.0);
    EXPECT_EQ(Global::ui_scale_from_step(-1), 1.0);
    EXPECT_EQ(Global::ui_scale_from_step(0.5), 1.5);
    EXPECT_EQ(Global::ui_scale_to_step(1.5), 1);
    EXPECT_EQ(Global::ui_scale_to_step(1.74), 1);

    Global& g = start();
    std::vector<Value> announced;
    g.general_settings_changed.connect([&](const std::string&, const Value& value) { announced.push_back(value); });
    g.save_general_setting("ui_scale", 1.2);
    // Listeners and the file get the snapped 1.0, not the 1.2 that was passed in.
    EXPECT_EQ(announced, std::vector<Value>{1.0});
    EXPECT_EQ(saved().get_value("general", "ui_scale"), 1.0);
    g.apply_ui_scale(1.6);
    EXPECT_EQ(window.get_content_scale(), 1.5);
}

TEST_F(GlobalSettingsTest, ChangeLanguageSetsTheLocaleSavesAndAnnouncesOnlyTheLanguage) {
    Global& g = start();
    MessageCapture capture;
    int general = 0;
    std::vector<std::string> languages;
    g.general_settings_changed.connect([&](const std::string&, const Value&) { ++general; });
    g.language_changed.connect([&](const std::string& locale) {
        // Checked inside the handler: the locale must already be switched when the signal is sent,
        // or listeners would fetch their texts in the old language.
        EXPECT_EQ(engine::TranslationServer::get().get_locale(), "en");
        languages.push_back(locale);
    });
    g.change_language("en");
    EXPECT_EQ(languages, std::vector<std::string>{"en"});
    // The language is stored in the general section, yet the general signal stays silent, so a
    // listener to both is not told twice.
    EXPECT_EQ(general, 0);
    EXPECT_EQ(saved().get_value("general", "language"), "en");
    EXPECT_TRUE(capture.prints().back().ends_with("INFO language_changed locale=en"));
}

TEST_F(GlobalSettingsTest, AudioAppliesAtOnceAndPersistsApart) {
    Global& g = start();
    MessageCapture capture;
    std::vector<std::pair<std::string, double>> announced;
    g.audio_settings_changed.connect([&](const std::string& key, double v) { announced.emplace_back(key, v); });

    // Applying cuts 1.5 to 1.0, then updates the mirror and tells listeners, but leaves the disk
    // alone, as the missing file below shows.
    g.apply_audio_setting("music", 1.5);
    EXPECT_EQ(announced, (std::vector<std::pair<std::string, double>>{{"music", 1.0}}));
    EXPECT_EQ(g.setting("audio", "music"), 1.0);
    EXPECT_FALSE(fs::exists(dir / "settings.cfg"));
    g.apply_audio_setting("music", 0.0);
    EXPECT_DOUBLE_EQ(bus_db("Music"), Global::AUDIO_SILENCE_DB);

    // The reverse of applying: the values reach the file, with -2.0 raised to 0.0, and nobody is
    // told. The unknown "voices" is reported and left out without stopping the others.
    g.persist_audio_settings({{"music", 0.5}, {"effects", -2.0}, {"voices", 0.3}});
    EXPECT_EQ(saved().get_value("audio", "music"), 0.5);
    EXPECT_EQ(saved().get_value("audio", "effects"), 0.0);
    EXPECT_FALSE(saved().has_section_key("audio", "voices"));
    EXPECT_TRUE(capture.contains(MessageChannel::WARNING, "audio_setting_unknown key=voices"));
    EXPECT_EQ(announced.size(), 2u);  // persisting announces nothing

    // Does both halves in one call, writing the file and setting the bus.
    g.save_audio_setting("effects", 0.5);
    EXPECT_EQ(saved().get_value("audio", "effects"), 0.5);
    EXPECT_NEAR(bus_db("Effects"), -6.0206, 1e-4);
    EXPECT_EQ(g.audio_setting("bogus"), 0.0);

    g.save_audio_muted(true);
    EXPECT_TRUE(master_muted());
    EXPECT_EQ(saved().get_value("audio", "muted"), true);
}

TEST_F(GlobalSettingsTest, MissingBusesAreReportedAndTheMirrorStillWritten) {
    write_settings("[audio]\nmusic=0.5\n");
    MessageCapture capture;
    // Started without an audio server, so there is no bus to set; each of the three is reported
    // and the start still goes through.
    Global& g = start(false);
    for (const char* bus : {"Master", "Music", "Effects"})
        EXPECT_TRUE(capture.contains(MessageChannel::WARNING, std::string("audio_bus_missing bus=") + bus)) << bus;
    EXPECT_EQ(g.setting("audio", "music"), 0.5);
    g.apply_audio_setting("music", 0.75);
    EXPECT_EQ(g.setting("audio", "music"), 0.75);
}

TEST_F(GlobalSettingsTest, GraphicsSavesApplyTheOneKeyBeforeAnnouncingIt) {
    Global& g = start();
    std::vector<std::string> announced;
    g.graphics_settings_changed.connect([&](const std::string& key, const Value&) {
        // Runs while the signal is being sent, so it proves that the window already has the new
        // cap by then.
        EXPECT_EQ(window.get_max_fps(), 30);
        announced.push_back(key);
    });
    g.save_graphics_setting("fps_limit", 30);
    EXPECT_EQ(announced, std::vector<std::string>{"fps_limit"});
    g.graphics_settings_changed.disconnect_all();
    g.save_graphics_setting("fullscreen", true);
    EXPECT_EQ(window.get_mode(), engine::WindowMode::FULLSCREEN);
    g.save_graphics_setting("pixel_perfect", false);
    EXPECT_FALSE(nearest_filter());
    g.save_setting("graphics", "lights_enabled", false);  // plain save: mirror only, nobody told
    EXPECT_EQ(engine::ProjectSettings::get().get_setting("game/graphics/lights_enabled"), false);
}

}  // namespace

namespace {

TEST_F(GlobalSettingsTest, TooltipPopupsWearTheSharedFrameFromTheStart) {
    start(false);
    auto* popup = tree->get_root()->add_new<engine::Control>("Tip");
    // The popup gets no style of its own, so the margins read below must come from what is in
    // place for this variation once Global has started.
    popup->set_theme_type_variation("TooltipPanel");
    const engine::StyleBoxRef style = popup->get_theme_stylebox("panel");
    ASSERT_TRUE(style);
    EXPECT_FLOAT_EQ(style->get_margin(engine::SIDE_LEFT), 12.0f);
    EXPECT_FLOAT_EQ(style->get_margin(engine::SIDE_TOP), 10.0f);
}

TEST_F(GlobalSettingsTest, TheFrameCapFollowsTheDisplayUntilThePlayerChoosesOne) {
    struct Case {
        const char* file;
        int refresh_hz;
        int cap;
    };
    // The fifth case is the telling one: a cap of 60 written in the file equals the fallback but
    // still counts as chosen, so what matters is whether the file holds a valid key, not its
    // value.
    const Case cases[] = {
        {"", 75, 75},                                     // vsync on, the display says 75 Hz
        {"", 0, 60},                                      // the display does not say
        {"[graphics]\nvsync=false\n", 75, 60},            // no vsync: nothing to follow
        {"[graphics]\nfps_limit=120\n", 75, 120},         // the player's own cap stays
        {"[graphics]\nfps_limit=60\n", 144, 60},          // even when it equals the fallback
        {"[graphics]\nfps_limit=\"fast\"\n", 75, 75},     // a damaged value is no choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The cases share one fixture. The mirror is cleared so that a cap from the case before
        // does not linger, and vsync is switched back on because the third case turns it off in
        // the same window. The refresh rate is set before the start, when the cap is worked out.
        tree.reset();
        engine::ProjectSettings::get().reset();
        write_settings(c.file);
        window.set_refresh_rate(c.refresh_hz);
        window.set_vsync(true);
        start();
        EXPECT_EQ(window.get_max_fps(), c.cap);
    }
}

TEST_F(GlobalSettingsTest, AFollowedCapTracksVsyncAndAChosenOneOutlivesIt) {
    window.set_refresh_rate(75);
    Global& g = start();
    EXPECT_EQ(window.get_max_fps(), 75);
    g.save_graphics_setting("vsync", false);
    // Without vsync there is no display rate to follow, so the cap drops to 60 and returns to 75
    // when vsync comes back.
    EXPECT_EQ(window.get_max_fps(), 60);
    g.save_graphics_setting("vsync", true);
    EXPECT_EQ(window.get_max_fps(), 75);
    // Saving a cap turns it into the player's choice, so switching vsync off afterwards leaves 90
    // in place both in the window and in the file.
    g.save_graphics_setting("fps_limit", 90);
    g.save_graphics_setting("vsync", false);
    EXPECT_EQ(window.get_max_fps(), 90);
    EXPECT_EQ(saved().get_value("graphics", "fps_limit"), 90);
}

}  // namespace
