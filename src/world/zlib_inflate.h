#pragma once
// Inflation of zlib streams into buffers of sizes known in advance.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace game {

// True only when the stream is complete and yields exactly `raw_size` bytes.
[[nodiscard]] bool inflate_exact(std::span<const std::uint8_t> stream, std::uint64_t raw_size,
                                 std::vector<std::uint8_t>& out);

// Inflates a run of streams (the sections of one record) through one zlib state and one
// output buffer, so the run pays for one set-up and no zero-filling. One owner at a time;
// it keeps nothing from one stream to the next but memory.
class ZlibInflater {
public:
    ZlibInflater();
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // The inflated bytes, valid until the next call; nothing unless the stream is complete
    // and yields exactly `raw_size` bytes.
    [[nodiscard]] std::optional<std::span<const std::uint8_t>> inflate(std::span<const std::uint8_t> stream,
                                                                       std::uint64_t raw_size);

private:
    struct State;
    std::unique_ptr<State> _state;  // made on the first stream
    std::unique_ptr<std::uint8_t[]> _buffer;
    std::uint64_t _capacity = 0;
};

}  // namespace game
