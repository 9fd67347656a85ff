#pragma once
// The client update manifest ("latest.json"): which files make up a client
// version and where their archives are. It only counts when a detached Ed25519
// signature over its exact bytes checks against the pinned public key, so a
// manifest (and through its hashes every file) can only come from whoever holds
// the private half. Names are kept only when they stay inside the install folder
// and archive addresses only when they lie under the configured downloads base.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class UpdateManifest {
public:
    struct File {
        std::string name;    // relative, '/'-separated, checked by is_safe_name
        std::string sha256;  // 64 lower-case hexadecimal digits of the file's content
        std::int64_t size = 0;
        std::string url;     // archive holding `name`; under the downloads base, or empty
    };

    enum class Problem { NONE, BAD_KEY, BAD_SIGNATURE, NOT_OBJECT, TOO_LARGE };

    static constexpr std::size_t MAX_BYTES = 1u << 20;
    static constexpr std::size_t MAX_FILES = 10000;
    static constexpr std::int64_t MAX_FILE_SIZE = 512ll << 20;

    std::string version;
    std::vector<File> files;      // kept entries, in manifest order
    bool has_files_array = false;  // "files" was an array (possibly with nothing usable)

    // Verifies `signature` (128 hex digits, or 64 raw bytes) over `body` with `public_key`
    // (64 hex digits, surrounding white space ignored), then parses. `downloads_base` is the
    // base the archive addresses must lie under.
    [[nodiscard]] static std::optional<UpdateManifest> parse_signed(std::string_view body, std::string_view signature,
                                                                    std::string_view public_key,
                                                                    std::string_view downloads_base,
                                                                    Problem* problem = nullptr);
    // Parses without a signature check (the caller has made one).
    [[nodiscard]] static std::optional<UpdateManifest> parse(std::string_view body, std::string_view downloads_base);

    [[nodiscard]] static bool verify_signature(std::string_view body, std::string_view signature,
                                               std::string_view public_key, Problem* problem = nullptr);

    // Relative, '/'-separated, no empty, "." or ".." parts, no backslash, drive, NUL or control bytes.
    [[nodiscard]] static bool is_safe_name(std::string_view name);
    // Both trimmed, one leading 'v' dropped; true when the remote one is not empty and differs.
    [[nodiscard]] static bool needs_update(std::string_view remote, std::string_view local);
    // An https:// address, or http:// on a loopback host, that starts with `base` + "/".
    [[nodiscard]] static bool url_under_base(std::string_view url, std::string_view base);
    // The base itself may be used: https, or http on 127.0.0.1 / localhost / [::1].
    [[nodiscard]] static bool base_allowed(std::string_view base);
    // Largest archive or download accepted for a file of `size` bytes.
    [[nodiscard]] static std::int64_t archive_cap(std::int64_t size);
};

}  // namespace game
