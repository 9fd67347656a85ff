/*
 * Drives a single HTTP request node through stages: a check runs MANIFEST then SIGNATURE, a
 * download runs ARCHIVE, and both start only from IDLE. Answers arrive in one handler, which uses
 * the stage to tell what it received. The manifest text is held until its signature arrives, and
 * only then are the two parsed together. A download tests its address against the base stored by
 * the last check, so a check has to come first. The stage is IDLE again before a result is
 * emitted.
 */
#include "src/services/update_fetch.h"

#include <fstream>

#include "engine/net/HttpRequest.h"

namespace game {

using engine::HttpRequest;

UpdateFetch::UpdateFetch() : engine::Node("UpdateFetch") {
    _http = add_new<HttpRequest>("UpdateRequest");
    // The base is checked only against the address requested here, so a followed redirect could
    // leave it.
    _http->set_max_redirects(0);
    _http->set_redirect_check([](const std::string&) { return false; });
    _http->set_download_chunk_size(65536);
    _http->set_timeout(TIMEOUT_S);
    _http->request_completed.connect(
        this, [this](HttpRequest::Result result, int status, const std::vector<std::string>&, const std::string& body) {
            on_completed(static_cast<int>(result), status, body);
        });
}

UpdateFetch::~UpdateFetch() = default;

std::string UpdateFetch::pinned_key(std::string_view downloads_base, const std::filesystem::path& install_dir,
                                    const std::filesystem::path& user_dir) {
    const std::filesystem::path file = downloads_base.starts_with("http://") ? user_dir / LOOPBACK_KEY_FILE
                                                                              : install_dir / PUBLIC_KEY_FILE;
    std::ifstream in(file, std::ios::binary);
    // Reads at most 200 bytes; a missing file leaves the count at 0 and gives an empty key.
    std::string text(200, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Trailing slashes go first, so that joining adds exactly one: "base//" becomes "base" and the
// request goes to "base/latest.json".
bool UpdateFetch::check(std::string downloads_base, std::string public_key) {
    while (!downloads_base.empty() && downloads_base.back() == '/') downloads_base.pop_back();
    if (_stage != Stage::IDLE || !UpdateManifest::base_allowed(downloads_base)) return false;
    _base = std::move(downloads_base);
    _public_key = std::move(public_key);
    _manifest_body.clear();
    // The handler reads the manifest from the response body, so no target file may be set for this
    // request.
    _http->set_download_file({});
    _http->set_body_size_limit(static_cast<std::int64_t>(UpdateManifest::MAX_BYTES));
    if (_http->request(_base + "/" + MANIFEST_NAME) != engine::NetError::OK) return false;
    // Set only once the request has started, so a refused start leaves the object IDLE and free
    // for another try.
    _stage = Stage::MANIFEST;
    return true;
}

bool UpdateFetch::download(const UpdateManifest::File& file, std::filesystem::path target) {
    if (_stage != Stage::IDLE || file.url.empty() || !UpdateManifest::url_under_base(file.url, _base)) return false;
    _http->set_download_file(target.string());
    _http->set_body_size_limit(UpdateManifest::archive_cap(file.size));
    if (_http->request(file.url) != engine::NetError::OK) {
        // Clears the target again, so that it does not stay set for a later request.
        _http->set_download_file({});
        return false;
    }
    _stage = Stage::ARCHIVE;
    return true;
}

// Emits neither signal itself. With the stage at IDLE, on_completed drops any completion that
// still arrives.
void UpdateFetch::cancel() {
    _http->cancel_request();
    _http->set_download_file({});
    _stage = Stage::IDLE;
}

bool UpdateFetch::is_busy() const { return _stage != Stage::IDLE; }
std::int64_t UpdateFetch::received_bytes() const { return _http->get_downloaded_bytes(); }
std::int64_t UpdateFetch::body_size() const { return _http->get_body_size(); }

void UpdateFetch::finish_check(CheckResult result, int status, std::optional<UpdateManifest> manifest) {
    _stage = Stage::IDLE;
    _manifest_body.clear();
    checked.emit(result, status, manifest);
}

void UpdateFetch::on_completed(int result, int status, const std::string& body) {
    const bool ok = static_cast<HttpRequest::Result>(result) == HttpRequest::Result::SUCCESS && status == 200;
    // A status counts only when an answer came: a 404 is passed on as 404, a transfer that broke
    // off as 0.
    const int shown_status = static_cast<HttpRequest::Result>(result) == HttpRequest::Result::SUCCESS ? status : 0;
    switch (_stage) {
        case Stage::IDLE: return;
        case Stage::MANIFEST:
            if (!ok) return finish_check(CheckResult::HTTP_FAILED, shown_status);
            // Kept exactly as received, because the detached signature is checked against this
            // text.
            _manifest_body = body;
            // Replaces the larger manifest limit before the same node asks for the signature.
            _http->set_body_size_limit(SIGNATURE_LIMIT);
            if (_http->request(_base + "/" + SIGNATURE_NAME) != engine::NetError::OK)
                return finish_check(CheckResult::HTTP_FAILED, 0);
            _stage = Stage::SIGNATURE;
            return;
        case Stage::SIGNATURE: {
            // Without a signature the manifest is as good as none.
            if (!ok) return finish_check(CheckResult::BAD_SIGNATURE, shown_status);
            UpdateManifest::Problem problem = UpdateManifest::Problem::NONE;
            auto manifest = UpdateManifest::parse_signed(_manifest_body, body, _public_key, _base, &problem);
            if (manifest) return finish_check(CheckResult::OK, 200, std::move(manifest));
            // An unusable key is reported like a bad signature, since either way the manifest
            // could not be verified; other parse problems become INVALID.
            const bool signature = problem == UpdateManifest::Problem::BAD_SIGNATURE || problem == UpdateManifest::Problem::BAD_KEY;
            return finish_check(signature ? CheckResult::BAD_SIGNATURE : CheckResult::INVALID, 200);
        }
        case Stage::ARCHIVE: {
            // Both resets come before the signal, so a listener can start the next download from
            // inside it.
            _stage = Stage::IDLE;
            _http->set_download_file({});
            // Empty on success, "status 404" for an answer other than 200, and the name of the
            // transfer result when no proper answer came.
            const std::string reason = ok ? "" : status != 0 && static_cast<HttpRequest::Result>(result) == HttpRequest::Result::SUCCESS
                                                     ? "status " + std::to_string(status)
                                                     : HttpRequest::result_name(static_cast<HttpRequest::Result>(result));
            downloaded.emit(ok, shown_status, reason);
            return;
        }
    }
}

}  // namespace game
