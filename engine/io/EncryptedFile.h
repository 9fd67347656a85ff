#pragma once
// A small file sealed with a password: the key is derived with Argon2id
// (crypto_pwhash), the content is sealed with XChaCha20-Poly1305 under a fresh
// random nonce, and the header (magic, version, cost, salt, nonce) is bound to
// the seal. A wrong password, another device's file, a damaged or truncated
// file all read back as UNREADABLE: never as altered content.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class EncryptedFileError {
    OK,
    NOT_FOUND,      // no such file
    CANT_OPEN,      // exists but cannot be read (permissions, a folder)
    CANT_WRITE,     // the file or its folder cannot be written
    UNREADABLE,     // not ours, wrong password, damaged, truncated or too large
};

struct EncryptedFileRead {
    EncryptedFileError error = EncryptedFileError::UNREADABLE;
    std::string content;
    [[nodiscard]] bool ok() const { return error == EncryptedFileError::OK; }
};

class EncryptedFile {
public:
    static constexpr std::uint8_t FORMAT_VERSION = 1;
    static constexpr std::size_t HEADER_SIZE = 56;
    static constexpr std::size_t MAX_CONTENT_SIZE = 16u * 1024u * 1024u;

    // Key-derivation cost, stored in the header so files stay readable if the default changes.
    struct Cost {
        std::uint32_t opslimit;
        std::uint32_t memlimit_kib;
        [[nodiscard]] static Cost interactive();  // the default: libsodium's interactive level
        [[nodiscard]] static Cost minimum();      // cheapest accepted (tests)
    };

    // Replaces the file atomically, creating its folder; owner-only permissions.
    static EncryptedFileError write(const std::filesystem::path& path, std::string_view password,
                                    std::string_view content, Cost cost = Cost::interactive());
    [[nodiscard]] static EncryptedFileRead read(const std::filesystem::path& path, std::string_view password);

    // The same container in memory.
    [[nodiscard]] static std::string seal(std::string_view password, std::string_view content,
                                          Cost cost = Cost::interactive());
    [[nodiscard]] static std::optional<std::string> open(std::string_view sealed, std::string_view password);

    // "ok", "not found", "cannot open", "cannot write", "unreadable".
    [[nodiscard]] static const char* error_name(EncryptedFileError error);
};

}  // namespace engine
