/*
 * Turns 16-bit mono samples into a complete Ogg Vorbis file in memory. Samples go to libvorbis in
 * small chunks, and after each chunk the finished packets are pulled out, handed to the Ogg stream
 * and copied to the output as whole pages. The three header packets have to go first, and an empty
 * write at the end makes the encoder release what it still holds. One Encoder object holds all
 * library state for a single call and releases it on every return path.
 */
#include "tools/content/sounds/ogg_writer.h"

#include <algorithm>
#include <string>

#include <vorbis/vorbisenc.h>

namespace content::sounds {

namespace {

constexpr int BLOCK_FRAMES = 1024;

// The page only points into memory owned by the stream, so its bytes are copied before the next
// libogg call can reuse it.
void append_page(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the encoder's state for one file and frees it in order.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set once the matching init calls have run, so an early return clears only what was set up.
    bool dsp_ready = false;
    bool stream_ready = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (stream_ready) ogg_stream_clear(&stream);
        // Teardown runs in reverse: the block refers to the dsp state and the dsp state to the
        // info, so each goes before what it points to.
        if (dsp_ready) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would hold pointers into the other object's state, and both destructors would free
    // the same memory.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Moves every finished packet into pages.
    void drain(std::vector<std::uint8_t>& out) {
        ogg_packet packet;
        ogg_page page;
        // One chunk may complete no block or several, and one block may yield several packets,
        // hence the nested loops.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) append_page(out, page);
            }
        }
    }
};

}  // namespace

std::vector<std::uint8_t> encode_ogg_vorbis(const std::vector<std::int16_t>& mono, const OggSettings& settings) {
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.info, 1, settings.sample_rate, settings.quality) != 0) return {};
    if (!settings.title.empty()) {
        // A string_view need not end in a null byte, which the C call requires.
        const std::string title(settings.title);
        vorbis_comment_add_tag(&enc.comment, "TITLE", title.c_str());
    }
    vorbis_analysis_init(&enc.dsp, &enc.info);
    vorbis_block_init(&enc.dsp, &enc.block);
    enc.dsp_ready = true;
    ogg_stream_init(&enc.stream, static_cast<int>(settings.serial));
    enc.stream_ready = true;

    std::vector<std::uint8_t> out;
    ogg_packet header, comment_header, code_header;
    vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &comment_header, &code_header);
    ogg_stream_packetin(&enc.stream, &header);
    ogg_stream_packetin(&enc.stream, &comment_header);
    ogg_stream_packetin(&enc.stream, &code_header);
    ogg_page page;
    while (ogg_stream_flush(&enc.stream, &page)) append_page(out, page);  // audio starts on a fresh page

    // With no samples the loop is skipped, and the result still holds the headers and the end of
    // the stream.
    for (std::size_t at = 0; at < mono.size(); at += BLOCK_FRAMES) {
        const int frames = static_cast<int>(std::min<std::size_t>(BLOCK_FRAMES, mono.size() - at));
        float** buffer = vorbis_analysis_buffer(&enc.dsp, frames);
        // Maps -32768 to exactly -1.0 and 32767 to just under 1.0.
        for (int i = 0; i < frames; ++i) buffer[0][i] = static_cast<float>(mono[at + i]) / 32768.0f;
        vorbis_analysis_wrote(&enc.dsp, frames);
        enc.drain(out);
    }
    vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
    enc.drain(out);
    while (ogg_stream_flush(&enc.stream, &page)) append_page(out, page);
    return out;
}

}  // namespace content::sounds
