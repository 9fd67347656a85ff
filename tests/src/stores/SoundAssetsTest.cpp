// The committed sounds must be what the sound generator makes today.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "engine/audio/AudioStream.h"
#include "engine/io/Files.h"
#include "tools/content/sounds/sample_sounds.h"
#include "tools/content/sounds/synth.h"

namespace {

namespace fs = std::filesystem;
// Renders every sound recipe anew and holds the results against the files kept under the source
// root. The files are checked both ways, for entries without a current file and for files without
// an entry, and then decoded to check their format, length and loudness. Encoded bytes are
// compared first, and the decoded sound decides only when they differ. Each test renders for
// itself, so the tests can run in any order.
const fs::path ROOT = SOURCE_ROOT;

// The view borrows the vector's memory without a copy, so the bytes must outlive whatever reads
// the view.
std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Root-mean-square difference of two decodings, relative to the first one's level.
double relative_difference(const engine::AudioStream& a, const engine::AudioStream& b) {
    // A length mismatch or an empty sound counts as wholly different, which fails the caller's
    // 0.05 limit; it also keeps the loop from reading past the end of b.
    if (a.get_frame_count() != b.get_frame_count() || a.get_frame_count() == 0) return 1.0;
    double diff = 0.0, level = 0.0;
    for (std::size_t i = 0; i < a.get_frame_count(); ++i) {
        const double x = a.sample(i, 0), y = b.sample(i, 0);
        diff += (x - y) * (x - y);
        level += x * x;
    }
    // With a steady 0.50 in a and 0.49 in b, diff / level is 0.0001 / 0.25 per frame, so the
    // result is 0.02 and passes. A silent a gives 1.0 instead of a division by zero.
    return level > 0.0 ? std::sqrt(diff / level) : 1.0;
}

TEST(SoundAssets, CommittedFilesAreCurrent) {
    const auto entries = content::sounds::render_sounds();
    // The count is pinned, so adding or dropping a recipe fails here until this number is changed
    // too.
    ASSERT_EQ(entries.size(), 47u);
    std::set<std::string> paths;
    for (const auto& entry : entries) {
        paths.insert(entry.path);
        const auto committed = engine::Files::read_bytes(ROOT / entry.path);
        ASSERT_TRUE(committed) << entry.path << " is missing; run content_sounds";
        const auto fresh = content::sounds::encode_sound(entry);
        if (fresh == *committed) continue;
        // Another release of the encoder may write other bytes for the same
        // samples; what must match is the sound.
        const auto old_sound = engine::AudioStream::decode_ogg(as_text(*committed));
        const auto new_sound = engine::AudioStream::decode_ogg(as_text(fresh));
        ASSERT_TRUE(old_sound && new_sound) << entry.path;
        EXPECT_LT(relative_difference(*new_sound, *old_sound), 0.05) << entry.path << " is out of date; run content_sounds";
    }
    // The loop above starts from the entries and cannot notice a leftover file, so this one starts
    // from the folders. It needs the full set of paths, and generic_string gives forward slashes
    // on every platform for the lookup.
    for (const std::string& folder : content::sounds::sound_folders()) {
        for (const auto& file : fs::recursive_directory_iterator(ROOT / folder)) {
            if (!file.is_regular_file()) continue;
            const std::string relative = fs::relative(file.path(), ROOT).generic_string();
            EXPECT_TRUE(paths.contains(relative)) << relative << " is stale; run content_sounds";
        }
    }
}

TEST(SoundAssets, EveryRecordingDecodesToItsSamples) {
    for (const auto& entry : content::sounds::render_sounds()) {
        const auto bytes = engine::Files::read_bytes(ROOT / entry.path);
        ASSERT_TRUE(bytes) << entry.path;
        std::string error;
        const auto sound = engine::AudioStream::decode_ogg(as_text(*bytes), &error);
        ASSERT_TRUE(sound) << entry.path << ": " << error;
        EXPECT_EQ(sound->get_channels(), 1) << entry.path;
        EXPECT_EQ(sound->get_sample_rate(), content::sounds::SAMPLE_RATE) << entry.path;
        // One sample per frame holds only because the sound is mono, as checked above.
        EXPECT_EQ(sound->get_frame_count(), entry.pcm.size()) << entry.path;
        // Short one-shots that are heard: never silent, never past a second and a half.
        EXPECT_GT(sound->get_length(), 0.02) << entry.path;
        EXPECT_LT(sound->get_length(), 1.5) << entry.path;
        auto loudest = 0;
        for (std::int16_t s : sound->samples()) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        EXPECT_GT(loudest, 16000) << entry.path;
    }
}

TEST(SoundAssets, RecipesAreDeterministicAndVariantsDiffer) {
    const auto first = content::sounds::render_sounds();
    const auto second = content::sounds::render_sounds();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].pcm, second[i].pcm) << first[i].path;
    // Only neighbours are compared, starting at 1 so that i - 1 stays in range.
    for (std::size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i].pcm, first[i - 1].pcm) << first[i].path;
}

}  // namespace
