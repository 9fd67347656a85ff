#pragma once
// A self-signed certificate made at start (P-256 key), covering the given
// IP addresses and DNS names, so TLS needs no files and no outside CA.

#include <string>
#include <vector>

namespace lwnet {

struct SelfSignedCertificate {
    std::string certificate_pem;
    std::string private_key_pem;

    // Valid from an hour ago for a day; throws std::runtime_error when OpenSSL refuses.
    static SelfSignedCertificate make_self_signed(const std::vector<std::string>& hosts);
};

}  // namespace lwnet
