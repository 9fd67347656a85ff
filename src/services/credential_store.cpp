/*
 * Seals the user name and refresh token with a password built from the device identifier, a secret
 * kept in its own file, and a salt. Saving makes the secret first if there is none, then encrypts
 * the pair as JSON; loading takes the same path backwards but does not create a secret. Both sides
 * have to compute the same password, so a change to any of its three parts makes earlier files
 * unreadable. Loading deletes a file it judges unusable and keeps one it merely could not open.
 */
#include "src/services/credential_store.h"

#include "engine/io/DeviceId.h"
#include "engine/io/EncryptedFile.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/Random.h"
#include "engine/io/Sha256.h"
#include "src/core/web_platform.h"
#include "src/core/log.h"

namespace game {

using engine::Value;

std::filesystem::path CredentialStore::file_path() { return engine::Paths::user_data_dir() / std::string(FILE_NAME); }

std::filesystem::path CredentialStore::secret_path() {
    return engine::Paths::user_data_dir() / std::string(SECRET_FILE_NAME);
}

bool CredentialStore::has() { return engine::Files::exists(file_path()); }

std::string CredentialStore::installation_secret(bool create, std::string* error, bool* unavailable) {
    std::error_code read_error;
    // The limit is one byte above SECRET_SIZE, so a longer file cannot be cut to exactly 32 bytes
    // and pass for a secret.
    std::optional<std::string> stored = engine::Files::read_text(secret_path(), &read_error, SECRET_SIZE + 1);
    if (stored && stored->size() == SECRET_SIZE) return *stored;
    // There but unreadable just now (busy, a lock, a folder in its place): not gone for good.
    if (unavailable) *unavailable = !stored && engine::Files::exists(secret_path());
    if (!create) return {};
    std::vector<std::uint8_t> bytes = engine::Random::bytes(SECRET_SIZE);
    // A secret that could not be stored is not handed out: a file sealed with it could not be
    // opened on the next start.
    if (std::error_code failed = engine::Files::write_atomic(secret_path(), bytes)) {
        if (error) *error = failed.message();
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

std::string CredentialStore::file_password(std::string_view secret) {
    const std::string device = WebPlatform::is_web() ? std::string() : engine::DeviceId::get();
    const std::string salt =
        engine::ProjectSettings::get().get_string(SALT_SETTING, DEFAULT_SALT);
    // The order of the parts belongs to the file format. In the web build the device part is
    // empty, so secret and salt alone decide the password.
    engine::Sha256 digest;
    digest.update(device);
    digest.update(engine::Sha256::hex_of_text(secret));
    digest.update(salt);
    return digest.finish_hex();
}

std::string CredentialStore::current_password() {
    const std::string secret = installation_secret(false);
    return secret.empty() ? std::string() : file_password(secret);
}

void CredentialStore::save(std::string_view username, std::string_view refresh_token) {
    std::string error;
    const std::string secret = installation_secret(true, &error);
    if (secret.empty()) {
        if (Log* log = Log::get()) log->error("credentials_save_failed", {{"error", error}});
        return;
    }
    const Value content = {{"username", std::string(username)}, {"refresh_token", std::string(refresh_token)}};
    const engine::EncryptedFileError written =
        engine::EncryptedFile::write(file_path(), file_password(secret), engine::Json::stringify(content));
    if (written != engine::EncryptedFileError::OK) {
        if (Log* log = Log::get()) log->error("credentials_save_failed", {{"error", engine::EncryptedFile::error_name(written)}});
    }
}

Value CredentialStore::load() {
    if (!has()) return Value::object();
    bool secret_unavailable = false;
    const std::string secret = installation_secret(false, nullptr, &secret_unavailable);
    engine::EncryptedFileRead read;
    if (!secret.empty()) read = engine::EncryptedFile::read(file_path(), file_password(secret));
    // The file can vanish between has() and the read; that counts as nothing remembered and is not
    // logged.
    if (read.error == engine::EncryptedFileError::NOT_FOUND) return Value::object();
    // This test has to come before the one for damage below, which would delete a session that may
    // open on the next start.
    if (secret_unavailable || read.error == engine::EncryptedFileError::CANT_OPEN) {
        // Only a file read and found damaged (or that can never be opened) is dropped.
        if (Log* log = Log::get()) log->warn("credentials_unreadable", {{"action", "kept"}});
        return Value::object();
    }
    if (!read.ok()) {
        if (Log* log = Log::get()) log->warn("credentials_unreadable", {{"action", "cleared"}});
        clear();
        return Value::object();
    }
    std::optional<Value> parsed = engine::Json::parse(read.content);
    // Both keys are checked before they are indexed, and both have to be texts; anything else in
    // the opened file is dropped as an unknown format.
    const bool usable = parsed && parsed->is_object() && parsed->contains("username") &&
                        parsed->contains("refresh_token") && (*parsed)["username"].is_string() &&
                        (*parsed)["refresh_token"].is_string();
    if (!usable) {
        if (Log* log = Log::get()) log->info("credentials_dropped", {{"reason", "unknown_format"}});
        clear();
        return Value::object();
    }
    return std::move(*parsed);
}

void CredentialStore::clear() {
    if (engine::Files::exists(file_path())) (void)engine::Files::remove(file_path());
}

}  // namespace game
