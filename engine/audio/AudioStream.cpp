/*
 * Turns WAV or Ogg Vorbis bytes into interleaved 16-bit samples held in memory. decode picks a
 * decoder from the leading bytes; each decoder checks channel count, sample rate and length before
 * handing its samples to from_samples. A refusal returns null, with the reason written through
 * fail when the caller passed a string.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

// Returns false so that a bool reader can report and leave in one statement; the pointer-returning
// decoders ignore the result and return null themselves.
bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Builds little-endian values byte by byte, which works at odd addresses and on any host: 0x44
// 0xAC gives 0xAC44, or 44100.
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p) {
    // The bytes are widened to unsigned first, because shifting 0x80 or more left by 24 does not
    // fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int16_t clamp16(double v) {
    // Full scale is 32767, so 0.5 becomes 16384 after rounding and 1.5 is held at 32767.
    return static_cast<std::int16_t>(std::clamp(std::lround(v * 32767.0), -32768L, 32767L));
}

// block_align is the size in bytes of one frame over all channels, such as 4 for 16-bit stereo.
struct WavFormat {
    std::uint16_t tag = 0;  // 1 integer PCM, 3 IEEE float
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int block_align = 0;
};

constexpr std::uint16_t WAVE_PCM = 1;
constexpr std::uint16_t WAVE_FLOAT = 3;
constexpr std::uint16_t WAVE_EXTENSIBLE = 0xFFFE;

bool read_wav_format(const unsigned char* p, std::size_t size, WavFormat& f, std::string* error) {
    if (size < 16) return fail(error, "wav: short format chunk");
    f.tag = u16(p);
    f.channels = u16(p + 2);
    // Capped before the cast so that a huge rate cannot turn negative; the range check below then
    // refuses it.
    f.rate = static_cast<int>(std::min<std::uint32_t>(u32(p + 4), 0x7fffffff));
    f.block_align = u16(p + 12);
    f.bits = u16(p + 14);
    if (f.tag == WAVE_EXTENSIBLE) {
        if (size < 40) return fail(error, "wav: short extensible format chunk");
        f.tag = u16(p + 24);  // the first two bytes of the sub-format GUID
    }
    if (f.tag != WAVE_PCM && f.tag != WAVE_FLOAT) return fail(error, "wav: compressed formats are not supported");
    if (f.channels < 1 || f.channels > AudioStream::MAX_CHANNELS) return fail(error, "wav: unsupported channel count");
    if (f.rate < 1 || f.rate > AudioStream::MAX_SAMPLE_RATE) return fail(error, "wav: unsupported sample rate");
    const bool int_ok = f.tag == WAVE_PCM && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool float_ok = f.tag == WAVE_FLOAT && (f.bits == 32 || f.bits == 64);
    if (!int_ok && !float_ok) return fail(error, "wav: unsupported sample size");
    // With the checks above this also makes block_align at least 1, so decode_wav can divide by
    // it. 24-bit stereo must give 2 * 24 / 8 = 6.
    if (f.block_align != f.channels * f.bits / 8) return fail(error, "wav: inconsistent block size");
    return true;
}

// Reads bits / 8 bytes at p, so the caller must have that many left. Formats wider than 16 bits
// lose their low bits.
std::int16_t wav_sample(const unsigned char* p, const WavFormat& f) {
    if (f.tag == WAVE_FLOAT) {
        if (f.bits == 32) {
            float v;
            // Copied rather than cast, since a sample may sit at an unaligned address.
            std::memcpy(&v, p, 4);
            return std::isfinite(v) ? clamp16(v) : 0;
        }
        double v;
        std::memcpy(&v, p, 8);
        return std::isfinite(v) ? clamp16(v) : 0;
    }
    switch (f.bits) {
        // 8-bit WAV is unsigned with silence at 128: 0 becomes -32768 and 255 becomes 32512.
        case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16: return static_cast<std::int16_t>(u16(p));
        case 24: return static_cast<std::int16_t>(u16(p + 1));
        default: return static_cast<std::int16_t>(u16(p + 2));  // 32-bit: the high half
    }
}

}  // namespace

AudioStream::AudioStream(int sample_rate, int channels, std::vector<std::int16_t> samples)
    : _sample_rate(std::clamp(sample_rate, 1, MAX_SAMPLE_RATE)),
      _channels(std::clamp(channels, 1, MAX_CHANNELS)),
      _samples(std::move(samples)) {
    // Keeps whole frames only: 7 stereo samples become 6. _channels was clamped to at least 1, so
    // the remainder is always defined.
    _samples.resize(_samples.size() - _samples.size() % static_cast<std::size_t>(_channels));
}

std::shared_ptr<AudioStream> AudioStream::from_samples(int sample_rate, int channels,
                                                       std::vector<std::int16_t> samples) {
    return std::make_shared<AudioStream>(sample_rate, channels, std::move(samples));
}

std::shared_ptr<AudioStream> AudioStream::decode(std::string_view bytes, std::string* error) {
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE")
        return decode_wav(bytes, error);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return decode_ogg(bytes, error);
    fail(error, "not a WAV or Ogg recording");
    return nullptr;
}

std::shared_ptr<AudioStream> AudioStream::decode_wav(std::string_view bytes, std::string* error) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        fail(error, "wav: not a RIFF WAVE file");
        return nullptr;
    }
    WavFormat format;
    bool have_format = false;
    std::size_t pos = 12;
    // A chunk starts with a 4-byte id and a 4-byte size. This condition also keeps size - body
    // from wrapping below zero.
    while (pos + 8 <= size) {
        const std::string_view id = bytes.substr(pos, 4);
        const std::size_t chunk = u32(data + pos + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = std::min(chunk, size - body);  // writers that never patched the size
        if (id == "fmt ") {
            if (!read_wav_format(data + body, available, format, error)) return nullptr;
            have_format = true;
        } else if (id == "data") {
            if (!have_format) {
                fail(error, "wav: data before format");
                return nullptr;
            }
            // The division drops a partial last frame: 1003 bytes at 4 per frame give 250 frames.
            const std::size_t frames = available / static_cast<std::size_t>(format.block_align);
            // Checked before memory is reserved. The cap counts frames, not seconds, so 28,800,000
            // is ten minutes at 48 kHz but five at 96 kHz.
            if (frames > MAX_FRAMES) {
                fail(error, "wav: recording too long");
                return nullptr;
            }
            std::vector<std::int16_t> samples;
            samples.reserve(frames * static_cast<std::size_t>(format.channels));
            const std::size_t step = static_cast<std::size_t>(format.bits / 8);
            for (std::size_t i = 0; i < frames * static_cast<std::size_t>(format.channels); ++i)
                samples.push_back(wav_sample(data + body + i * step, format));
            // The first data chunk ends the search. An empty one gives a stream with no frames
            // rather than null, and start_voice answers 0 for it.
            return from_samples(format.rate, format.channels, std::move(samples));
        }
        // A chunk that claims more than is left can have nothing after it.
        if (chunk > size - body) break;
        // A chunk of 5 bytes takes up 6, so the next header starts one byte later.
        pos = body + chunk + (chunk & 1);  // chunks are padded to even sizes
    }
    fail(error, have_format ? "wav: no data chunk" : "wav: no format chunk");
    return nullptr;
}

std::shared_ptr<AudioStream> AudioStream::decode_ogg(std::string_view bytes, std::string* error) {
    // stb_vorbis takes the length as an int.
    if (bytes.size() > 0x7fffffff) {
        fail(error, "ogg: file too large");
        return nullptr;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int err = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(data, static_cast<int>(bytes.size()), &err, nullptr);
    if (!vorbis) {
        fail(error, "ogg: not a readable Vorbis stream");
        return nullptr;
    }
    // From here on the decoder is open, so each way out has to close it.
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.channels > MAX_CHANNELS ||
        info.sample_rate < 1 || info.sample_rate > static_cast<unsigned>(MAX_SAMPLE_RATE)) {
        stb_vorbis_close(vorbis);
        fail(error, "ogg: unsupported channel count or sample rate");
        return nullptr;
    }
    std::vector<std::int16_t> samples;
    // The length counts samples per channel, that is, frames. It serves for an early refusal and
    // to size the reservation; the loop below checks what is really decoded.
    const unsigned declared = stb_vorbis_stream_length_in_samples(vorbis);
    if (declared > MAX_FRAMES) {
        stb_vorbis_close(vorbis);
        fail(error, "ogg: recording too long");
        return nullptr;
    }
    samples.reserve(static_cast<std::size_t>(declared) * static_cast<std::size_t>(info.channels));
    std::vector<short> block(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        // The size passed in counts shorts over all channels, but the result counts frames, hence
        // the multiplication when copying. 0 means there is nothing more to decode.
        const int frames = stb_vorbis_get_samples_short_interleaved(vorbis, info.channels, block.data(),
                                                                    static_cast<int>(block.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), block.begin(), block.begin() + frames * info.channels);
        if (samples.size() > MAX_FRAMES * static_cast<std::size_t>(info.channels)) {
            stb_vorbis_close(vorbis);
            fail(error, "ogg: recording too long");
            return nullptr;
        }
    }
    stb_vorbis_close(vorbis);
    // A stream cut short plays what it holds; one with nothing decodable is refused.
    if (samples.empty()) {
        fail(error, "ogg: damaged Vorbis stream");
        return nullptr;
    }
    return from_samples(static_cast<int>(info.sample_rate), info.channels, std::move(samples));
}

}  // namespace engine
