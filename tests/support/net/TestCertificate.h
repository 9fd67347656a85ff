#pragma once
// A self-signed certificate made at test time (P-256 key), covering the given
// IP addresses and DNS names, so TLS tests need no files and no outside CA.

#include <string>
#include <vector>

namespace testnet {

struct TestCertificate {
    std::string certificate_pem;
    std::string private_key_pem;

    // Valid from an hour ago for a day; fails the test (throws) when OpenSSL refuses.
    static TestCertificate make_self_signed(const std::vector<std::string>& hosts);
};

}  // namespace testnet
