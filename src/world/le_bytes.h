#pragma once
// Bounds-checked little-endian reads over a byte span. Every position and length is
// checked in 64-bit arithmetic, so a count near 2^32 taken from a file can never wrap
// into a read outside the span.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace game {

class LeReader {
public:
    explicit LeReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    [[nodiscard]] std::uint64_t size() const { return _bytes.size(); }
    [[nodiscard]] std::uint64_t position() const { return _pos; }
    [[nodiscard]] std::uint64_t remaining() const { return _bytes.size() - _pos; }
    [[nodiscard]] bool has(std::uint64_t count) const { return count <= remaining(); }

    // Each read answers false (and moves nothing) when the bytes are not there.
    bool u8(std::uint8_t& out) { return read_raw(&out, 1); }
    bool u16(std::uint16_t& out) {
        std::uint8_t b[2];
        if (!read_raw(b, 2)) return false;
        out = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool u32(std::uint32_t& out) {
        std::uint8_t b[4];
        if (!read_raw(b, 4)) return false;
        out = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
              (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
        return true;
    }
    bool i32(std::int32_t& out) {
        std::uint32_t u = 0;
        if (!u32(u)) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    // A view of the next `count` bytes, consumed.
    bool take(std::uint64_t count, std::span<const std::uint8_t>& out) {
        if (!has(count)) return false;
        out = _bytes.subspan(static_cast<std::size_t>(_pos), static_cast<std::size_t>(count));
        _pos += count;
        return true;
    }
    bool magic(std::string_view expected) {
        std::span<const std::uint8_t> got;
        if (!take(expected.size(), got)) return false;
        return std::memcmp(got.data(), expected.data(), expected.size()) == 0;
    }
    bool seek(std::uint64_t position) {
        if (position > _bytes.size()) return false;
        _pos = position;
        return true;
    }

private:
    bool read_raw(std::uint8_t* out, std::uint64_t count) {
        if (!has(count)) return false;
        std::memcpy(out, _bytes.data() + _pos, static_cast<std::size_t>(count));
        _pos += count;
        return true;
    }

    std::span<const std::uint8_t> _bytes;
    std::uint64_t _pos = 0;
};

[[nodiscard]] inline std::int32_t le_i32_at(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}
[[nodiscard]] inline std::int16_t le_i16_at(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

}  // namespace game
