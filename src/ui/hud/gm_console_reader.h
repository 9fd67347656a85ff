#pragma once
// The staff console's reading of the client's log file: the tail of the file on
// the first opening, then only what was appended. A line shows once it is whole;
// a UTF-8 character split between two reads waits for its last byte; a file cut
// or replaced by a shorter one is read again from its start.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>

namespace game {

class GmConsoleReader {
public:
    static constexpr std::size_t MAX_LINES = 1500;
    // Priming reads no more than this of a long file, and a poll that finds more new bytes than
    // this skips to the newest of them: the console shows a tail, not an archive.
    static constexpr std::uint64_t PRIME_BYTES = 256 * 1024;
    static constexpr std::uint64_t MAX_READ_BYTES = 4 * 1024 * 1024;
    // A longer line is cut for display (an entire message dump is still in the file).
    static constexpr std::size_t MAX_LINE_BYTES = 2000;

    explicit GmConsoleReader(std::filesystem::path file) : _file(std::move(file)) {}

    // Replaces the lines with the file's tail; false when the file cannot be read.
    bool prime();
    // Appends what came since the last read; true when lines were added or dropped.
    bool poll();

    [[nodiscard]] const std::deque<std::string>& lines() const { return _lines; }
    [[nodiscard]] const std::string& partial_line() const { return _partial; }
    [[nodiscard]] std::uint64_t position() const { return _position; }
    [[nodiscard]] const std::filesystem::path& file() const { return _file; }

    // Valid UTF-8 of `bytes` with the controls other than tab and line feed removed;
    // an unfinished sequence at the end goes to `carry` for the next read.
    [[nodiscard]] static std::string clean_text(std::string& carry, std::string_view bytes);

private:
    bool _read_from(std::uint64_t from, std::uint64_t size, bool skip_first_line);
    void _append_lines(std::string text);
    void _push(std::string line);

    std::filesystem::path _file;
    std::deque<std::string> _lines;
    std::string _partial;
    std::string _carry;
    std::uint64_t _position = 0;
};

}  // namespace game
