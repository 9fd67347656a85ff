// TLS against a certificate made for the test: refused unless trusted, and then
// only for the names it was made for.

#include <gtest/gtest.h>

#include "engine/net/HttpRequest.h"
#include "engine/net/NetworkLoop.h"
#include "engine/net/WebSocketPeer.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/net/NetPump.h"

using namespace engine;
using Result = HttpRequest::Result;

namespace {

// The hosts are the names the server's test certificate is made for; a client asking for another
// name must be refused even if it trusts the certificate.
testnet::LoopbackServer::Options tls_for(std::vector<std::string> hosts) {
    testnet::LoopbackServer::Options options;
    options.tls = true;
    options.tls_hosts = std::move(hosts);
    return options;
}

// One request from start to finish with its own trust text. An empty text adds no trust, and the
// optional out parameter receives the reason for a failed handshake, or NONE.
Result fetch(const std::string& url, const std::string& trusted = {}, HttpRequest::TlsFailure* failure = nullptr) {
    HttpRequest request;
    request.set_trusted_certificates(trusted);
    std::optional<Result> result;
    request.request_completed.connect(
        [&](Result r, int, const std::vector<std::string>&, const std::string&) { result = r; });
    EXPECT_EQ(request.request(url), NetError::OK);
    EXPECT_TRUE(testnet::pump_until([&] { return result.has_value(); }));
    // Has to be read here, as the request ends with this function.
    if (failure) *failure = request.get_tls_failure();
    // A request that never completed has already failed the check above; the fallback just avoids
    // reading an empty optional.
    return result.value_or(Result::REQUEST_FAILED);
}

void add_ok_route(testnet::LoopbackServer& server) {
    server.route("GET", "/health", [](auto&) { return testnet::HttpReply::text(200, "ok"); });
}

}  // namespace

TEST(Tls, SelfSignedIsRefusedUntilTrusted) {
    testnet::LoopbackServer server(tls_for({"127.0.0.1", "localhost"}));
    add_ok_route(server);
    const std::string url = server.http_url("/health");
    // rfind with position 0 tests for a prefix, so this confirms that the server really hands out
    // a TLS address.
    ASSERT_EQ(url.rfind("https://", 0), 0u);

    HttpRequest::TlsFailure failure = HttpRequest::TlsFailure::NONE;
    // The same variable goes into both calls, so the second one also shows that a success reports
    // NONE and not the earlier reason.
    EXPECT_EQ(fetch(url, {}, &failure), Result::TLS_HANDSHAKE_ERROR);
    EXPECT_EQ(failure, HttpRequest::TlsFailure::CERTIFICATE_REFUSED);
    EXPECT_EQ(fetch(url, server.certificate_pem(), &failure), Result::SUCCESS);
    EXPECT_EQ(failure, HttpRequest::TlsFailure::NONE);

    // Trust added to the loop holds for requests that bring none of their own, as the plain fetch
    // below does.
    ASSERT_TRUE(NetworkLoop::main().add_trusted_certificates(server.certificate_pem()));
    EXPECT_EQ(fetch(url), Result::SUCCESS);
    // The main loop is shared with the other tests, so its trust must be cleared or later refusals
    // would turn into successes.
    NetworkLoop::main().clear_trusted_certificates();
    EXPECT_EQ(fetch(url), Result::TLS_HANDSHAKE_ERROR);
}

TEST(Tls, TrustedCertificateMustNameTheHostAsked) {
    testnet::LoopbackServer server(tls_for({"localhost"}));
    add_ok_route(server);
    const std::string port = std::to_string(server.port());
    HttpRequest::TlsFailure failure = HttpRequest::TlsFailure::NONE;
    // Both calls reach the same server with the same trusted certificate and differ only in the
    // name asked. The address isn't in the certificate, so it fails with a cause of its own.
    EXPECT_EQ(fetch("https://127.0.0.1:" + port + "/health", server.certificate_pem(), &failure),
              Result::TLS_HANDSHAKE_ERROR);
    EXPECT_EQ(failure, HttpRequest::TlsFailure::HOST_NAME_MISMATCH);
    EXPECT_EQ(fetch("https://localhost:" + port + "/health", server.certificate_pem()), Result::SUCCESS);
}

TEST(Tls, SecureWebSocketNeedsTrustToo) {
    testnet::LoopbackServer server(tls_for({"127.0.0.1"}));
    testnet::WsEndpoint echo;
    echo.on_message = [](const testnet::WsSessionPtr& s, const std::string& data, bool) { s->send_text(data); };
    server.websocket("/chat", echo);
    const std::string url = server.ws_url("/chat");
    ASSERT_EQ(url.rfind("wss://", 0), 0u);

    // No trust is set. The connection attempt starts normally, and the refusal shows later as the
    // CLOSED state with an error text and a cause.
    WebSocketPeer refused;
    ASSERT_EQ(refused.connect_to_url(url), NetError::OK);
    ASSERT_TRUE(testnet::pump_until([&] { return refused.get_ready_state() == WebSocketPeer::State::CLOSED; }));
    EXPECT_NE(refused.get_error_text().find("TLS"), std::string::npos) << refused.get_error_text();
    EXPECT_EQ(refused.get_failure_cause(), WebSocketPeer::Cause::CERTIFICATE_REFUSED) << refused.get_error_text();

    // Trusted, but made for another name than the one asked.
    testnet::LoopbackServer named(tls_for({"localhost"}));
    named.websocket("/chat", echo);
    WebSocketPeer mismatch;
    mismatch.set_trusted_certificates(named.certificate_pem());
    ASSERT_EQ(mismatch.connect_to_url(named.ws_url("/chat")), NetError::OK);
    ASSERT_TRUE(testnet::pump_until([&] { return mismatch.get_ready_state() == WebSocketPeer::State::CLOSED; }));
    EXPECT_EQ(mismatch.get_failure_cause(), WebSocketPeer::Cause::HOST_NAME_MISMATCH) << mismatch.get_error_text();

    WebSocketPeer peer;
    peer.set_trusted_certificates(server.certificate_pem());
    ASSERT_EQ(peer.connect_to_url(url), NetError::OK);
    // A message can be sent only once the connection is open, so this wait has to come before
    // send_text().
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_ready_state() == WebSocketPeer::State::OPEN; }));
    ASSERT_EQ(peer.send_text("over tls"), NetError::OK);
    // Wait for the echo to be queued before taking it with get_packet().
    ASSERT_TRUE(testnet::pump_until([&] { return peer.get_available_packet_count() == 1; }));
    EXPECT_EQ(peer.get_packet(), "over tls");
}

TEST(Tls, UnreadableTrustTextIsRefusedUpFront) {
    EXPECT_FALSE(NetworkLoop::main().add_trusted_certificates("not a certificate"));
    HttpRequest request;
    // The PEM markers are in place but what they enclose is no certificate, so looking for the
    // markers isn't enough.
    request.set_trusted_certificates("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
    // The error comes straight from the call, before any connection is tried, and leaves the node
    // idle.
    EXPECT_EQ(request.request("https://127.0.0.1:1/"), NetError::ERR_TLS);
    EXPECT_FALSE(request.is_busy());
    WebSocketPeer peer;
    peer.set_trusted_certificates("junk");
    EXPECT_EQ(peer.connect_to_url("wss://127.0.0.1:1/"), NetError::ERR_TLS);
    EXPECT_EQ(peer.get_ready_state(), WebSocketPeer::State::CLOSED);
}

TEST(Tls, RedirectFromTlsToPlainTextIsNotFollowed) {
    testnet::LoopbackServer plain;
    add_ok_route(plain);
    testnet::LoopbackServer server(tls_for({"127.0.0.1"}));
    server.route("GET", "/moved", [&](auto&) { return testnet::HttpReply::redirect(302, plain.http_url("/health")); });
    // The certificate is trusted, so the handshake succeeds and the failure comes from the
    // redirect itself.
    EXPECT_EQ(fetch(server.http_url("/moved"), server.certificate_pem()), Result::REQUEST_FAILED);
    // The plain server must not have been contacted at all, not merely have had its answer
    // dropped.
    EXPECT_EQ(plain.request_count(), 0u);
}
