// Client updates of the local world, under "/downloads/" of the authentication port:
// "latest.json" (built at start), its detached Ed25519 signature "latest.json.sig" and
// the archives it names. The signing key is made on first use and kept where only this
// user can read it; its public half is published beside it for the client on loopback.
// Without an offered version the manifest names the running version, so the updater
// finds nothing to do; with one, its only file is data/VERSION holding that version.

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/io/Sha256.h"
#include "server/local_world.h"

namespace lw {

namespace {

// Filled once by mount_downloads and then shared by the route handlers, which read it without
// changing it, so the manifest, the signature and the archive a client fetches belong together.
struct Served {
    std::string manifest;
    std::string signature;  // hex
    std::string archive;    // the ZIP holding data/VERSION
};

// A file that cannot be opened gives an empty string. Callers build on that: no key yet, version
// 0.0.0, or no route for patch notes.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// sodium_bin2hex also writes a closing NUL, hence the size of twice the bytes plus one. The NUL is
// popped again, so 32 bytes give a string of 64 digits.
std::string to_hex(const unsigned char* bytes, std::size_t size) {
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// Writes beside the target and renames over it, so a reader sees either the old file or the
// complete new one. On failure the old file stays, the temporary one is removed and the caller
// gets false.
bool write_file(const std::filesystem::path& path, const std::string& bytes, mode_t mode) {
    const std::string temp = path.string() + ".tmp";
    // With O_NOFOLLOW the open fails when the temporary name is a symbolic link, instead of
    // writing to wherever it points.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    // A short write counts as a failure. fchmod sets the exact mode, since open applies the umask
    // and ignores the mode for a file that already exists. fsync must come before the rename, or a
    // crash could leave the final name on incomplete bytes.
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// The secret key of `dir` (made when missing or damaged); an ephemeral one for an empty dir.
struct SigningKey {
    unsigned char secret[crypto_sign_SECRETKEYBYTES]{};
    unsigned char pub[crypto_sign_PUBLICKEYBYTES]{};
    // Wipes the secret when its owner drops it, which for mount_downloads is on return. The
    // signature is made by then, and the handlers hold no key.
    ~SigningKey() { sodium_memzero(secret, sizeof secret); }
};

// `note` is set just when a new key had to be stored; a loaded key or an empty `dir` leaves it as
// it was.
std::unique_ptr<SigningKey> load_or_make_key(const std::filesystem::path& dir, std::string& note) {
    auto key = std::make_unique<SigningKey>();
    const std::filesystem::path file = dir / LocalWorld::UPDATE_KEY_FILE;
    if (!dir.empty()) {
        // lstat does not follow links, so a linked key file fails the regular-file test. Mode 0600
        // & 077 gives 0 and passes; 0640 leaves 040, and a new key then replaces the file.
        struct stat st{};
        const std::string stored = read_all(file);
        // A key others could read is not trusted as this world's secret.
        if (stored.size() == sizeof key->secret && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_mode & 077) == 0) {
            std::copy(stored.begin(), stored.end(), key->secret);
            // An Ed25519 secret key in libsodium's form contains its public half, so storing the
            // secret alone is enough.
            crypto_sign_ed25519_sk_to_pk(key->pub, key->secret);
            return key;
        }
    }
    crypto_sign_keypair(key->pub, key->secret);
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // A failed write is not fatal: the new key still signs for this process, but a later start
        // cannot load it and the public key changes.
        const bool kept = write_file(file, std::string(reinterpret_cast<const char*>(key->secret), sizeof key->secret), 0600);
        note = kept ? "update_key_created" : "update_key_not_kept";
    }
    return key;
}

// Builds a ZIP with one entry in memory. Failing to create, open or close the archive throws;
// failing to read it back returns an empty string.
std::string zip_one(const std::string& name, const std::string& content) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) throw std::runtime_error("zip buffer");
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(buffer);
        throw std::runtime_error("zip open");
    }
    // zip_close gives up the archive's reference to the buffer. This extra one keeps the finished
    // bytes readable afterwards and is released at the end.
    zip_source_keep(buffer);
    // The source points into `content` without copying it, and libzip reads it at zip_close, so
    // `content` has to live until then.
    zip_source_t* file = zip_source_buffer(zip, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), file, ZIP_FL_ENC_UTF_8);
    // Once added, the source belongs to the archive; after a failed add it is still ours to free.
    if (index < 0) zip_source_free(file);
    // The Unix file type and mode sit in the upper 16 bits of the attributes, so an unpacker sees
    // a regular file with mode 0644.
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (S_IFREG | 0644u) << 16);
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        zip_source_free(buffer);
        throw std::runtime_error("zip close");
    }
    std::string bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        // A partial read is dropped whole rather than returned as a truncated archive.
        if (zip_source_read(buffer, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size())) bytes.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    return text.substr(first);
}

}  // namespace

std::string LocalWorld::downloads_url() const { return _auth_server ? _auth_server->http_url("/downloads") : ""; }

// Needs _auth_server to exist already, both for the routes and for the address written into the
// manifest. If libsodium cannot start, it returns before making a key or adding a route.
void LocalWorld::mount_downloads() {
    if (sodium_init() < 0) return;
    std::string key_note;
    const auto key = load_or_make_key(_options.update_key_dir, key_note);
    if (!key_note.empty()) note(key_note);
    _update_public_key = to_hex(key->pub, sizeof key->pub);
    if (!_options.update_key_dir.empty() &&
        !write_file(_options.update_key_dir / UPDATE_PUBLIC_KEY_FILE, _update_public_key + "\n", 0644))
        note("update_public_key_not_published");

    auto served = std::make_shared<Served>();
    std::string version = trimmed(read_all(_options.data_root / "data" / "VERSION"));
    if (version.empty()) version = "0.0.0";
    // "1.4.2\n" becomes "v1.4.2", and a blank or missing file "v0.0.0". front() is valid because
    // an empty version was replaced just before.
    if (version.front() != 'v') version.insert(0, "v");
    const bool offered = !_options.offer_update.empty();
    const std::string target = offered ? _options.offer_update : version;
    // Without an offer the raw file is packed, not the trimmed version, so the digest matches the
    // installed file including its line end.
    const std::string content = offered ? target + "\n" : read_all(_options.data_root / "data" / "VERSION");
    served->archive = zip_one("data/VERSION", content);
    // Digest and size describe the unpacked content, not the ZIP around it.
    engine::Value file = {{"name", "data/VERSION"},
                          {"sha256", engine::Sha256::hex_of_text(content)},
                          {"size", content.size()},
                          {"url", downloads_url() + "/files/VERSION.zip"}};
    served->manifest = engine::Value({{"version", target}, {"files", engine::Value::array({file})}}).dump(2);
    unsigned char sig[crypto_sign_BYTES];
    // The signature covers the manifest byte for byte, so the string must be served exactly as
    // signed; formatting it again would break verification.
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(served->manifest.data()),
                         served->manifest.size(), key->secret);
    served->signature = to_hex(sig, sizeof sig) + "\n";

    using lwnet::HttpExchange;
    using lwnet::HttpReply;
    _auth_server->route("GET", "/downloads/latest.json",
                        [served](const HttpExchange&) { return HttpReply::json(200, served->manifest); });
    _auth_server->route("GET", "/downloads/latest.json.sig",
                        [served](const HttpExchange&) { return HttpReply::text(200, served->signature); });
    _auth_server->route("GET", "/downloads/files/VERSION.zip", [served](const HttpExchange&) {
        HttpReply reply = HttpReply::text(200, served->archive);
        reply.headers = {{"Content-Type", "application/zip"}};
        return reply;
    });
    // The patch notes, as published with the updates.
    const std::string notes = read_all(_options.data_root / "server" / "data" / "updates" / "patchnotes.json");
    if (!notes.empty())
        _auth_server->route("GET", "/downloads/patchnotes.json",
                            [notes](const HttpExchange&) { return HttpReply::json(200, notes); });
    note("update_offered version=" + target + " base=" + downloads_url());
}

// A negative time means that nothing is planned. Planning anew also drops a deadline left from an
// earlier announcement.
void LocalWorld::schedule_update_offer(GameSession& session) {
    if (_options.offer_update.empty()) return;
    session.update_offer_ms = sim_now() + UPDATE_OFFER_DELAY_MS;
    session.update_deadline_ms = -1;
}

// Takes a session through two stages: at update_offer_ms the announcement, at update_deadline_ms
// the disconnect. The first clears its own time, so it happens once per planned offer.
void LocalWorld::play_update_offers() {
    const std::int64_t now = sim_now();
    for (auto& [id, session] : _game) {
        if (session.update_offer_ms >= 0 && now >= session.update_offer_ms) {
            session.update_offer_ms = -1;
            // Counted from the actual announcement, so a late tick does not shorten the time the
            // client was told it has.
            session.update_deadline_ms = now + UPDATE_DISCONNECT_S * 1000;
            send_game(session, {{"client_update_available",
                                 {{"version", _options.offer_update}, {"disconnect_in_seconds", UPDATE_DISCONNECT_S}}}});
            note("client_update_announced id=" + std::to_string(session.selected) + " version=" + _options.offer_update);
        } else if (session.update_deadline_ms >= 0 && now >= session.update_deadline_ms) {
            end_for_update(session);
        }
    }
}

// Both times are cleared first so that the next tick does not end the session again. The refusal
// goes out before the close, while the socket can still carry it.
void LocalWorld::end_for_update(GameSession& session) {
    session.update_offer_ms = -1;
    session.update_deadline_ms = -1;
    send_game(session, {{"version_refused",
                         {{"key", "LOGIN_ERR_CLIENT_OUTDATED"}, {"params", engine::Value::array({engine::Value{{"@type", "ParamS"}, {"s", _options.offer_update}}})}}}});
    if (session.socket) session.socket->close(1000, "client update required");
    note("client_update_disconnect id=" + std::to_string(session.selected));
}

}  // namespace lw
