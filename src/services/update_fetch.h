#pragma once
// Fetches what a client update needs from the downloads base: the manifest and
// its detached signature (checked against the pinned key before the manifest
// counts), then one archive at a time straight into a file. Every address must
// lie under the base (https, or http on loopback); redirects are refused and an
// archive larger than its file allows is cut off. A failed or cut transfer
// leaves no partial file behind, so a later attempt starts clean.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "src/services/update_manifest.h"

namespace engine {
class HttpRequest;
}

namespace game {

class UpdateFetch : public engine::Node {
public:
    enum class CheckResult { OK, HTTP_FAILED, BAD_SIGNATURE, INVALID, REFUSED };

    static constexpr const char* MANIFEST_NAME = "latest.json";
    static constexpr const char* SIGNATURE_NAME = "latest.json.sig";
    static constexpr double TIMEOUT_S = 30.0;
    static constexpr std::int64_t SIGNATURE_LIMIT = 4096;

    UpdateFetch();
    ~UpdateFetch() override;

    // Starts a check; false (and no signal) when one is running or the base is refused.
    bool check(std::string downloads_base, std::string public_key);
    // (result, HTTP status of the failing request or 200, the manifest on OK)
    engine::Signal<CheckResult, int, const std::optional<UpdateManifest>&> checked;

    // Starts fetching `file`'s archive to `target`; false (and no signal) when it cannot start.
    bool download(const UpdateManifest::File& file, std::filesystem::path target);
    // (complete, HTTP status or 0, a short reason on failure)
    engine::Signal<bool, int, const std::string&> downloaded;

    // The key the manifest must be signed with: on a loopback (http) base the local world's
    // published development key in `user_dir`, elsewhere the one packaged in `install_dir`.
    [[nodiscard]] static std::string pinned_key(std::string_view downloads_base, const std::filesystem::path& install_dir,
                                                const std::filesystem::path& user_dir);
    static constexpr std::string_view PUBLIC_KEY_FILE = "data/update_key.pub";
    static constexpr std::string_view LOOPBACK_KEY_FILE = "local_world_update_key.pub";

    void cancel();
    [[nodiscard]] bool is_busy() const;
    [[nodiscard]] std::int64_t received_bytes() const;
    [[nodiscard]] std::int64_t body_size() const;
    [[nodiscard]] const std::string& base() const { return _base; }

private:
    enum class Stage { IDLE, MANIFEST, SIGNATURE, ARCHIVE };

    void on_completed(int result, int status, const std::string& body);
    void finish_check(CheckResult result, int status, std::optional<UpdateManifest> manifest = std::nullopt);

    engine::HttpRequest* _http = nullptr;
    Stage _stage = Stage::IDLE;
    std::string _base;
    std::string _public_key;
    std::string _manifest_body;
};

}  // namespace game
