/*
 * Produces real signatures, real archives and real files, so the update tests run against genuine
 * input and not canned samples. A test signs a manifest body with SigningKey, packs entries with
 * write_zip and keeps everything below a ScratchDir. Failures while setting up throw, which ends
 * the test at once.
 */
#pragma once
// Helpers for update tests: a signing key made for the test run, ZIP archives
// built on the spot and a scratch folder removed afterwards.

#include <sodium.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/Sha256.h"

namespace update_kit {

struct SigningKey {
    unsigned char public_key[crypto_sign_PUBLICKEYBYTES]{};
    unsigned char secret_key[crypto_sign_SECRETKEYBYTES]{};

    // sodium_init returns 1 when the library is already initialised, so only a negative value is
    // an error.
    SigningKey() {
        if (sodium_init() < 0) throw std::runtime_error("sodium");
        crypto_sign_keypair(public_key, secret_key);
    }
    ~SigningKey() { sodium_memzero(secret_key, sizeof secret_key); }

    [[nodiscard]] std::string public_hex() const {
        // Two digits for each byte plus the terminating zero, which lets the array be returned as
        // a C string.
        char hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, public_key, sizeof public_key);
        return hex;
    }
    [[nodiscard]] std::string sign_hex(const std::string& body) const {
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(), secret_key);
        char hex[crypto_sign_BYTES * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, sig, sizeof sig);
        return hex;
    }
};

struct ZipEntry {
    std::string name;
    std::string content;
    bool link = false;  // stored as a symbolic link whose target is `content`
};

inline void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) throw std::runtime_error("zip_open");
    for (const ZipEntry& e : entries) {
        // With 0 as the last argument libzip neither copies nor frees the data, so entries must
        // stay alive until zip_close reads it.
        zip_source_t* src = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
        // The raw flag stores names such as "../x" or "data\VERSION" unchanged.
        const zip_int64_t index = zip_file_add(zip, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // libzip takes over the source only when adding succeeds.
            zip_source_free(src);
            throw std::runtime_error("zip_file_add " + e.name);
        }
        // Unix archives keep the file mode in the upper 16 bits of the attributes, and the file
        // type in it marks a link.
        const zip_uint32_t mode = e.link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    // The archive is written only here, so most write errors show up at this point.
    if (zip_close(zip) != 0) throw std::runtime_error("zip_close");
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string sha(const std::string& text) { return engine::Sha256::hex_of_text(text); }

// Owns its folder: a copy would delete the same folder a second time.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "update_test_XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code form does not report failures by throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace update_kit
