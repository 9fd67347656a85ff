#pragma once
// The binary wire's varints and little-endian words, appended to a string. Only the wire's
// own files include this.

#include <cstdint>
#include <string>
#include <string_view>

namespace lwwire {

struct Bytes {
    std::string out;
    void var(std::uint64_t v) {
        do {
            unsigned char b = v & 0x7F;
            v >>= 7;
            if (v) b |= 0x80;
            out.push_back(static_cast<char>(b));
        } while (v);
    }
    void signed_var(std::int64_t v) { var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void text(std::string_view s) {
        var(s.size());
        out += s;
    }
    void le(std::uint64_t bits, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(bits >> (8 * i)));
    }
};

}  // namespace lwwire
