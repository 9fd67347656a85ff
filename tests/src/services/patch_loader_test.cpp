// The patch pack beside the executable: mounted over the packaged files with its
// code left out, refused when it is not a plain file, and said in one line only.

#include "src/services/patch_loader.h"

#include <gtest/gtest.h>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ResourcePackSet.h"
#include "src/core/log.h"
#include "tests/src/services/update_test_kit.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Starts a PatchLoader in a small scene tree over scratch folders and checks which files it serves
// and what it logs. The constructor writes the packaged files and an empty executable folder; a
// test then puts something, or nothing, at the pack path and calls start_up. That call returns the
// log lines about the patch and leaves the loader's answers in results, which is what the tests
// read, because the tree that holds the loader lives only during the call.
struct PatchFixture : ::testing::Test {
    // Must stay the first member: the paths below are initialised from it in the order of
    // declaration.
    update_kit::ScratchDir scratch;
    fs::path exe_dir = scratch.path / "bin";
    fs::path packaged = scratch.path / "packaged";
    fs::path pack = exe_dir / std::string(PatchLoader::PATCH_NAME);

    PatchFixture() {
        update_kit::write_text(packaged / "data/greeting.txt", "packaged");
        update_kit::write_text(packaged / "data/other.txt", "untouched");
        fs::create_directories(exe_dir);
    }
    // The lines the loader says after a start-up in a tree with the log.
    std::vector<std::string> start_up(const PatchLoader** loaded = nullptr) {
        // Declared ahead of the tree so that nothing said while the nodes are added and started is
        // missed.
        engine::MessageCapture capture;
        engine::SceneTree tree;
        tree.add_autoload_new<Log>("Log");
        auto* loader = tree.add_autoload_new<PatchLoader>(std::string(PatchLoader::NODE_NAME), exe_dir, packaged);
        // Steps twice, so the single line the tests expect also means that a later frame does not
        // repeat it.
        tree.step(0.0);
        tree.step(0.0);
        if (loaded) {
            *loaded = loader;
            // Copied out while the tree is alive, and only if the caller passed a pointer. The
            // greeting is dereferenced unchecked, which relies on the packaged copy written by the
            // constructor.
            results = {loader->patch_found(), loader->patch_ok(), *loader->files().read("data/greeting.txt"),
                       loader->files().read("tools/run.sh").has_value(), loader->files().read("data/tool.dat").has_value()};
        }
        std::vector<std::string> lines;
        for (const auto& m : capture.messages())
            if (m.text.find("patch_") != std::string::npos) lines.push_back(m.text);
        return lines;
    }
    struct Results {
        bool found = false, ok = false;
        std::string greeting;
        bool script_served = false, executable_served = false;
    } results;
};

TEST_F(PatchFixture, NoPackSaysNothingAndServesThePackagedFiles) {
    const PatchLoader* loader = nullptr;
    EXPECT_TRUE(start_up(&loader).empty());
    EXPECT_FALSE(results.found);
    EXPECT_EQ(results.greeting, "packaged");
}

TEST_F(PatchFixture, APackTakesThePlaceOfPackagedFilesButNeverServesCode) {
    // The script exists in the pack alone, so if it cannot be read, that is because the loader
    // withheld it.
    update_kit::write_zip(pack, {{"data/greeting.txt", "patched"}, {"tools/run.sh", "#!/bin/sh"}});
    const PatchLoader* loader = nullptr;
    const auto lines = start_up(&loader);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("patch_loaded"), std::string::npos);
    EXPECT_TRUE(results.ok);
    EXPECT_EQ(results.greeting, "patched");
    EXPECT_FALSE(results.script_served);
    // Either sign is enough: execute bits in the mode (0100755) mark a .dat file as code, and the
    // ending .SO does so in capitals and with mode 0. The image with 0100644 has neither.
    EXPECT_TRUE(PatchLoader::is_code_entry("data/tool.dat", 0100755));
    EXPECT_TRUE(PatchLoader::is_code_entry("lib/x.SO", 0));
    EXPECT_FALSE(PatchLoader::is_code_entry("assets/ui/frame.png", 0100644));
}

TEST_F(PatchFixture, ADamagedPackOrALinkIsReportedOnceAndThePackagedFilesStay) {
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases{
        {"not a zip", [&] { update_kit::write_text(pack, "PK\x03\x04 but cut short"); }},
        {"a link to a good pack",
         [&] {
             const fs::path real = scratch.path / "elsewhere.zip";
             update_kit::write_zip(real, {{"data/greeting.txt", "patched"}});
             // The link leads to a pack that would load, so the refusal can only come from its
             // being a link.
             fs::create_symlink(real, pack);
         }},
        {"a folder", [&] { fs::create_directories(pack); }},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // Clears what the case before left at the pack path. For a link this removes the link
        // itself, not the file it leads to.
        fs::remove_all(pack, ec);
        c.make();
        const PatchLoader* loader = nullptr;
        const auto lines = start_up(&loader);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("patch_load_failed"), std::string::npos) << c.what;
        // Found but not ok sets a refused pack apart from the start-up without one, where found is
        // false as well.
        EXPECT_TRUE(results.found) << c.what;
        EXPECT_FALSE(results.ok) << c.what;
        EXPECT_EQ(results.greeting, "packaged") << c.what;
    }
}

}  // namespace
}  // namespace game
