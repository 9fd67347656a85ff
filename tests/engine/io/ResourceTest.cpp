/*
 * Tests file lookup through archives mounted over a plain folder, and a loader that decodes such
 * files on worker threads. The archive mounted last is asked first and the folder comes after all
 * of them. For the loader, a small test format names each file's dependencies and decodes it once
 * these are loaded, after which the result is finished on the requesting thread and collected
 * once. Some tests hold decodes at a gate, which lets them observe the state in between without
 * timed sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <zip.h>

#include "engine/io/Random.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/ResourcePack.h"
#include "engine/io/ResourcePackSet.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("resource_test_" + Random::hex(8));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Parent folders come first, since ofstream creates files but no folders. The stream is a
    // temporary, closed at the end of its statement, so the file can be read right after.
    void write(const std::string& relative, const std::string& bytes) const {
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << bytes;
    }
};

// Writes a ZIP archive holding the given entries under their raw names.
void write_zip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // An ASSERT returns only from this helper, so the calling test carries on and would fail later
    // when it opens the archive.
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        // libzip doesn't copy the buffer, and the last argument of 0 leaves it with the caller.
        // The bytes are read in zip_close, so the entries must live until then.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Notes the thread of each stage, so a test can tell decoding on a worker from finishing on the
// main thread.
struct TextResource : Resource {
    std::string text;
    std::thread::id decoded_on;
    std::thread::id finished_on;
    std::vector<std::shared_ptr<Resource>> parts;  // a scene holds what it is made of
};

// "*.txt" is its own text; "*.scene" lists its dependencies one per line and
// joins their texts with "+". "*.gate" blocks its decode until the test opens the gate.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    // Nothing sets this back, so once the gate is open, decodes that arrive later pass straight
    // through.
    bool open = false;
    int running = 0;
    int max_running = 0;
    // Only ever grows, unlike running, so wait_started can't miss a decode that has already come
    // and gone.
    int started = 0;
    void enter() {
        std::unique_lock lock(mutex);
        ++running;
        ++started;
        max_running = std::max(max_running, running);
        // wait_started and the held decodes wait on the same condition variable. notify_one might
        // wake a held decode, which would go back to sleep, and leave the test waiting.
        cv.notify_all();
        // Waiting gives up the mutex, so further decodes can enter and be counted. It is held
        // again on return, which guards the decrement below.
        cv.wait(lock, [this] { return open; });
        --running;
    }
    void wait_started(int count) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return started >= count; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

struct TestFormat : ResourceLoaderFormat {
    // Not owned. The gate must outlive the loader, whose threads may still be inside enter; the
    // tests ensure this by declaring the gate first.
    Gate* gate = nullptr;
    // Atomic because several loader threads may decode at once, and mutable because decode is
    // const.
    mutable std::atomic<int> decodes{0};
    bool handles(std::string_view path) const override {
        return path.ends_with(".txt") || path.ends_with(".scene") || path.ends_with(".gate");
    }
    std::vector<std::string> dependencies(std::string_view path, const ResourcePackSet& files) const override {
        if (!path.ends_with(".scene")) return {};
        std::vector<std::string> out;
        // A scene that can't be read has no dependencies here; no error is raised at this point.
        std::istringstream lines(files.read(path).value_or(""));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) out.push_back(line);
        return out;
    }
    std::shared_ptr<Resource> decode(const ResourceLoadContext& context) const override {
        // Counted before any early return, so failed attempts are included.
        ++decodes;
        if (context.path.ends_with(".gate") && gate) gate->enter();
        std::optional<std::string> bytes = context.read();
        // A file whose text is "broken", such as bad.txt, plays the undecodable one. A null result
        // is how a format reports failure.
        if (!bytes || *bytes == "broken") return nullptr;
        auto out = std::make_shared<TextResource>();
        out->decoded_on = std::this_thread::get_id();
        if (context.path.ends_with(".scene")) {
            // Follows the order of the scene's lines. The plus sign is added only when there is
            // text already, so parts "A+B" and "A" give "A+B+A" with none in front. The cast
            // relies on TestFormat being the only format these loaders get.
            for (const auto& dep : context.dependencies) {
                if (!out->text.empty()) out->text += "+";
                out->text += static_cast<TextResource&>(*dep).text;
            }
            // Holding the parts keeps them alive, and so in the loader's weak cache, for as long
            // as the scene itself is held.
            out->parts = context.dependencies;
        } else {
            out->text = *bytes;
        }
        return out;
    }
    bool finish(Resource& resource) const override {
        static_cast<TextResource&>(resource).finished_on = std::this_thread::get_id();
        return true;
    }
};

// Turns null into a visible text, so a failed load shows as a mismatch and not as a crash.
std::string text_of(const std::shared_ptr<Resource>& r) {
    return r ? static_cast<TextResource&>(*r).text : std::string("<null>");
}

}  // namespace

TEST(ResourcePack, NormalizeKeepsPathsInsideTheirRoot) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"assets/a.png", "assets/a.png"}, {"res://assets/a.png", "assets/a.png"}, {"./a//b/./c", "a/b/c"},
        {"../a", std::nullopt},           {"a/../../b", std::nullopt},           {"a/..", std::nullopt},
        {"/etc/passwd", std::nullopt},    {"C:/x", std::nullopt},                {"a\\..\\b", std::nullopt},
        {std::string("a\0b", 3), std::nullopt}, {"", std::nullopt},             {"res://", std::nullopt},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(ResourcePack::normalize(in), want) << in;
}

TEST(ResourcePack, UnsafeEntryNamesAreNeverServed) {
    TempDir dir;
    write_zip(dir.path / "patch.pck", {{"assets/a.txt", "from pack"},
                                       {"../evil.txt", "x"},
                                       {"/abs.txt", "x"},
                                       {"assets/../../up.txt", "x"},
                                       {"a\\b.txt", "x"},
                                       {"assets/./dot.txt", "x"},
                                       {"C:/drive.txt", "x"}});
    std::string error;
    auto pack = ResourcePack::open(dir.path / "patch.pck", &error);
    ASSERT_NE(pack, nullptr) << error;
    // Of seven entries one is served and six are refused. "assets/./dot.txt" is among the six
    // although it stays inside the root, so entry names are not tidied up as requested paths are.
    EXPECT_EQ(pack->entries(), std::vector<std::string>{"assets/a.txt"});
    EXPECT_EQ(pack->refused_entry_count(), 6u);
    EXPECT_EQ(pack->read("res://assets/a.txt"), "from pack");
    EXPECT_EQ(pack->read("../evil.txt"), std::nullopt);
    // The refused entry isn't offered under its name without the dots either.
    EXPECT_FALSE(pack->has("evil.txt"));
    EXPECT_EQ(pack->list("assets"), std::vector<std::string>{"a.txt"});
}

TEST(ResourcePackSet, MountedPacksOverridePackagedFilesAndStayConfined) {
    TempDir dir;
    const fs::path root = dir.path / "game";
    dir.write("game/assets/a.txt", "packaged a");
    dir.write("game/assets/b.txt", "packaged b");
    dir.write("outside.txt", "secret");
    write_zip(dir.path / "first.pck", {{"assets/a.txt", "first a"}, {"assets/c.txt", "first c"}});
    write_zip(dir.path / "second.pck", {{"assets/a.txt", "second a"}});

    ResourcePackSet files(root);
    EXPECT_EQ(files.read("assets/a.txt"), "packaged a");
    ASSERT_TRUE(files.mount(dir.path / "first.pck"));
    ASSERT_TRUE(files.mount(dir.path / "second.pck"));
    EXPECT_EQ(files.pack_count(), 2u);
    EXPECT_EQ(files.read("assets/a.txt"), "second a");  // the last mounted pack wins
    EXPECT_EQ(files.read("res://assets/b.txt"), "packaged b");
    EXPECT_EQ(files.read("assets/c.txt"), "first c");
    EXPECT_EQ(files.source_of("assets/a.txt"), dir.path / "second.pck");
    // The list merges both packs and the folder. a.txt is in all three but appears once.
    EXPECT_EQ(files.list("assets"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    // outside.txt does exist one level above the root, so an empty result means a refusal and not
    // just a missing file.
    EXPECT_EQ(files.read("../outside.txt"), std::nullopt);
    EXPECT_FALSE(files.exists("assets/../../outside.txt"));
    EXPECT_EQ(files.read(root.string() + "/assets/a.txt"), std::nullopt);  // absolute paths are refused
}

TEST(ResourcePackSet, DamagedOrMissingPackLeavesPackagedFilesInForce) {
    TempDir dir;
    dir.write("game/assets/a.txt", "packaged a");
    // Starts with the signature of a ZIP entry, so a look at the first four bytes alone would take
    // it for an archive.
    dir.write("broken.pck", "PK\x03\x04 this is not really an archive");
    ResourcePackSet files(dir.path / "game");
    std::string error;
    EXPECT_FALSE(files.mount(dir.path / "broken.pck", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(files.mount(dir.path / "missing.pck"));
    EXPECT_EQ(files.pack_count(), 0u);
    EXPECT_EQ(files.read("assets/a.txt"), "packaged a");
}

class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("a.txt", "A");
        dir.write("b.txt", "B");
        dir.write("c.txt", "C");
        dir.write("bad.txt", "broken");
        // scene.scene gives "A+B". nested.scene builds on it and names a.txt a second time, which
        // makes a.txt a shared dependency.
        dir.write("scene.scene", "a.txt\nb.txt\n");
        dir.write("nested.scene", "scene.scene\na.txt\n");
        dir.write("missing_dep.scene", "a.txt\nnope.txt\n");
        dir.write("cycle_a.scene", "cycle_b.scene\n");
        dir.write("cycle_b.scene", "cycle_a.scene\n");
        dir.write("escape.scene", "../outside.txt\n");
        for (int i = 0; i < 6; ++i) dir.write("g" + std::to_string(i) + ".gate", "G" + std::to_string(i));
        files = std::make_unique<ResourcePackSet>(dir.path);
    }
    // The loader owns the format and the fixture keeps a plain pointer to read its counter, so
    // format is valid only while that loader lives. Both the gate and the pointer are set before
    // the move, which leaves f empty.
    std::unique_ptr<ResourceLoader> make_loader(int threads, Gate* gate = nullptr) {
        auto loader = std::make_unique<ResourceLoader>(*files, threads);
        auto f = std::make_unique<TestFormat>();
        f->gate = gate;
        format = f.get();
        loader->add_format(std::move(f));
        return loader;
    }
    // Members are destroyed in reverse order, so the file set is gone before its folder is
    // deleted.
    TempDir dir;
    std::unique_ptr<ResourcePackSet> files;
    TestFormat* format = nullptr;
};

TEST_F(ResourceLoaderTest, BlockingLoadsUseTheCacheAndDependencies) {
    auto loader = make_loader(2);
    EXPECT_EQ(loader->get_dependencies("nested.scene"), (std::vector<std::string>{"scene.scene", "a.txt"}));
    auto nested = loader->load("res://nested.scene");
    EXPECT_EQ(text_of(nested), "A+B+A");
    EXPECT_EQ(nested->get_path(), "nested.scene");
    EXPECT_EQ(loader->load("a.txt"), loader->load("./a.txt"));  // one object per path while held
    // The four are nested.scene, scene.scene, a.txt and b.txt. The two loads above add none, as
    // nested still holds a.txt.
    EXPECT_EQ(format->decodes.load(), 4);  // a.txt once, though needed twice
    nested.reset();
    EXPECT_FALSE(loader->has_cached("nested.scene"));  // held weakly: gone with its last holder
    // The scene's list of parts was the last holder of a.txt, so it goes together with the scene.
    EXPECT_FALSE(loader->has_cached("a.txt"));

    // In turn: undecodable content, no such file, a missing dependency, a cycle, a dependency
    // outside the root, and a type that no format handles.
    for (const char* bad : {"bad.txt", "nope.txt", "missing_dep.scene", "cycle_a.scene", "escape.scene", "x.png"})
        EXPECT_EQ(loader->load(bad), nullptr) << bad;
}

TEST_F(ResourceLoaderTest, ThreadedLoadsCompleteOnTheMainThreadAndAreCollectedOnce) {
    auto loader = make_loader(3);
    const auto main_thread = std::this_thread::get_id();
    ASSERT_TRUE(loader->load_threaded_request("nested.scene"));
    ASSERT_TRUE(loader->load_threaded_request("nested.scene"));  // the same request
    ASSERT_TRUE(loader->load_threaded_request("b.txt"));
    // A missing file and an escaping path are turned down at once, so they leave no request behind
    // to collect.
    EXPECT_FALSE(loader->load_threaded_request("nope.txt"));
    EXPECT_FALSE(loader->load_threaded_request("../a.txt"));
    // a.txt is loading only as a part of nested.scene. Status is kept for requested paths, not for
    // their dependencies.
    EXPECT_EQ(loader->load_threaded_get_status("a.txt"), ResourceLoader::ThreadLoadStatus::INVALID_RESOURCE);

    auto nested = loader->load_threaded_get("nested.scene");  // waits
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(text_of(nested), "A+B+A");
    EXPECT_EQ(static_cast<TextResource&>(*nested).finished_on, main_thread);
    EXPECT_EQ(loader->load_threaded_get("nested.scene"), nullptr);  // taken once
    EXPECT_EQ(loader->load_threaded_get_status("nested.scene"), ResourceLoader::ThreadLoadStatus::INVALID_RESOURCE);

    double progress = 0.0;
    ResourceLoader::ThreadLoadStatus status;
    while ((status = loader->load_threaded_get_status("b.txt", &progress)) ==
           ResourceLoader::ThreadLoadStatus::IN_PROGRESS) {
        EXPECT_LT(progress, 1.0);
        std::this_thread::yield();
    }
    EXPECT_EQ(status, ResourceLoader::ThreadLoadStatus::LOADED);
    EXPECT_EQ(progress, 1.0);
    EXPECT_EQ(text_of(loader->load_threaded_get("b.txt")), "B");
    EXPECT_EQ(loader->request_count(), 0u);
    EXPECT_EQ(format->decodes.load(), 4);  // a.txt decoded once though needed twice
    // Cached while held: a new request completes without decoding again.
    ASSERT_TRUE(loader->load_threaded_request("nested.scene"));
    EXPECT_EQ(loader->load_threaded_get_status("nested.scene"), ResourceLoader::ThreadLoadStatus::LOADED);
    EXPECT_EQ(loader->load_threaded_get("nested.scene"), nested);
    EXPECT_EQ(format->decodes.load(), 4);

    // Polled, never waited for: decoded on a loader thread, completed on this one.
    ASSERT_TRUE(loader->load_threaded_request("c.txt"));
    // finish must run inside one of the loader calls made here, since the main thread does nothing
    // else in the meantime.
    while (loader->load_threaded_get_status("c.txt") == ResourceLoader::ThreadLoadStatus::IN_PROGRESS)
        std::this_thread::yield();
    auto c = loader->load_threaded_get("c.txt");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(static_cast<TextResource&>(*c).decoded_on, main_thread);
    EXPECT_EQ(static_cast<TextResource&>(*c).finished_on, main_thread);
}

TEST_F(ResourceLoaderTest, FailuresReachTheRequestAndItsDependents) {
    auto loader = make_loader(2);
    // All three requests are accepted because the files themselves exist; what is wrong with them
    // comes out later.
    ASSERT_TRUE(loader->load_threaded_request("bad.txt"));
    ASSERT_TRUE(loader->load_threaded_request("missing_dep.scene"));
    ASSERT_TRUE(loader->load_threaded_request("cycle_a.scene"));
    EXPECT_EQ(loader->load_threaded_get("bad.txt"), nullptr);
    EXPECT_EQ(loader->load_threaded_get_status("missing_dep.scene"), ResourceLoader::ThreadLoadStatus::FAILED);
    EXPECT_EQ(loader->load_threaded_get_status("cycle_a.scene"), ResourceLoader::ThreadLoadStatus::FAILED);
    // Collecting a failed request returns null and also removes it, which the count of zero at the
    // end relies on.
    EXPECT_EQ(loader->load_threaded_get("missing_dep.scene"), nullptr);
    EXPECT_EQ(loader->load_threaded_get("cycle_a.scene"), nullptr);
    // A dependency already under way when its dependent failed still finishes, then is forgotten.
    EXPECT_EQ(text_of(loader->load("a.txt")), "A");
    EXPECT_EQ(loader->request_count(), 0u);
}

TEST_F(ResourceLoaderTest, NoMoreDecodesRunThanThereAreThreads) {
    // Declared before the loader and so destroyed after it, as the worker threads reach the gate
    // through a plain pointer.
    Gate gate;
    auto loader = make_loader(2, &gate);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(loader->load_threaded_request("g" + std::to_string(i) + ".gate"));
    // From here both threads are held at the gate, so the numbers checked next can't shift.
    gate.wait_started(2);
    loader->poll();
    EXPECT_EQ(loader->running_count(), 2u);
    double progress = 1.0;
    // g5 was requested last and can't have begun while both threads are held. As progress started
    // at 1.0, the 0.0 must have been written by this call.
    EXPECT_EQ(loader->load_threaded_get_status("g5.gate", &progress), ResourceLoader::ThreadLoadStatus::IN_PROGRESS);
    EXPECT_EQ(progress, 0.0);
    // Must come before the collecting loop, because each get waits for a decode that the gate
    // would otherwise hold for good.
    gate.release();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(text_of(loader->load_threaded_get("g" + std::to_string(i) + ".gate")),
                                          "G" + std::to_string(i));
    // Exactly 2 shows that both threads were in use at once and that no third decode ever joined
    // them.
    EXPECT_EQ(gate.max_running, 2);
    EXPECT_EQ(loader->running_count(), 0u);
}

TEST_F(ResourceLoaderTest, DependencyProgressCountsFinishedParts) {
    dir.write("gated.scene", "a.txt\nb.txt\ng0.gate\n");
    Gate gate;
    // Four threads, so the one held at the gate leaves others free to decode the two text files.
    auto loader = make_loader(4, &gate);
    ASSERT_TRUE(loader->load_threaded_request("gated.scene"));
    gate.wait_started(1);
    double progress = 0.0;
    // a.txt and b.txt finish; g0 is held at the gate; the scene waits: 2 of 4 parts.
    while (loader->load_threaded_get_status("gated.scene", &progress) ==
               ResourceLoader::ThreadLoadStatus::IN_PROGRESS &&
           progress < 0.5)
        std::this_thread::yield();
    EXPECT_DOUBLE_EQ(progress, 0.5);
    gate.release();
    EXPECT_EQ(text_of(loader->load_threaded_get("gated.scene")), "A+B+G0");
}

TEST_F(ResourceLoaderTest, DestroyingTheLoaderWithQueuedWorkIsSafe) {
    Gate gate;
    // With a single thread, one decode is held at the gate and the other five requests have to
    // queue.
    auto loader = make_loader(1, &gate);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(loader->load_threaded_request("g" + std::to_string(i) + ".gate"));
    gate.wait_started(1);
    // The gate is opened from a second thread because reset blocks this one until the held decode
    // ends. A release placed after reset would never be reached.
    std::thread opener([&] { gate.release(); });
    loader.reset();  // waits for the running decode, drops the rest
    opener.join();
    // A higher number would mean that queued requests were still decoded during shutdown.
    EXPECT_EQ(gate.started, 1);
}
