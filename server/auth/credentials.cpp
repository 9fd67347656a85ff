/*
 * Hashes and verifies passwords with libsodium and manages random tokens through the world
 * database. A token is handed out in clear once; later calls digest what the client presents and
 * look that up. Bearer checks and spending both build on the same token check, and spending then
 * removes the row.
 */
#include "server/auth/credentials.h"

#include <sodium.h>

#include <chrono>
#include <vector>

namespace lw {

namespace {

// One extra byte is reserved for the terminating NUL that sodium_bin2hex writes, then dropped: 16
// bytes need a buffer of 33 and give 32 characters.
std::string hex(const unsigned char* bytes, std::size_t n) {
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

}  // namespace

Credentials::Credentials(WorldDatabase& db, Cost cost) : _db(db), _cost(cost) {
    // sodium_init returns 1 when the library is already set up, so only a negative value is a
    // failure.
    if (sodium_init() < 0) std::abort();  // no randomness: nothing here may run
    _cost.ops = std::max<unsigned long long>(_cost.ops, crypto_pwhash_OPSLIMIT_MIN);
    _cost.mem_bytes = std::max<std::size_t>(_cost.mem_bytes, crypto_pwhash_MEMLIMIT_MIN);
    _stand_in_hash = hash_password(random_text(16));
}

std::string Credentials::hash_password(std::string_view password) const {
    std::vector<char> out(crypto_pwhash_STRBYTES);
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), _cost.ops, _cost.mem_bytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    // Built from a C string, so the zero padding after the hash text is left out. The text carries
    // its own salt and cost, so hashes made at another cost still verify.
    return std::string(out.data());
}

bool Credentials::verify_password(const std::string& hash, std::string_view password) {
    // An empty hash, as left by failed hashing, matches no password.
    return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string Credentials::random_text(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    return hex(raw.data(), raw.size());
}

// Unkeyed and without salt, so the same token gives the same digest and can be looked up by it.
std::string Credentials::digest(std::string_view token) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    return hex(out, sizeof out);
}

// Wall-clock seconds, because stored expiry times must still mean the same after a restart.
std::int64_t Credentials::now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Credentials::issue(std::int64_t account_id, const std::string& kind, std::int64_t lifetime_s) {
    std::string token = random_text(32);
    _db.add_token(digest(token), account_id, kind, now() + lifetime_s);
    return token;
}

Credentials::Check Credentials::check(std::string_view token, const std::string& kind, std::int64_t* account_id) const {
    if (token.empty()) return Check::UNKNOWN;
    bool expired = false;
    const auto account = _db.token_account(digest(token), kind, now(), &expired);
    if (expired) return Check::EXPIRED;
    if (!account) return Check::UNKNOWN;
    // Written only for a live token; otherwise the caller's value stays untouched.
    if (account_id) *account_id = *account;
    return Check::LIVE;
}

bool Credentials::spend(std::string_view token, const std::string& kind, std::int64_t* account_id) {
    // This can fill in the account even if the removal below then loses the race, so callers must
    // go by the returned bool.
    if (check(token, kind, account_id) != Check::LIVE) return false;
    // Two racing exchanges of one token: only the one that removes it wins.
    return _db.take_token(digest(token), kind);
}

Credentials::Check Credentials::check_bearer(std::string_view authorization, std::int64_t* account_id) const {
    constexpr std::string_view scheme = "Bearer ";
    if (!authorization.starts_with(scheme)) return Check::UNKNOWN;
    return check(authorization.substr(scheme.size()), "access", account_id);
}

}  // namespace lw
