/*
 * Seals a small piece of content under a password as one run of bytes: a 56-byte header, the
 * ciphertext and a 16-byte tag. Sealing draws a fresh salt and nonce, encodes them with the cost
 * into the header, derives the key, then encrypts with the header as associated data. Opening
 * takes cost, salt and nonce back from the header, so a caller supplies just the password. The
 * file functions add the disk access around these two and map failures such as a wrong password to
 * error codes.
 */
#include "engine/io/EncryptedFile.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <sodium.h>

#include "engine/io/Files.h"
#include "engine/io/Random.h"

namespace engine {

namespace {

constexpr std::array<char, 4> MAGIC = {'E', 'N', 'C', 'F'};
// The byte stored in the header, numbered by this format; derive_key passes libsodium's own
// constant for the algorithm.
constexpr std::uint8_t ALG_ARGON2ID13 = 1;
constexpr std::size_t SALT_SIZE = crypto_pwhash_SALTBYTES;                       // 16
constexpr std::size_t NONCE_SIZE = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;  // 24
constexpr std::size_t KEY_SIZE = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t TAG_SIZE = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// A crafted header must not make us spend unbounded memory or time on the key.
constexpr std::uint32_t MAX_OPSLIMIT = 16;
// Counted in KiB: 262144 KiB, which is 256 MiB.
constexpr std::uint32_t MAX_MEMLIMIT_KIB = 256u * 1024u;
constexpr std::uint32_t MIN_MEMLIMIT_KIB = crypto_pwhash_MEMLIMIT_MIN / 1024;
static_assert(SALT_SIZE == 16 && NONCE_SIZE == 24);
// 4 + 1 + 1 + 2 + 4 + 4 + 16 + 24 = 56. The fixed offsets in encode_header and decode_header rest
// on this sum.
static_assert(EncryptedFile::HEADER_SIZE == 4 + 1 + 1 + 2 + 4 + 4 + SALT_SIZE + NONCE_SIZE);

struct Header {
    std::uint32_t opslimit = 0;
    std::uint32_t memlimit_kib = 0;
    std::array<unsigned char, SALT_SIZE> salt{};
    std::array<unsigned char, NONCE_SIZE> nonce{};
};

// Writes the lowest byte first whatever the machine's byte order, so files can move between
// machines: 65536 (0x00010000) becomes 00 00 01 00.
void put_u32(unsigned char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t get_u32(const unsigned char* in) {
    std::uint32_t v = 0;
    // The cast comes before the shift: a byte would otherwise promote to signed int, and a high
    // top byte shifted by 24 would reach the sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return v;
}

// Layout by offset: magic 0, version 4, algorithm 5, reserved 6 and 7, opslimit 8, memory 12, salt
// 16, nonce 32. decode_header has to mirror it exactly.
std::array<unsigned char, EncryptedFile::HEADER_SIZE> encode_header(const Header& h) {
    std::array<unsigned char, EncryptedFile::HEADER_SIZE> out{};
    std::memcpy(out.data(), MAGIC.data(), MAGIC.size());
    out[4] = EncryptedFile::FORMAT_VERSION;
    out[5] = ALG_ARGON2ID13;
    out[6] = out[7] = 0;  // reserved
    put_u32(&out[8], h.opslimit);
    put_u32(&out[12], h.memlimit_kib);
    std::memcpy(&out[16], h.salt.data(), SALT_SIZE);
    std::memcpy(&out[16 + SALT_SIZE], h.nonce.data(), NONCE_SIZE);
    return out;
}

// Reads HEADER_SIZE bytes without checking that they exist; open() tests the length before calling
// it.
std::optional<Header> decode_header(const unsigned char* in) {
    if (std::memcmp(in, MAGIC.data(), MAGIC.size()) != 0) return std::nullopt;
    if (in[4] != EncryptedFile::FORMAT_VERSION || in[5] != ALG_ARGON2ID13 || in[6] != 0 || in[7] != 0)
        return std::nullopt;
    Header h;
    h.opslimit = get_u32(&in[8]);
    h.memlimit_kib = get_u32(&in[12]);
    // Nothing in the header is authenticated yet, since that takes the key these very values help
    // derive. The bounds therefore have to hold before derive_key runs.
    if (h.opslimit < crypto_pwhash_OPSLIMIT_MIN || h.opslimit > MAX_OPSLIMIT) return std::nullopt;
    if (h.memlimit_kib < MIN_MEMLIMIT_KIB || h.memlimit_kib > MAX_MEMLIMIT_KIB) return std::nullopt;
    std::memcpy(h.salt.data(), &in[16], SALT_SIZE);
    std::memcpy(h.nonce.data(), &in[16 + SALT_SIZE], NONCE_SIZE);
    return h;
}

// Wipes the derived key however the scope is left.
struct Key {
    std::array<unsigned char, KEY_SIZE> bytes{};
    // sodium_memzero, because a plain memset on an object about to die may be optimised away.
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

// Returns false when libsodium cannot do the derivation, typically for want of memory. The header
// counts KiB and the library bytes, so 65536 KiB is passed as 67108864.
bool derive_key(Key& key, std::string_view password, const Header& h) {
    return crypto_pwhash(key.bytes.data(), key.bytes.size(), password.data(), password.size(), h.salt.data(),
                         h.opslimit, static_cast<std::size_t>(h.memlimit_kib) * 1024u,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

}  // namespace

EncryptedFile::Cost EncryptedFile::Cost::interactive() {
    return {static_cast<std::uint32_t>(crypto_pwhash_OPSLIMIT_INTERACTIVE),
            static_cast<std::uint32_t>(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)};
}

EncryptedFile::Cost EncryptedFile::Cost::minimum() {
    return {static_cast<std::uint32_t>(crypto_pwhash_OPSLIMIT_MIN), MIN_MEMLIMIT_KIB};
}

// Throws length_error for oversized content, invalid_argument for a cost out of range and
// runtime_error when no key can be derived. The result is 56 + 16 = 72 bytes longer than the
// content: 100 bytes seal to 172.
std::string EncryptedFile::seal(std::string_view password, std::string_view content, Cost cost) {
    if (content.size() > MAX_CONTENT_SIZE) throw std::length_error("encrypted file content too large");
    Random::ensure_sodium();
    Header h;
    h.opslimit = cost.opslimit;
    h.memlimit_kib = cost.memlimit_kib;
    // The same bounds as in decode_header; without them a file could be sealed that open() then
    // refuses.
    if (h.opslimit < crypto_pwhash_OPSLIMIT_MIN || h.opslimit > MAX_OPSLIMIT || h.memlimit_kib < MIN_MEMLIMIT_KIB ||
        h.memlimit_kib > MAX_MEMLIMIT_KIB)
        throw std::invalid_argument("encrypted file cost out of range");
    // The new salt gives a different key even for a repeated password, so sealing the same content
    // twice yields different bytes.
    randombytes_buf(h.salt.data(), h.salt.size());
    randombytes_buf(h.nonce.data(), h.nonce.size());
    const auto header = encode_header(h);

    Key key;
    if (!derive_key(key, password, h)) throw std::runtime_error("key derivation ran out of memory");

    std::string out(HEADER_SIZE + content.size() + TAG_SIZE, '\0');
    std::memcpy(out.data(), header.data(), HEADER_SIZE);
    unsigned long long sealed_size = 0;
    // As associated data the header stays readable, yet a changed byte in it makes decryption
    // fail. The ciphertext and tag land straight behind the header copy.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(out.data() + HEADER_SIZE), &sealed_size,
        reinterpret_cast<const unsigned char*>(content.data()), content.size(), header.data(), header.size(),
        nullptr, h.nonce.data(), key.bytes.data());
    out.resize(HEADER_SIZE + sealed_size);
    return out;
}

std::optional<std::string> EncryptedFile::open(std::string_view sealed, std::string_view password) {
    // The lower bound of 72 bytes covers the header read and keeps the content size computed below
    // from wrapping. Exactly 72 bytes is a sealed empty content.
    if (sealed.size() < HEADER_SIZE + TAG_SIZE || sealed.size() > HEADER_SIZE + MAX_CONTENT_SIZE + TAG_SIZE)
        return std::nullopt;
    Random::ensure_sodium();
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    const std::optional<Header> h = decode_header(bytes);
    if (!h) return std::nullopt;

    Key key;
    if (!derive_key(key, password, *h)) return std::nullopt;
    std::string content(sealed.size() - HEADER_SIZE - TAG_SIZE, '\0');
    unsigned long long content_size = 0;
    // The tag is checked over header and ciphertext together. A wrong password also fails here,
    // because it derives another key, so it cannot be told apart from damage.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(content.data()), &content_size,
                                                   nullptr, bytes + HEADER_SIZE, sealed.size() - HEADER_SIZE,
                                                   bytes, HEADER_SIZE, h->nonce.data(), key.bytes.data()) != 0)
        return std::nullopt;
    content.resize(content_size);
    return content;
}

// A cost out of range is not turned into an error code: the invalid_argument from seal() reaches
// the caller.
EncryptedFileError EncryptedFile::write(const std::filesystem::path& path, std::string_view password,
                                        std::string_view content, Cost cost) {
    std::string sealed;
    try {
        sealed = seal(password, content, cost);
    } catch (const std::length_error&) {
        return EncryptedFileError::CANT_WRITE;
    } catch (const std::runtime_error&) {  // the key derivation could not get its memory
        return EncryptedFileError::CANT_WRITE;
    }
    // Atomic and private to the user: a crash never leaves half a file, nobody else reads it.
    return Files::write_atomic(path, sealed) ? EncryptedFileError::CANT_WRITE : EncryptedFileError::OK;
}

EncryptedFileRead EncryptedFile::read(const std::filesystem::path& path, std::string_view password) {
    namespace fs = std::filesystem;
    EncryptedFileRead result;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        result.error = EncryptedFileError::NOT_FOUND;
        return result;
    }
    if (!fs::is_regular_file(status)) {
        result.error = EncryptedFileError::CANT_OPEN;
        return result;
    }
    // Testing the size first keeps an oversized file from being loaded. open() checks the length
    // again on the bytes actually read, as the file may change in between.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > HEADER_SIZE + MAX_CONTENT_SIZE + TAG_SIZE) {
        result.error = ec ? EncryptedFileError::CANT_OPEN : EncryptedFileError::UNREADABLE;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = EncryptedFileError::CANT_OPEN;
        return result;
    }
    const std::string sealed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<std::string> content = open(sealed, password);
    if (!content) {
        result.error = EncryptedFileError::UNREADABLE;
        return result;
    }
    result.error = EncryptedFileError::OK;
    result.content = std::move(*content);
    return result;
}

const char* EncryptedFile::error_name(EncryptedFileError error) {
    switch (error) {
        case EncryptedFileError::OK: return "ok";
        case EncryptedFileError::NOT_FOUND: return "not found";
        case EncryptedFileError::CANT_OPEN: return "cannot open";
        case EncryptedFileError::CANT_WRITE: return "cannot write";
        case EncryptedFileError::UNREADABLE: return "unreadable";
    }
    return "unreadable";
}

}  // namespace engine
