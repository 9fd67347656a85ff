/*
 * Drives one io_context from poll and wait, and sets up TLS for client connections. A poll runs
 * the ready handlers and then the tickers, with a flag that turns nested calls into no-ops. Extra
 * roots are kept as PEM text with a generation number, which tells make_client_tls when its cached
 * context is stale. Nothing here locks, so calls must stay on one thread.
 */
#include "engine/net/NetworkLoop.h"

#include <chrono>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/net/detail/NetContext.h"

namespace engine {

namespace ssl = boost::asio::ssl;

NetworkLoop& NetworkLoop::main() {
    static NetworkLoop loop;
    return loop;
}

NetworkLoop::NetworkLoop() : _impl(std::make_unique<Impl>()) {}
NetworkLoop::~NetworkLoop() = default;

void NetworkLoop::Impl::run_tickers() {
    // The list holds weak pointers and so keeps no ticker alive; entries whose owner is gone are
    // dropped on each pass.
    std::erase_if(tickers, [](const auto& weak) { return weak.expired(); });
    if (tickers.empty()) return;
    const std::uint64_t now = Clock::ticks_usec();
    // A ticker may end a request whose listener starts another: walk a copy.
    std::vector<std::weak_ptr<netdetail::Ticker>> list = tickers;
    // Each entry is locked just before its turn, since an earlier tick may have destroyed a later
    // ticker. The shared pointer also keeps the ticker alive through its own tick.
    for (auto& weak : list)
        if (auto ticker = weak.lock()) ticker->tick(now);
}

namespace {
// A listener that polls again from inside a socket callback gets a no-op, not a nested run.
struct PollScope {
    bool& flag;
    explicit PollScope(bool& f) : flag(f) { flag = true; }
    // Clearing the flag in a destructor also covers a handler that throws; otherwise every later
    // poll would return 0.
    ~PollScope() { flag = false; }
};
}  // namespace

std::size_t NetworkLoop::poll() {
    // A nested call returns before the counter, so poll_count leaves it out.
    if (_impl->polling) return 0;
    ++_impl->polls;
    std::size_t ran = 0;
    {
        PollScope scope(_impl->polling);
        // An io_context that runs out of work stops, and would then run no new handlers until
        // restarted.
        if (_impl->io.stopped()) _impl->io.restart();
        ran = _impl->io.poll();
        // Runs after the handlers, so an answer that is already waiting is handled before time
        // limits are checked. Ticks are not part of the returned count.
        _impl->run_tickers();
    }
    return ran;
}

std::size_t NetworkLoop::wait(int ms) {
    if (_impl->polling) return 0;
    std::size_t ran = 0;
    {
        PollScope scope(_impl->polling);
        if (_impl->io.stopped()) _impl->io.restart();
        ran = _impl->io.run_one_for(std::chrono::milliseconds(ms));
    }
    // The scope above has closed by now; inside it this poll would see the flag and do nothing.
    // One handler from the wait and three from the poll return 4.
    return ran + poll();
}

void NetworkLoop::attach(SceneTree& tree) {
    // The address alone is not enough, because a new tree may be created where an old one was
    // freed. The connected lambda holds the marker, so it expires once that connection is
    // destroyed and the new tree gets hooked up.
    if (_impl->attached_tree == &tree && !_impl->attached_marker.expired()) return;
    auto marker = std::make_shared<int>(0);
    tree.poll_network.connect([this, marker] { poll(); });
    _impl->attached_tree = &tree;
    _impl->attached_marker = marker;
}

void NetworkLoop::attach_current() {
    if (SceneTree* tree = SceneTree::current()) attach(*tree);
}

bool NetworkLoop::add_trusted_certificates(std::string_view pem) {
    // Validate first so a bad text changes nothing.
    ssl::context probe(ssl::context::tls_client);
    if (!netdetail::add_certificates(probe, pem)) return false;
    _impl->trusted_pem += std::string(pem);
    // Keeps the END line of one text apart from the BEGIN line of the next when the input has no
    // final newline.
    _impl->trusted_pem += "\n";
    ++_impl->trust_generation;
    return true;
}

void NetworkLoop::clear_trusted_certificates() {
    _impl->trusted_pem.clear();
    ++_impl->trust_generation;
}

std::uint64_t NetworkLoop::poll_count() const { return _impl->polls; }

namespace netdetail {

// True when at least one certificate was added, so empty text gives false. The BIO reads the
// caller's memory in place, and pem must stay valid until it is freed.
bool add_certificates(ssl::context& context, std::string_view pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return false;
    // The context owns this store, so it is not freed here.
    X509_STORE* store = SSL_CTX_get_cert_store(context.native_handle());
    int added = 0;
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1) ++added;
        // The store holds its own reference to an added certificate; this gives up only the one
        // from the read.
        X509_free(cert);
    }
    ERR_clear_error();  // the read that ended the loop leaves an error behind
    BIO_free(bio);
    return added > 0;
}

// Returns null only when extra_pem yields no certificate. With a context cached at generation 3, a
// change of trust moves the count to 4 and the next call without extra_pem builds a new one, while
// holders of the old pointer keep theirs.
std::shared_ptr<ssl::context> make_client_tls(std::string_view extra_pem) {
    NetworkLoop::Impl& loop = NetworkLoop::main().impl();
    if (extra_pem.empty() && loop.shared_tls && loop.shared_tls_generation == loop.trust_generation)
        return loop.shared_tls;

    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    // With these versions off, TLS 1.2 is the lowest that can be negotiated.
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    boost::system::error_code ec;
    context->set_default_verify_paths(ec);  // the system CA store
    context->set_verify_mode(ssl::verify_peer);
    if (!loop.trusted_pem.empty()) add_certificates(*context, loop.trusted_pem);
    if (!extra_pem.empty()) {
        if (!add_certificates(*context, extra_pem)) return nullptr;
        // Left out of the cache, because these extra roots must not become trusted by other
        // connections.
        return context;
    }
    loop.shared_tls = context;
    loop.shared_tls_generation = loop.trust_generation;
    return context;
}

bool prepare_tls_connection(void* ssl_handle, const std::string& host) {
    SSL* ssl_conn = static_cast<SSL*>(ssl_handle);
    SSL_set_verify(ssl_conn, SSL_VERIFY_PEER, nullptr);
    boost::system::error_code ec;
    boost::asio::ip::make_address(host, ec);
    if (!ec) {
        // An address literal: match it against the certificate's IP entries; no SNI for addresses.
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_conn), host.c_str()) == 1;
    }
    // This name tells the server which certificate to present. The call after it sets the name the
    // certificate must match; without that, a valid certificate for another host would pass.
    if (SSL_set_tlsext_host_name(ssl_conn, host.c_str()) != 1) return false;
    return SSL_set1_host(ssl_conn, host.c_str()) == 1;
}

}  // namespace netdetail

}  // namespace engine
