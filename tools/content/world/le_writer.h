/*
 * Appends numbers, text and raw bytes to one growing buffer, lowest byte first whatever the
 * machine's own byte order. Signed values pass through the unsigned writers, so they are stored as
 * two's complement.
 */
#pragma once
// Little-endian byte building for the content writers.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace content {

class LeWriter {
public:
    void u8(std::uint8_t v) { _bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void text(std::string_view s) { _bytes.insert(_bytes.end(), s.begin(), s.end()); }
    void bytes(std::span<const std::uint8_t> b) { _bytes.insert(_bytes.end(), b.begin(), b.end()); }
    // Overwrites four bytes already written, for a value known only later. The caller must make
    // sure that at + 4 is no more than size().
    void put_u32_at(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) _bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    [[nodiscard]] std::size_t size() const { return _bytes.size(); }
    [[nodiscard]] const std::vector<std::uint8_t>& data() const { return _bytes; }
    // Moves the buffer out without a copy, so call it last.
    [[nodiscard]] std::vector<std::uint8_t> take() { return std::move(_bytes); }

private:
    std::vector<std::uint8_t> _bytes;
};

}  // namespace content
