#pragma once
// The remembered session between runs: the user name and the refresh token in
// one sealed file ("credentials.dat") in the user data folder.
//
// The file's password is never something a copy of the client could rebuild:
// it is the SHA-256 (hex) of the device identifier, a random per-installation
// secret ("credentials.key", 32 bytes, owner-only) and the build's salt (a
// setting); the sealed container then derives its key from it with Argon2id.
// A file from another device, another installation or another salt, or one
// whose secret went missing, cannot be opened and is dropped; one that merely
// cannot be read at the moment is kept for the next start.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class CredentialStore {
public:
    static constexpr std::string_view FILE_NAME = "credentials.dat";
    static constexpr std::string_view SECRET_FILE_NAME = "credentials.key";
    static constexpr std::size_t SECRET_SIZE = 32;
    // The salt is a setting; this is its value unless the build sets another.
    static constexpr std::string_view SALT_SETTING = "application/account/credentials_salt";
    static constexpr std::string_view DEFAULT_SALT = "tile-world-remember-v01";

    [[nodiscard]] static bool has();
    // Replaces any earlier file; a failure is logged ("credentials_save_failed").
    static void save(std::string_view username, std::string_view refresh_token);
    // {"username", "refresh_token"}, or an empty dictionary when there is no
    // usable file (an unreadable or malformed one is deleted and logged).
    [[nodiscard]] static engine::Value load();
    static void clear();

    [[nodiscard]] static std::filesystem::path file_path();
    [[nodiscard]] static std::filesystem::path secret_path();
    // The password of the file on this installation; empty while there is no secret.
    [[nodiscard]] static std::string current_password();

private:
    // The secret of this installation, made on first need when `create` is set;
    // empty when there is none (or it cannot be kept). `unavailable`: it exists
    // but could not be read just now.
    [[nodiscard]] static std::string installation_secret(bool create, std::string* error = nullptr,
                                                         bool* unavailable = nullptr);
    [[nodiscard]] static std::string file_password(std::string_view secret);
};

}  // namespace game
