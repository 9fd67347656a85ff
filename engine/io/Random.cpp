/*
 * Draws random bytes, hex strings, bounded integers and fractions from libsodium; each call passes
 * through ensure_sodium() first, directly or by way of fill().
 */
#include "engine/io/Random.h"

#include <stdexcept>

#include <sodium.h>

namespace engine {

void Random::ensure_sodium() {
    // sodium_init is thread-safe and idempotent; it fails only without an entropy source.
    static const bool ok = sodium_init() >= 0;
    // The outcome is kept, so after a failed start later calls throw here again.
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

void Random::fill(std::span<std::uint8_t> out) {
    ensure_sodium();
    if (!out.empty()) randombytes_buf(out.data(), out.size());
}

std::vector<std::uint8_t> Random::bytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    fill(out);
    return out;
}

std::string Random::hex(std::size_t count) {
    const std::vector<std::uint8_t> raw = bytes(count);
    // sodium_bin2hex also writes a closing NUL: 2 bytes need 5 characters, and pop_back() leaves
    // 4.
    std::string out(count * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), raw.data(), raw.size());
    out.pop_back();
    return out;
}

std::uint32_t Random::uniform(std::uint32_t upper) {
    ensure_sodium();
    return upper == 0 ? 0 : randombytes_uniform(upper);
}

double Random::unit() {
    ensure_sodium();
    std::uint64_t value = 0;
    randombytes_buf(&value, sizeof value);
    // The largest result is (2^53 - 1) / 2^53, so 1.0 is never reached.
    return static_cast<double>(value >> 11) * (1.0 / 9007199254740992.0);  // 53 random bits
}

}  // namespace engine
