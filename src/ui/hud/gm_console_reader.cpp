/*
 * Follows a growing log file and turns its raw bytes into a bounded list of displayable lines.
 * prime loads the tail and poll reads what was added since; both go through _read_from, which
 * advances _position and passes the bytes to clean_text and then _append_lines. Two remainders
 * survive between reads: _carry holds the bytes of an unfinished character and _partial the text
 * of an unfinished line. Both must be cleared whenever reading jumps to another place in the file.
 */
#include "src/ui/hud/gm_console_reader.h"

#include <fstream>
#include <system_error>

#include "engine/text/Utf8.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// Bytes a UTF-8 sequence starting with `lead` needs, 0 for a byte that cannot start one.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms and bytes above 0xF4 lie past U+10FFFF, so
    // they give 0, like continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::string GmConsoleReader::clean_text(std::string& carry, std::string_view bytes) {
    std::string joined = carry + std::string(bytes);
    carry.clear();
    // An unfinished sequence at the end waits for the rest of its bytes.
    for (std::size_t back = 1; back <= 3 && back <= joined.size(); ++back) {
        const auto byte = static_cast<unsigned char>(joined[joined.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t need = sequence_length(byte);
        // A chunk ending in E2 82 finds E2 at back = 2 needing 3 bytes, so both are carried; with
        // AC present, back is 3 and nothing is held. An invalid lead needs 0 and is never held
        // back.
        if (need > back) {
            carry = joined.substr(joined.size() - back);
            joined.resize(joined.size() - back);
        }
        break;
    }
    std::string out;
    out.reserve(joined.size());
    std::size_t pos = 0;
    while (pos < joined.size()) {
        const char32_t c = engine::utf8::decode(joined, pos);
        // Carriage returns are dropped with the other control characters, so lines ending in CR LF
        // come out without a stray CR.
        if (c == U'\t' || c == U'\n' || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))) engine::utf8::append(out, c);
    }
    return out;
}

bool GmConsoleReader::prime() {
    std::error_code error;
    const std::uint64_t size = fs::file_size(_file, error);
    // Leaving before the clears keeps the earlier lines when the file cannot be measured.
    if (error) return false;
    _lines.clear();
    _partial.clear();
    _carry.clear();
    const std::uint64_t from = size > PRIME_BYTES ? size - PRIME_BYTES : 0;
    if (!_read_from(from, size, from > 0)) return false;
    return true;
}

bool GmConsoleReader::poll() {
    std::error_code error;
    const std::uint64_t size = fs::file_size(_file, error);
    if (error) return false;
    const std::size_t before = _lines.size();
    const std::string first = _lines.empty() ? std::string() : _lines.front();
    if (size < _position) {
        // Cut or replaced: the new file is read from its start; what was half read is gone.
        _position = 0;
        _partial.clear();
        _carry.clear();
    }
    if (size == _position) return false;
    bool skip = false;
    // A backlog this large is not read in full: reading resumes PRIME_BYTES before the end, and
    // the remainders go because the next bytes do not continue them.
    if (size - _position > MAX_READ_BYTES) {
        _position = size - PRIME_BYTES;
        _partial.clear();
        _carry.clear();
        skip = true;
    }
    if (!_read_from(_position, size, skip)) return false;
    // Text that only lengthens the unfinished line reports no change, as _partial is not among the
    // lines.
    return _lines.size() != before || (!_lines.empty() && _lines.front() != first);
}

bool GmConsoleReader::_read_from(std::uint64_t from, std::uint64_t size, bool skip_first_line) {
    std::ifstream in(_file, std::ios::binary);
    if (!in) return false;
    in.seekg(static_cast<std::streamoff>(from));
    std::string bytes(static_cast<std::size_t>(size - from), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Advances by the bytes really read, so a short read is continued by the next poll. Carried
    // and partial bytes count as read because they stay in memory.
    _position = from + bytes.size();
    if (skip_first_line) {
        // Started inside a line: its front is not shown.
        const std::size_t cut = bytes.find('\n');
        bytes.erase(0, cut == std::string::npos ? bytes.size() : cut + 1);
    }
    _append_lines(clean_text(_carry, bytes));
    return true;
}

void GmConsoleReader::_append_lines(std::string text) {
    text.insert(0, _partial);
    _partial.clear();
    std::size_t start = 0;
    // With "ab" left over and "c\nd" arriving, "abc" is pushed and "d" becomes the new remainder.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        _push(text.substr(start, end - start));
        start = end + 1;
    }
    _partial = text.substr(start);
    // A line that never ends keeps only its newest bytes, cut at a character's start.
    if (_partial.size() > MAX_LINE_BYTES * 4) {
        // Moves forward past continuation bytes, so a character split by the cut is dropped whole.
        std::size_t cut = _partial.size() - MAX_LINE_BYTES * 4;
        while (cut < _partial.size() && (static_cast<unsigned char>(_partial[cut]) & 0xC0) == 0x80) ++cut;
        _partial.erase(0, cut);
    }
}

void GmConsoleReader::_push(std::string line) {
    if (line.size() > MAX_LINE_BYTES) {
        // Moves back until the first byte removed starts a character, so what stays ends on a
        // whole one; the ellipsis then comes on top of the limit.
        std::size_t cut = MAX_LINE_BYTES;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
        line += "…";
    }
    _lines.push_back(std::move(line));
    while (_lines.size() > MAX_LINES) _lines.pop_front();
}

}  // namespace game
