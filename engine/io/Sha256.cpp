/*
 * Hashes text, bytes or files through OpenSSL's EVP interface. Impl owns one digest context that
 * is ready from construction, fed by update and closed by finish_hex. The static helpers run that
 * cycle on a local object.
 */
#include "engine/io/Sha256.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <openssl/evp.h>

namespace engine {

namespace {

std::string to_hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: 0xa7 gives 'a' (10), then '7'.
        out.push_back(DIGITS[bytes[i] >> 4]);
        out.push_back(DIGITS[bytes[i] & 0x0f]);
    }
    return out;
}

}  // namespace

struct Sha256::Impl {
    EVP_MD_CTX* ctx = nullptr;
    Impl() : ctx(EVP_MD_CTX_new()) {
        if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) throw std::runtime_error("sha256 init failed");
    }
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : _impl(std::make_unique<Impl>()) {}
Sha256::~Sha256() = default;
// A moved-from object has no Impl, so it may only be destroyed or assigned to.
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(_impl->ctx, bytes.data(), bytes.size());
}

void Sha256::update(std::string_view text) {
    if (!text.empty()) EVP_DigestUpdate(_impl->ctx, text.data(), text.size());
}

std::string Sha256::finish_hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(_impl->ctx, digest.data(), &size);
    // A finalized context takes no more data until it is initialised again; this makes the object
    // ready for the next message.
    EVP_DigestInit_ex(_impl->ctx, EVP_sha256(), nullptr);
    return to_hex(digest.data(), size);
}

std::string Sha256::hex_of_text(std::string_view text) {
    Sha256 sha;
    sha.update(text);
    return sha.finish_hex();
}

std::string Sha256::hex_of_bytes(std::span<const std::uint8_t> bytes) {
    Sha256 sha;
    sha.update(bytes);
    return sha.finish_hex();
}

std::string Sha256::hex_of_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    Sha256 sha;
    std::vector<char> block(FILE_BLOCK_SIZE);
    // The last read usually comes up short and sets the fail bit, yet gcount still tells what
    // arrived: 2.5 MiB is hashed as 1, 1 and 0.5 MiB.
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = in.gcount();
        if (got > 0) sha.update(std::string_view(block.data(), static_cast<std::size_t>(got)));
    }
    // Reaching the end of the file also ends the loop, so bad() singles out a real read error; a
    // partly read file gets no digest.
    if (in.bad()) return {};
    return sha.finish_hex();
}

}  // namespace engine
