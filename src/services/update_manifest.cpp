#include "src/services/update_manifest.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Value.h"

namespace game {

namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Hex text of exactly `out_size` bytes; nothing else accepted.
bool from_hex(std::string_view hex, unsigned char* out, std::size_t out_size) {
    if (hex.size() != out_size * 2) return false;
    std::size_t written = 0;
    return sodium_hex2bin(out, out_size, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 &&
           written == out_size;
}

bool is_lower_hex_digest(std::string_view text) {
    return text.size() == 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string_view host_of(std::string_view url, std::string_view scheme) {
    std::string_view rest = url.substr(scheme.size());
    const auto end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    if (authority.find('@') != std::string_view::npos) return {};  // no credentials in update addresses
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return close == std::string_view::npos ? std::string_view{} : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

}  // namespace

bool UpdateManifest::verify_signature(std::string_view body, std::string_view signature, std::string_view public_key,
                                      Problem* problem) {
    auto fail = [problem](Problem p) {
        if (problem) *problem = p;
        return false;
    };
    if (sodium_init() < 0) return fail(Problem::BAD_KEY);
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (!from_hex(trim(public_key), key, sizeof key)) return fail(Problem::BAD_KEY);
    unsigned char sig[crypto_sign_BYTES];
    if (signature.size() == crypto_sign_BYTES) {
        std::copy(signature.begin(), signature.end(), sig);
    } else if (!from_hex(trim(signature), sig, sizeof sig)) {
        return fail(Problem::BAD_SIGNATURE);
    }
    if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(body.data()), body.size(), key) != 0)
        return fail(Problem::BAD_SIGNATURE);
    if (problem) *problem = Problem::NONE;
    return true;
}

std::optional<UpdateManifest> UpdateManifest::parse_signed(std::string_view body, std::string_view signature,
                                                           std::string_view public_key, std::string_view downloads_base,
                                                           Problem* problem) {
    if (body.size() > MAX_BYTES) {
        if (problem) *problem = Problem::TOO_LARGE;
        return std::nullopt;
    }
    if (!verify_signature(body, signature, public_key, problem)) return std::nullopt;
    auto manifest = parse(body, downloads_base);
    if (!manifest && problem) *problem = Problem::NOT_OBJECT;
    return manifest;
}

std::optional<UpdateManifest> UpdateManifest::parse(std::string_view body, std::string_view downloads_base) {
    if (body.size() > MAX_BYTES) return std::nullopt;
    const engine::Value root = engine::val::parse(body);
    if (!root.is_object() || root.empty()) return std::nullopt;
    UpdateManifest manifest;
    const engine::Value& version = engine::val::get(root, "version");
    manifest.version = version.is_string() ? version.get<std::string>() : version.is_null() ? "" : version.dump();
    const engine::Value& files = engine::val::get(root, "files");
    manifest.has_files_array = files.is_array();
    if (!files.is_array()) return manifest;
    for (const engine::Value& entry : files) {
        if (manifest.files.size() >= MAX_FILES) break;
        if (!entry.is_object()) continue;
        File file;
        file.name = engine::val::get_string(entry, "name");
        file.sha256 = engine::val::get_string(entry, "sha256");
        file.size = engine::val::get_int(entry, "size");
        file.url = engine::val::get_string(entry, "url");
        if (!is_safe_name(file.name) || !is_lower_hex_digest(file.sha256)) continue;
        if (file.size < 0 || file.size > MAX_FILE_SIZE) continue;
        if (!file.url.empty() && !url_under_base(file.url, downloads_base)) file.url.clear();
        manifest.files.push_back(std::move(file));
    }
    return manifest;
}

bool UpdateManifest::is_safe_name(std::string_view name) {
    if (name.empty() || name.size() > 512 || name.front() == '/') return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;  // ':' also rules out drive letters
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool UpdateManifest::needs_update(std::string_view remote, std::string_view local) {
    auto plain = [](std::string_view text) {
        text = trim(text);
        if (!text.empty() && text.front() == 'v') text.remove_prefix(1);
        return text;
    };
    const std::string_view r = plain(remote);
    return !r.empty() && r != plain(local);
}

bool UpdateManifest::base_allowed(std::string_view base) {
    if (base.starts_with("https://")) return !host_of(base, "https://").empty();
    if (!base.starts_with("http://")) return false;
    const std::string_view host = host_of(base, "http://");
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool UpdateManifest::url_under_base(std::string_view url, std::string_view base) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    if (base.empty() || !base_allowed(base) || !base_allowed(url)) return false;
    if (!url.starts_with(base) || url.size() <= base.size() || url[base.size()] != '/') return false;
    const std::string_view path = url.substr(base.size());
    // No climbing out of the base by dot segments (raw or escaped) and no second authority.
    for (const std::string_view bad : {"/../", "/./", "%2e", "%2E", "\\", "//"})
        if (path.find(bad) != std::string_view::npos) return false;
    return !path.ends_with("/..") && !path.ends_with("/.");
}

std::int64_t UpdateManifest::archive_cap(std::int64_t size) {
    return std::min<std::int64_t>(std::max<std::int64_t>(size, 0) + (1ll << 20), MAX_FILE_SIZE);
}

}  // namespace game
