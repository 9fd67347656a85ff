#pragma once
// A copy of every message line in a file of the user's own (mode 0600), so a
// player or a game master can read what the client said after the terminal is
// gone. Above `max_bytes` the file moves to "<stem>.1<ext>" (replacing the
// older one) and a new file starts. Messages::write feeds it under its lock.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace engine {

enum class MessageChannel;

class MessageFileSink {
public:
    static constexpr std::uint64_t DEFAULT_MAX_BYTES = 8ull * 1024 * 1024;

    // Starts writing to `path` (its folder made, 0700); false when the file cannot be
    // opened, and the sink stays off. A second call moves the sink to the new file.
    static bool open(const std::filesystem::path& path, std::uint64_t max_bytes = DEFAULT_MAX_BYTES);
    static void close();
    [[nodiscard]] static bool is_open();
    [[nodiscard]] static std::filesystem::path path();
    // The rotated file's name beside `path`: client.log -> client.1.log.
    [[nodiscard]] static std::filesystem::path rotated_path(const std::filesystem::path& path);

private:
    friend class Messages;
    // Called with the messages' lock held.
    static void _write_locked(MessageChannel channel, std::string_view text);
};

}  // namespace engine
