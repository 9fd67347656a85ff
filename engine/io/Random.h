#pragma once
// Cryptographically strong random numbers from the operating system (libsodium).
// Safe to call from any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Random {
public:
    static void fill(std::span<std::uint8_t> out);
    [[nodiscard]] static std::vector<std::uint8_t> bytes(std::size_t count);
    // `count` random bytes as 2 * count lower-case hexadecimal digits.
    [[nodiscard]] static std::string hex(std::size_t count);
    // Uniform in [0, upper); 0 when upper is 0.
    [[nodiscard]] static std::uint32_t uniform(std::uint32_t upper);
    // Uniform in [0, 1).
    [[nodiscard]] static double unit();

    // libsodium must be initialised once before use; every function here does it.
    static void ensure_sodium();
};

}  // namespace engine
