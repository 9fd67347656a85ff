/*
 * Drives the audio engine from raw bytes up to mixed samples without needing a sound card. Byte
 * strings, read from fixture files or built in memory, go through AudioStream::decode, while the
 * playback tests use constant signals, so an expected output is a plain product of volumes. Some
 * tests own an AudioServer directly and call mix or _process themselves; those on AudioTree put
 * the server in a scene tree and advance it with tree.step. In both cases playback moves only when
 * the test moves it, which makes positions, voice counts and finish signals exact.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioStreamFormat.h"
#include "engine/audio/AudioStreamPlayer.h"
#include "engine/audio/AudioVoicePool.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ResourceLoader.h"

using namespace engine;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
// string rather than an error, so the decoding test notices it through its ASSERT on the decoded
// stream.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/audio/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A constant signal: every sample at `level` of full scale.
std::shared_ptr<AudioStream> dc(double seconds, double level = 0.5, int rate = 48000, int channels = 1) {
    // The frame count is cut to a whole number: 1.0 s at 48000 gives 48000 frames. The level is
    // scaled by 32768, so 0.5 is stored as 16384; it must stay below 1.0, as 32768 doesn't fit a
    // 16-bit sample.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    return AudioStream::from_samples(rate, channels,
                                     std::vector<std::int16_t>(frames * static_cast<std::size_t>(channels),
                                                               static_cast<std::int16_t>(level * 32768)));
}

// Takes the largest absolute sample of one channel, so negative swings count too. A stream without
// frames gives 0.
float peak(const AudioStream& s, int channel) {
    float p = 0.0f;
    for (std::size_t f = 0; f < s.get_frame_count(); ++f) p = std::max(p, std::fabs(s.sample(f, channel)));
    return p;
}

// A WAV file in memory: one format chunk, optional extra chunks, one data chunk.
std::string wav_bytes(std::uint16_t tag, int channels, int rate, int bits, const std::string& data,
                      const std::string& extra_chunks = "", bool extensible = false, bool unpatched = false) {
    // RIFF numbers are stored low byte first, whatever the machine's own order; u32 is built from
    // two u16 with the low half first.
    auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    auto u32 = [&](std::uint32_t v) { return u16(static_cast<std::uint16_t>(v & 0xffff)) + u16(static_cast<std::uint16_t>(v >> 16)); };
    // Bytes per frame, in whole numbers: 16-bit stereo gives 4, while the 4-bit mono case of the
    // refusal test gives 0.
    const int align = channels * bits / 8;
    std::string fmt = u16(extensible ? 0xFFFE : tag) + u16(static_cast<std::uint16_t>(channels)) + u32(static_cast<std::uint32_t>(rate)) +
                      u32(static_cast<std::uint32_t>(rate * align)) + u16(static_cast<std::uint16_t>(align)) + u16(static_cast<std::uint16_t>(bits));
    // The extensible form announces 22 more bytes: 2 for the valid bits, 4 for the speaker mask
    // and 16 for the sub-format, which begins with the real tag. The other 14 bytes of the
    // sub-format are filler, so a decoder has to go by the tag alone.
    if (extensible) fmt += u16(22) + u16(static_cast<std::uint16_t>(bits)) + u32(3) + u16(tag) + std::string(14, '\x01');
    // The extra chunks are inserted as given, so the caller supplies their ids, sizes and pad
    // bytes. An unpatched file claims 0xFFFFFFFF bytes of data, as a writer leaves it when it
    // never returns to fill in the size; the samples then run to the end of the file.
    std::string body = "WAVEfmt " + u32(static_cast<std::uint32_t>(fmt.size())) + fmt + extra_chunks + "data" +
                       u32(unpatched ? 0xFFFFFFFFu : static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

// gtest makes a new fixture object per test, so buses, voices and mutes never carry over. The
// server belongs to the tree, and the pointer here is only for reaching it.
struct AudioTree : ::testing::Test {
    SceneTree tree;
    AudioServer* server = nullptr;
    void SetUp() override { server = tree.add_autoload_new<AudioServer>("AudioServer", AudioServer::DeviceChoice::NULL_DEVICE); }
};

}  // namespace

TEST(AudioBus, DecibelConversions) {
    EXPECT_DOUBLE_EQ(AudioServer::db_to_linear(0.0), 1.0);
    EXPECT_NEAR(AudioServer::db_to_linear(-6.0206), 0.5, 1e-4);
    EXPECT_NEAR(AudioServer::db_to_linear(6.0206), 2.0, 1e-4);
    EXPECT_EQ(AudioServer::db_to_linear(-80.0), 0.0);  // the silence floor mutes
    EXPECT_EQ(AudioServer::db_to_linear(-200.0), 0.0);
    // NaN has to come out as silence, since a NaN gain would spread to the samples it multiplies.
    EXPECT_EQ(AudioServer::db_to_linear(std::nan("")), 0.0);
    EXPECT_NEAR(AudioServer::linear_to_db(0.5), -6.0206, 1e-4);
    EXPECT_EQ(AudioServer::linear_to_db(0.0), -80.0);
    // 1e-9 would be -180 dB; the result is held at the floor of -80.
    EXPECT_EQ(AudioServer::linear_to_db(1e-9), -80.0);
}

TEST(AudioBus, LayoutVolumesMutesAndSends) {
    AudioServer server(AudioServer::DeviceChoice::NULL_DEVICE);
    ASSERT_EQ(server.get_bus_count(), 3);
    const int master = server.get_bus_index("Master");
    const int music = server.get_bus_index("Music");
    const int effects = server.get_bus_index("Effects");
    EXPECT_EQ(master, 0);
    EXPECT_GT(music, 0);
    EXPECT_GT(effects, 0);
    EXPECT_EQ(server.get_bus_index("Voice"), -1);

    server.set_bus_volume_db(music, AudioServer::linear_to_db(0.5));
    server.set_bus_volume_db(master, AudioServer::linear_to_db(0.5));
    EXPECT_NEAR(server.get_bus_gain(music), 0.25, 1e-9);  // a bus's volume times every bus it sends to
    EXPECT_NEAR(server.get_bus_gain(effects), 0.5, 1e-9);
    EXPECT_NEAR(server.get_bus_gain(master), 0.5, 1e-9);

    server.set_bus_mute(music, true);
    EXPECT_EQ(server.get_bus_gain(music), 0.0);
    EXPECT_NEAR(server.get_bus_gain(effects), 0.5, 1e-9);  // a sibling is untouched
    server.set_bus_mute(music, false);
    server.set_bus_mute(master, true);
    // Music's own mute is already lifted here, so the zero comes from Master alone, through the
    // product along the sends.
    EXPECT_EQ(server.get_bus_gain(music), 0.0);
    EXPECT_EQ(server.get_bus_gain(effects), 0.0);
    EXPECT_TRUE(server.is_bus_mute(master));
    EXPECT_EQ(server.get_bus_volume_db(master), AudioServer::linear_to_db(0.5));  // mute keeps the volume
    server.set_bus_mute(master, false);

    const int ui = server.add_bus("Interface", "Effects");
    ASSERT_GT(ui, effects);
    server.set_bus_volume_db(ui, -6.0206);
    EXPECT_NEAR(server.get_bus_gain(ui), 0.25, 1e-4);  // 0.5 here, 1.0 on Effects, 0.5 on Master
    EXPECT_EQ(server.add_bus("Interface", "Master"), -1);  // names are unique
    EXPECT_EQ(server.add_bus("Orphan", "Nowhere"), -1);

    // The volume is clamped when it is stored, so reading it back gives the floor and not -500.
    // Interface sends to Effects and falls silent with it.
    server.set_bus_volume_db(effects, -500.0);
    EXPECT_EQ(server.get_bus_volume_db(effects), AudioServer::SILENCE_DB);
    EXPECT_EQ(server.get_bus_gain(ui), 0.0);
    EXPECT_NEAR(server.get_bus_gain(-1), 0.5, 1e-9);  // unknown bus index: as Master
}

TEST(AudioBus, MixedOutputFollowsBusAndVoiceVolume) {
    AudioServer server(AudioServer::DeviceChoice::NULL_DEVICE);
    const int effects = server.get_bus_index("Effects");
    server.set_bus_volume_db(effects, AudioServer::linear_to_db(0.5));
    // This voice adds 0.5 for the sample, times 0.5 for its own volume, times 0.5 for the bus,
    // which is 0.125.
    server.start_voice(dc(0.1, 0.5), {effects, AudioServer::linear_to_db(0.5), 1.0, 0.0});
    server.start_voice(dc(0.1, 0.25), {server.get_bus_index("Music"), 0.0, 1.0, 0.0});
    std::vector<float> out(2 * 64);
    // The count is in frames and the output is interleaved stereo, hence two floats for each of
    // the 64 frames. The voices last 0.1 s, far longer than the few blocks mixed here, so none
    // runs out between the checks.
    server.mix(out.data(), 64);
    // 0.5 * 0.5 * 0.5 from Effects plus 0.25 from Music, on both channels of a mono source.
    for (float v : out) EXPECT_NEAR(v, 0.375, 1e-3);
    // The mute must hold from the first sample of the next block. The 0.125 left also shows that
    // mix overwrites the buffer and doesn't add to the 0.375 already in it.
    server.set_bus_mute(server.get_bus_index("Music"), true);
    server.mix(out.data(), 64);
    EXPECT_NEAR(out[0], 0.125, 1e-3);
    // Loud sums are clipped, never wrapped.
    for (int i = 0; i < 8; ++i) server.start_voice(dc(0.1, 0.9), {0, 0.0, 1.0, 0.0});
    // Eight voices of 0.9 on Master plus the 0.125 from Effects come to about 7.3, which must be
    // cut to exactly 1.0.
    server.mix(out.data(), 64);
    EXPECT_EQ(out[10], 1.0f);
}

TEST(AudioDecode, WavAndOggFixtures) {
    std::string error;
    auto wav = AudioStream::decode(fixture("tone_mono16.wav"), &error);
    ASSERT_NE(wav, nullptr) << error;
    EXPECT_EQ(wav->get_sample_rate(), 22050);
    EXPECT_EQ(wav->get_channels(), 1);
    EXPECT_EQ(wav->get_frame_count(), 2205u);
    EXPECT_NEAR(wav->get_length(), 0.1, 1e-9);
    EXPECT_NEAR(peak(*wav, 0), 0.5, 0.001);
    EXPECT_NEAR(wav->sample(0, 0), 0.0, 1e-4);

    auto ogg = AudioStream::decode(fixture("tone_stereo.ogg"), &error);
    ASSERT_NE(ogg, nullptr) << error;
    EXPECT_EQ(ogg->get_sample_rate(), 44100);
    EXPECT_EQ(ogg->get_channels(), 2);
    EXPECT_EQ(ogg->get_frame_count(), 11025u);
    EXPECT_NEAR(peak(*ogg, 0), 0.5, 0.05);  // lossy: near the source's levels
    EXPECT_NEAR(peak(*ogg, 1), 0.25, 0.05);
}

TEST(AudioDecode, WavSampleFormats) {
    const std::int16_t half = 16384;
    float f = 0.5f;
    // The float's bytes are copied in the machine's own order, which matches the WAV layout on a
    // little-endian machine.
    std::string f32(4, '\0');
    std::memcpy(f32.data(), &f, 4);
    struct Case {
        const char* name;
        std::string bytes;
        int channels;
        float first;
    };
    // Samples with zero bytes in them are built with an explicit length, because a plain literal
    // would end at the first zero. The LIST chunk states 3 bytes and carries a fourth as padding,
    // so a reader must skip to an even offset to find the data. Its literal is split before "abc"
    // because those letters are hex digits and would otherwise join the escape.
    const std::vector<Case> cases = {
        {"8-bit unsigned", wav_bytes(1, 1, 8000, 8, std::string("\xC0\x80", 2)), 1, 0.5f},
        {"16-bit", wav_bytes(1, 1, 8000, 16, std::string{static_cast<char>(half & 0xff), static_cast<char>(half >> 8)}), 1, 0.5f},
        {"24-bit", wav_bytes(1, 1, 8000, 24, std::string("\x00\x00\x40", 3)), 1, 0.5f},
        {"32-bit float", wav_bytes(3, 1, 8000, 32, f32), 1, 0.5f},
        {"extensible 16-bit stereo", wav_bytes(1, 2, 8000, 16, std::string("\x00\x40\x00\xC0", 4), "", true), 2, 0.5f},
        {"odd chunk before data", wav_bytes(1, 1, 8000, 16, std::string("\x00\x40", 2), std::string("LIST\x03\x00\x00\x00" "abc\x00", 12)), 1, 0.5f},
        {"unpatched data size", wav_bytes(1, 1, 8000, 16, std::string("\x00\x40\x00\x40", 4), "", false, true), 1, 0.5f},
    };
    for (const Case& c : cases) {
        std::string error;
        auto s = AudioStream::decode(c.bytes, &error);
        ASSERT_NE(s, nullptr) << c.name << ": " << error;
        EXPECT_EQ(s->get_channels(), c.channels) << c.name;
        EXPECT_NEAR(s->sample(0, 0), c.first, 0.01) << c.name;
        EXPECT_EQ(s->get_sample_rate(), 8000) << c.name;
    }
    // The index picks the extensible stereo case, so a case added before it must move this number.
    // The right channel checks both the sign and the interleaving.
    auto stereo = AudioStream::decode(cases[4].bytes);
    EXPECT_NEAR(stereo->sample(0, 1), -0.5, 0.01);
}

TEST(AudioDecode, RefusesWhatItCannotPlay) {
    const std::string good = fixture("tone_mono16.wav");
    std::string ogg = fixture("tone_stereo.ogg");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"text", "hello, this is not sound"},
        {"truncated RIFF", good.substr(0, 20)},
        {"three channels", wav_bytes(1, 3, 8000, 16, std::string(6, '\0'))},
        {"compressed (ADPCM)", wav_bytes(2, 1, 8000, 4, std::string(4, '\0'))},
        {"zero rate", wav_bytes(1, 1, 0, 16, std::string(2, '\0'))},
        {"12-bit", wav_bytes(1, 1, 8000, 12, std::string(2, '\0'))},
        {"data before format", "RIFF\x10\x00\x00\x00WAVEdata\x02\x00\x00\x00\x00\x00"},
        {"Ogg header only", ogg.substr(0, 60)},
        {"Ogg magic then junk", "OggS" + std::string(200, '\x5a')},
    };
    for (const auto& [name, bytes] : cases) {
        // The message is new for each case, so one left from an earlier refusal can't pass for
        // this one.
        std::string error;
        EXPECT_EQ(AudioStream::decode(bytes, &error), nullptr) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST_F(AudioTree, NullDevicePlaybackFollowsTheFrameClock) {
    ASSERT_TRUE(server->is_null_device());
    auto* player = tree.get_root()->add_new<AudioStreamPlayer>("Player");
    EXPECT_EQ(player->get_audio_server(), server);
    int finished = 0;
    player->finished.connect([&] { ++finished; });
    player->set_stream(dc(1.0));
    player->set_bus("Effects");
    player->play();
    EXPECT_TRUE(player->is_playing());
    tree.step(0.25);
    tree.step(0.25);
    EXPECT_NEAR(player->get_playback_position(), 0.5, 1e-3);
    // The new pitch applies from here on and leaves the position alone: 0.5 plus 0.2 s at double
    // speed is 0.9.
    player->set_pitch_scale(2.0);
    tree.step(0.2);
    EXPECT_NEAR(player->get_playback_position(), 0.9, 1e-3);
    EXPECT_EQ(finished, 0);
    // This step would reach 1.1, past the end of the one-second stream. The short step after it
    // leaves room for the finish to be reported, and the count shows it is reported just once.
    tree.step(0.1);
    tree.step(0.01);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(finished, 1);

    player->play(0.75);  // from a later point; a stop is not a finish
    EXPECT_NEAR(player->get_playback_position(), 0.75, 1e-3);
    player->stop();
    tree.step(0.1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(server->get_voice_count(), 0u);
}

TEST_F(AudioTree, PlayerLeavingTheTreeStopsAndUnknownBusPlaysOnMaster) {
    auto* player = tree.get_root()->add_new<AudioStreamPlayer>("Player");
    player->set_bus("NoSuchBus");
    player->set_stream(dc(1.0));
    player->play();
    server->set_bus_mute(0, true);
    // The buffer starts at 1.0, so a zero in it can only have been written by mix. The voice count
    // below shows that a voice is playing and merely muted.
    std::vector<float> out(2 * 16, 1.0f);
    server->mix(out.data(), 16);
    EXPECT_EQ(out[0], 0.0f);  // silenced with Master
    EXPECT_EQ(server->get_voice_count(), 1u);
    // The voice must be gone at once; no tree step runs between the free and the count.
    player->free();
    EXPECT_EQ(server->get_voice_count(), 0u);
}

TEST_F(AudioTree, VoicePoolNeverExceedsItsBoundAndCutsInTurn) {
    auto* pool = tree.get_root()->add_new<AudioVoicePool>("UISound", 8, "UIVoice", "Effects");
    ASSERT_EQ(pool->get_size(), 8);
    EXPECT_EQ(pool->get_voice(0)->get_name(), "UIVoice1");
    EXPECT_EQ(pool->get_voice(7)->get_name(), "UIVoice8");
    EXPECT_EQ(pool->get_voice(3)->get_bus(), "Effects");

    std::vector<std::shared_ptr<AudioStream>> sounds;
    // The nine streams are separate objects, so get_stream can tell which one a voice holds. No
    // step is taken in this test, so a voice goes idle only when it is stopped.
    for (int i = 0; i < 9; ++i) sounds.push_back(dc(1.0));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(pool->play(sounds[static_cast<std::size_t>(i)]), pool->get_voice(i));
        EXPECT_LE(pool->get_playing_count(), 8);
    }
    EXPECT_EQ(pool->get_next_index(), 0);
    // The ninth sound cuts the voice whose turn it is (the first) instead of adding one.
    EXPECT_EQ(pool->play(sounds[8]), pool->get_voice(0));
    EXPECT_EQ(pool->get_voice(0)->get_stream(), sounds[8]);
    EXPECT_EQ(pool->get_playing_count(), 8);
    EXPECT_EQ(server->get_voice_count(), 8u);
    EXPECT_EQ(pool->get_next_index(), 1);

    // An idle voice is taken from the rotating index onwards.
    pool->get_voice(4)->stop();
    // The turn stands at 1 and voices 1 to 3 are busy, so the search goes on to voice 4, and the
    // next turn becomes 5. Nothing is cut while an idle voice can be found.
    EXPECT_EQ(pool->play(dc(0.5), -16.0, 1.0), pool->get_voice(4));
    EXPECT_EQ(pool->get_next_index(), 5);
    EXPECT_EQ(pool->get_voice(4)->get_volume_db(), -16.0);
    EXPECT_EQ(pool->play(nullptr), nullptr);
}

TEST(AudioVoices, TheMixerCapsVoicesByCuttingTheOldest) {
    AudioServer server(AudioServer::DeviceChoice::NULL_DEVICE);
    std::vector<VoiceId> ids;
    // Six voices too many are started, so the first six, ids[0] to ids[5], are cut and ids[6] is
    // the oldest left.
    for (std::size_t i = 0; i < AudioServer::MAX_VOICES + 6; ++i) ids.push_back(server.start_voice(dc(1.0), {}));
    EXPECT_EQ(server.get_voice_count(), AudioServer::MAX_VOICES);
    EXPECT_FALSE(server.is_voice_playing(ids[5]));
    EXPECT_TRUE(server.is_voice_playing(ids[6]));
    std::vector<std::pair<VoiceId, bool>> finished;
    // The slot is connected after the cuts and still hears of them, because the server holds its
    // reports until _process. The flag is false for a voice that was cut before its end.
    server.voice_finished.connect([&](VoiceId id, bool ended) { finished.emplace_back(id, ended); });
    server._process(0.0);
    ASSERT_EQ(finished.size(), 6u);
    EXPECT_EQ(finished[0], std::make_pair(ids[0], false));
    // Id 0 means no voice was started, here for a null stream and for one without frames.
    EXPECT_EQ(server.start_voice(nullptr, {}), 0u);
    EXPECT_EQ(server.start_voice(AudioStream::from_samples(8000, 1, {}), {}), 0u);
}

TEST(AudioDevice, DummyDriverFallsBackToTheNullDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver is chosen through the environment, so the variable has to be set before the
    // server is made. It stays set for the rest of the process.
    AudioServer server;
    EXPECT_TRUE(server.is_null_device());
    EXPECT_EQ(server.get_device_name(), "null");
    EXPECT_EQ(server.get_mix_rate(), AudioServer::DEFAULT_MIX_RATE);
}

TEST(AudioDecode, LoadsThroughTheResourceLoader) {
    ResourcePackSet files(std::string(TEST_DATA_DIR) + "/audio");
    ResourceLoader loader(files, 2);
    // The format has to be registered before the first load, as the loader turns files into
    // streams through it.
    loader.add_format(std::make_unique<AudioStreamFormat>());
    ASSERT_TRUE(loader.load_threaded_request("tone_stereo.ogg"));
    // The get follows the request at once, so it has to wait for the load to be done. The cast
    // gives null for a failed load as well as for a resource of another type.
    auto ogg = std::dynamic_pointer_cast<AudioStream>(loader.load_threaded_get("tone_stereo.ogg"));
    ASSERT_NE(ogg, nullptr);
    EXPECT_EQ(ogg->get_channels(), 2);
    EXPECT_EQ(ogg->get_path(), "tone_stereo.ogg");
    auto wav = std::dynamic_pointer_cast<AudioStream>(loader.load("tone_mono16.wav"));
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(loader.load("make_fixtures.sh"), nullptr);
}
