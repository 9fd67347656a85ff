/*
 * Lets item tests run against files they write themselves instead of the game's own data. SetUp
 * creates an empty folder and makes it the data root, the test then writes definitions, pictures
 * and texts into it, and start_items() adds the catalog that reads them. That order matters,
 * because the catalog reads the folder when it is added. The data root, the clock mode and the
 * translations are global to the process, so TearDown sets them back for the next test.
 */
#pragma once
// A packaged-data folder of its own per test (item, condition and action
// files, pictures, texts), a tree with the log and the item catalog, a manual
// clock and a capture of the log's messages.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "src/stores/items_db.h"
#include "src/core/log.h"

namespace items_test {

namespace fs = std::filesystem;
using engine::Value;

class ItemsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name joins suite and test, so test B of suite A works in items_A_B and tests running
        // side by side do not share files.
        root = fs::path(::testing::TempDir()) / (std::string("items_") + info->test_suite_name() + "_" + info->name());
        // A run that was killed never reached TearDown and may have left its folder behind, and
        // old definitions in it would be loaded together with the new ones.
        fs::remove_all(root);
        fs::create_directories(root / "data" / "items");
        fs::create_directories(root / "assets" / "items");
        engine::Paths::set_data_root(root);
        engine::Clock::set_manual(true);
        engine::Clock::advance_seconds(10.0);
        engine::TranslationServer::get().clear();
        log = tree.add_autoload_new<game::Log>("Log");
    }
    void TearDown() override {
        engine::Paths::set_data_root({});
        engine::Clock::set_manual(false);
        engine::TranslationServer::get().clear();
        // With an error code remove_all reports a failure there instead of throwing, so a file
        // that cannot be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void write_text(const std::string& relative, const std::string& text) const {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps line ends exactly as given on every platform. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement and can be
        // read at once.
        std::ofstream(path, std::ios::binary) << text;
    }
    void write_def(const Value& def) const {
        // The file is named after the definition's id, which must therefore be present and a
        // string: "torch" goes to data/items/torch.json.
        write_text("data/items/" + def["id"].get<std::string>() + ".json", engine::Json::stringify(def));
    }
    // A picture strip of `frames` square frames, frame k filled with grey k*10.
    void write_icon(const std::string& id, int size = 32, int frames = 1, int empty_bottom_rows = 0) const {
        // The frames lie side by side: 8 frames of 16 pixels make a picture of 128 by 16. The fill
        // leaves out the lowest `empty_bottom_rows` rows of each frame, which keep the new image's
        // initial pixels. Grey values grow by 10 a frame, so 26 frames (0 to 250) fit into a byte.
        engine::Image image(size * frames, size);
        for (int f = 0; f < frames; ++f)
            image.fill_rect({f * size, 0, size, size - empty_bottom_rows},
                            engine::Color::from_rgba8(f * 10, f * 10, f * 10, 255));
        const fs::path path = root / "assets" / "items" / (id + ".png");
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(image.save_png(path.string()));
    }
    void translate(const std::string& key, const std::string& text) const {
        engine::TranslationServer::get().add_translation("en", key, text);
    }
    // Adds the catalog service: it reads the folder now.
    game::ItemsDB& start_items() {
        // `items` stays null until this call, so a test that needs the catalog has to go through
        // here first.
        items = tree.add_autoload_new<game::ItemsDB>("ItemsDB");
        return *items;
    }
    [[nodiscard]] int warnings_with(std::string_view part) const {
        int n = 0;
        // The comparison adds 0 or 1, so a message that contains the part twice still counts once.
        for (const std::string& text : capture.warnings()) n += text.find(part) != std::string::npos;
        return n;
    }

    // A torch: lit, low, dying and out of 3,600,000, 60,000, 10,000 and 0 ms, 8 frames.
    static Value torch_def() {
        // `from` and `to` are both inclusive: 0 to 3, 4 to 5, 6 and 7 together cover the 8 frames
        // without a gap. The two states with a single frame have nothing to play and so a speed of
        // 0.
        auto state = [](const char* id, int ms, int from, int to, double fps) {
            return Value{{"id", id}, {"duration_ms", ms}, {"from", from}, {"to", to}, {"fps", fps}};
        };
        return {{"id", "torch"},
                {"type", "light"},
                {"light_source",
                 {{"frame_size", 16},
                  {"states", Value::array({state("lit", 3600000, 0, 3, 10.0), state("low", 60000, 4, 5, 5.0),
                                           state("dying", 10000, 6, 6, 0.0), state("out", 0, 7, 7, 0.0)})}}}};
    }

    fs::path root;
    // Members are destroyed in reverse order, so the tree goes before the capture. Both outlive
    // TearDown, which means that the services are destroyed after the folder has been deleted and
    // the data root reset.
    engine::MessageCapture capture;
    engine::SceneTree tree;
    game::Log* log = nullptr;
    game::ItemsDB* items = nullptr;
};

}  // namespace items_test
