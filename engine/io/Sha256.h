#pragma once
// SHA-256 digests written as 64 lower-case hexadecimal digits. Used for update
// manifests (file hashes) and for deriving the remembered-account password.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    static constexpr std::size_t DIGEST_SIZE = 32;
    static constexpr std::size_t FILE_BLOCK_SIZE = 1048576;  // files are read in 1 MiB blocks

    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::span<const std::uint8_t> bytes);
    void update(std::string_view text);
    // Ends the digest; the object starts over afterwards.
    [[nodiscard]] std::string finish_hex();

    [[nodiscard]] static std::string hex_of_text(std::string_view text);
    [[nodiscard]] static std::string hex_of_bytes(std::span<const std::uint8_t> bytes);
    // Empty when the file does not exist or cannot be read to its end.
    [[nodiscard]] static std::string hex_of_file(const std::filesystem::path& path);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
