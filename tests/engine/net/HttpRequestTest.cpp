/*
 * Runs HttpRequest against a LoopbackServer in the same process and checks the result, status,
 * headers, body or file that comes out. Most tests go through Probe, which starts a request, pumps
 * the network until request_completed fires and hands back what it recorded as an Outcome. A test
 * that needs a half-finished request calls the node directly, pumps until the server's request
 * count or the byte count shows the wanted state, and then advances the clock, cancels or frees.
 * The time-out cases need the engine clock in manual mode before the request starts, and the
 * download cases look at a folder that already holds an older file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/NetworkLoop.h"
#include "tests/support/net/LoopbackServer.h"
#include "tests/support/net/NetPump.h"

using namespace engine;
using Result = HttpRequest::Result;

namespace {

struct Outcome {
    Result result;
    int status;
    std::vector<std::string> headers;
    std::string body;

    // The name must match in exact case and be followed by a colon. The value starts two
    // characters past the name, after the colon and one space: for "Location: /new" the name has 8
    // characters and substr(10) gives "/new". The first match wins, and an absent header gives an
    // empty string.
    [[nodiscard]] std::string header(std::string_view name) const {
        for (const auto& line : headers)
            if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':')
                return line.substr(name.size() + 2);
        return {};
    }
};

// An HttpRequest that records every completion.
struct Probe {
    std::unique_ptr<HttpRequest> request = std::make_unique<HttpRequest>();
    // A list and not a single slot, so that a request which signals twice shows up as a count of
    // 2.
    std::vector<Outcome> outcomes;

    Probe() {
        // The callback keeps this, so a Probe has to stay at the address where it was built;
        // moving it would leave the signal writing to the old object.
        request->request_completed.connect(
            [this](Result r, int status, const std::vector<std::string>& headers, const std::string& body) {
                outcomes.push_back({r, status, headers, body});
            });
    }
    // Starts a request and pumps until it completes.
    Outcome run(const std::string& url, std::vector<std::string> headers = {},
                HttpRequest::Method method = HttpRequest::Method::GET, std::string body = {}) {
        // EXPECT and not ASSERT, because the fatal macros return without a value and this function
        // must return an Outcome.
        EXPECT_EQ(request->request(url, headers, method, body), NetError::OK);
        EXPECT_TRUE(testnet::pump_until([&] { return !outcomes.empty(); }));
        EXPECT_EQ(outcomes.size(), 1u);
        // If nothing arrived in time, a made-up failure with status -1 lets the caller's own
        // checks fail normally instead of reading back() of an empty vector.
        Outcome last = outcomes.empty() ? Outcome{Result::REQUEST_FAILED, -1, {}, {}} : outcomes.back();
        // Without this the next run would find the old outcome and stop pumping before its own
        // request had finished.
        outcomes.clear();
        return last;
    }
};

// Manual engine clock for one test.
struct ManualClock {
    ManualClock() { Clock::set_manual(true); }
    // The switch is process-wide, so it is undone in a destructor: that also covers a test left
    // early by a failed ASSERT.
    ~ManualClock() { Clock::set_manual(false); }
};

// Byte i is (31 * i + 7) modulo 256: 7, 38, 69 and so on. As 31 is odd, the values repeat only
// after 256 bytes, so data shifted by less than that no longer compares equal.
std::string patterned_bytes(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 31 + 7);
    return s;
}

std::string read_file(const std::filesystem::path& path) {
    // Binary mode keeps line endings as they are. A file that can't be opened reads as an empty
    // string, so a missing file never equals the expected text.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A short file as its text, a long one as its size (so that a failure stays readable).
std::string file_summary(const std::filesystem::path& path) {
    const std::string content = read_file(path);
    // "the older archive" has 17 characters and comes back as it is, while the 200000-byte payload
    // becomes "200000 bytes".
    return content.size() <= 64 ? content : std::to_string(content.size()) + " bytes";
}

// An empty folder of its own, removed afterwards; the target already holds an older file.
struct DownloadFolder {
    std::filesystem::path dir;
    std::filesystem::path target;

    DownloadFolder() {
        // The process id keeps parallel test processes apart, and the counter keeps folders within
        // one process apart.
        static int count = 0;
        dir = std::filesystem::temp_directory_path() /
              ("net_download_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
        // Process ids get reused, so a run that died earlier may have left a folder with this very
        // name.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        target = dir / "archive.zip";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the test goes on.
        std::ofstream(target, std::ios::binary) << "the older archive";
    }
    ~DownloadFolder() {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    [[nodiscard]] std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) out.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting makes the list comparable with
        // ONLY_TARGET.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What a download folder must hold once a request is over, whether it succeeded or not: the target
// and no temporary file.
const std::vector<std::string> ONLY_TARGET{"archive.zip"};

}  // namespace

TEST(HttpRequest, PostsHeadersAndJsonAndReadsTheAnswer) {
    testnet::LoopbackServer server;
    server.route("POST", "/api/login", [](const testnet::HttpExchange& ex) {
        // Wrapping the received body in the answer lets one comparison on the client cover both
        // directions.
        testnet::HttpReply reply = testnet::HttpReply::json(200, "{\"got\":" + ex.body + "}");
        reply.headers.emplace_back("X-Served-By", "loopback");
        return reply;
    });
    Probe probe;
    Outcome out = probe.run(server.http_url("/api/login"),
                            {"Content-Type: application/json", "X-Client-Version: 1.2.3", "Authorization: Bearer t0k"},
                            HttpRequest::Method::POST, "{\"user\":\"ann\"}");
    EXPECT_EQ(out.result, Result::SUCCESS);
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body, "{\"got\":{\"user\":\"ann\"}}");
    EXPECT_EQ(out.header("X-Served-By"), "loopback");
    EXPECT_EQ(out.header("Content-Type"), "application/json");

    auto seen = server.received();
    // Fatal, because the lines below index seen[0].
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("content-type"), "application/json");
    EXPECT_EQ(seen[0].header("x-client-version"), "1.2.3");
    EXPECT_EQ(seen[0].header("authorization"), "Bearer t0k");
    // The port belongs in the Host header here because it isn't the default one for http.
    EXPECT_EQ(seen[0].header("host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_FALSE(probe.request->is_busy());
}

// The result tells whether an HTTP exchange took place, and the status what the server said. A 404
// or 500 therefore still counts as SUCCESS, and callers must check both.
TEST(HttpRequest, StatusCodesArriveWithASuccessfulTransport) {
    testnet::LoopbackServer server;
    for (int status : {200, 201, 204, 401, 404, 419, 500, 502}) {
        server.route("GET", "/s" + std::to_string(status), [status](auto&) {
            // A 204 answer carries no body, so the route and the check below both use an empty
            // one.
            return testnet::HttpReply::text(status, status == 204 ? "" : "page " + std::to_string(status));
        });
    }
    Probe probe;
    for (int status : {200, 201, 204, 401, 404, 419, 500, 502}) {
        SCOPED_TRACE(status);
        Outcome out = probe.run(server.http_url("/s" + std::to_string(status)));
        EXPECT_EQ(out.result, Result::SUCCESS);
        EXPECT_EQ(out.status, status);
        EXPECT_EQ(out.body, status == 204 ? "" : "page " + std::to_string(status));
    }
    // GET and DELETE without a body, PUT with one.
    server.route("*", "/any", [](const testnet::HttpExchange& ex) { return testnet::HttpReply::text(200, ex.method + ":" + ex.body); });
    EXPECT_EQ(probe.run(server.http_url("/any"), {}, HttpRequest::Method::DELETE).body, "DELETE:");
    EXPECT_EQ(probe.run(server.http_url("/any"), {}, HttpRequest::Method::PUT, "x").body, "PUT:x");
    // The handler builds "HEAD:" as its text, but an answer to HEAD has no body on the wire, so
    // the client must report an empty one and not wait for more.
    EXPECT_EQ(probe.run(server.http_url("/any"), {}, HttpRequest::Method::HEAD).body, "");
}

TEST(HttpRequest, SilentServerTimesOutOnTheEngineClock) {
    ManualClock clock;
    testnet::LoopbackServer server;
    server.route("POST", "/ws-ticket", [](auto&) { return testnet::HttpReply::no_answer(); });
    Probe probe;
    probe.request->set_timeout(5.0);
    // Started directly, since run() would keep pumping for a completion that can't come while the
    // clock stands still.
    ASSERT_EQ(probe.request->request(server.http_url("/ws-ticket"), {}, HttpRequest::Method::POST), NetError::OK);
    // Waiting for the server to see the request makes sure the time-out hits the wait for an
    // answer, not the connecting.
    ASSERT_TRUE(testnet::pump_until([&] { return server.request_count() == 1; }));
    // 4.9 seconds is just under the limit of 5.0; the further 0.2 below makes 5.1 and crosses it.
    // Real time spent pumping doesn't count on the manual clock.
    Clock::advance_seconds(4.9);
    testnet::pump_for(20);
    EXPECT_TRUE(probe.outcomes.empty());
    EXPECT_TRUE(probe.request->is_busy());
    Clock::advance_seconds(0.2);
    // A single poll has to be enough to notice the expired limit and to signal it.
    NetworkLoop::main().poll();
    ASSERT_EQ(probe.outcomes.size(), 1u);
    EXPECT_EQ(probe.outcomes[0].result, Result::TIMEOUT);
    // No status line ever arrived, hence 0.
    EXPECT_EQ(probe.outcomes[0].status, 0);
    EXPECT_FALSE(probe.request->is_busy());
}

TEST(HttpRequest, TransportFailuresHaveTheirOwnResults) {
    testnet::LoopbackServer server;
    server.route("GET", "/hang-up", [](auto&) { return testnet::HttpReply::close_without_answer(); });
    server.route("GET", "/big", [](auto&) { return testnet::HttpReply::text(200, std::string(2000, 'x')); });
    Probe probe;

    // Nothing listens on that port, so the connection itself fails. The next case connects and
    // then loses the connection before any answer.
    EXPECT_EQ(probe.run("http://127.0.0.1:" + std::to_string(testnet::unused_port()) + "/").result, Result::CANT_CONNECT);
    EXPECT_EQ(probe.run(server.http_url("/hang-up")).result, Result::NO_RESPONSE);

    probe.request->set_body_size_limit(1000);
    Outcome big = probe.run(server.http_url("/big"));
    EXPECT_EQ(big.result, Result::BODY_SIZE_LIMIT_EXCEEDED);
    EXPECT_TRUE(big.body.empty());
    // The limit is inclusive: 2000 bytes pass a limit of 2000, while the limit of 1000 above
    // refused them without handing over a partial body.
    probe.request->set_body_size_limit(2000);
    EXPECT_EQ(probe.run(server.http_url("/big")).result, Result::SUCCESS);
}

TEST(HttpRequest, RefusesToStartOnBadInput) {
    Probe probe;
    // Bad input is reported by the return value of request() itself, before the node becomes busy,
    // so there is no completion to wait for.
    EXPECT_EQ(probe.request->request("not a url"), NetError::ERR_INVALID_PARAMETER);
    EXPECT_EQ(probe.request->request("ftp://127.0.0.1/"), NetError::ERR_INVALID_PARAMETER);
    // A ws address is well formed but not for this class, which gives it a different error from
    // ftp, a scheme the parser doesn't accept.
    EXPECT_EQ(probe.request->request("ws://127.0.0.1/"), NetError::ERR_UNSUPPORTED);
    // One list entry must stay one header line; a line break inside it would start a second.
    EXPECT_EQ(probe.request->request("http://127.0.0.1/", {"X-A: 1\r\nX-Injected: 2"}), NetError::ERR_INVALID_PARAMETER);
    EXPECT_EQ(probe.request->request("http://127.0.0.1/", {"no colon"}), NetError::ERR_INVALID_PARAMETER);
    EXPECT_FALSE(probe.request->is_busy());

    testnet::LoopbackServer server;
    server.route("GET", "/slow", [](auto&) { return testnet::HttpReply::no_answer(); });
    ASSERT_EQ(probe.request->request(server.http_url("/slow")), NetError::OK);
    // One node carries one request at a time. The second call is turned down and the caller has to
    // wait for the first or cancel it.
    EXPECT_EQ(probe.request->request(server.http_url("/slow")), NetError::ERR_BUSY);
}

TEST(HttpRequest, CancelledRequestNeverSignalsAndTheNodeIsReusable) {
    testnet::LoopbackServer server;
    server.route("GET", "/slow", [](auto&) { return testnet::HttpReply::no_answer(); });
    server.route("GET", "/fast", [](auto&) { return testnet::HttpReply::text(200, "ok"); });
    Probe probe;
    ASSERT_EQ(probe.request->request(server.http_url("/slow")), NetError::OK);
    ASSERT_TRUE(testnet::pump_until([&] { return server.request_count() == 1; }));
    // Cancelling takes effect at once: the node is free for a new request without another poll.
    probe.request->cancel_request();
    EXPECT_FALSE(probe.request->is_busy());
    // run() insists on exactly one outcome, so a late signal from the cancelled request would be
    // caught here, and by the extra pumping below if it came later still.
    EXPECT_EQ(probe.run(server.http_url("/fast")).body, "ok");
    testnet::pump_for(20);
    EXPECT_TRUE(probe.outcomes.empty());
}

TEST(HttpRequest, FollowsRedirectsUpToTheLimit) {
    testnet::LoopbackServer server;
    server.route("GET", "/old", [](auto&) { return testnet::HttpReply::redirect(302, "/new"); });
    server.route("GET", "/new", [](const testnet::HttpExchange& ex) {
        // Echoing the authorization header shows in the body whether the credentials survived the
        // redirect.
        return testnet::HttpReply::text(200, "new " + ex.header("authorization"));
    });
    // /new is routed for GET alone, so an answer from it proves that a 303 turned the POST into a
    // GET. The body ends in a space because no credentials were sent.
    server.route("POST", "/form", [&](auto&) { return testnet::HttpReply::redirect(303, server.http_url("/new")); });
    server.route("GET", "/loop", [](auto&) { return testnet::HttpReply::redirect(307, "/loop"); });
    Probe probe;
    Outcome moved = probe.run(server.http_url("/old"), {"Authorization: Bearer same-origin"});
    EXPECT_EQ(moved.result, Result::SUCCESS);
    EXPECT_EQ(moved.body, "new Bearer same-origin");
    EXPECT_EQ(probe.run(server.http_url("/form"), {}, HttpRequest::Method::POST, "a=1").body, "new ");

    // Another origin (another port) is reached only by a request without credentials,
    // and only with the caller's consent for that hop.
    testnet::LoopbackServer other;
    other.route("GET", "/new", [](auto&) { return testnet::HttpReply::text(200, "other"); });
    server.route("GET", "/away", [&](auto&) { return testnet::HttpReply::redirect(301, other.http_url("/new")); });
    EXPECT_EQ(probe.run(server.http_url("/away")).body, "other");
    std::vector<std::string> asked;
    // Called with the absolute address of the next hop; false stops the redirect there.
    probe.request->set_redirect_check([&](const std::string& next) {
        asked.push_back(next);
        return false;
    });
    // The headers to send, with the addresses the check is expected to have been asked about.
    struct Refused {
        std::vector<std::string> headers;
        std::vector<std::string> asked;
    };
    const std::vector<Refused> refusals = {
        {{"Authorization: Bearer secret"}, {other.http_url("/new")}},
        {{"Cookie: session=secret"}, {other.http_url("/new")}},
        {{}, {other.http_url("/new")}},
    };
    // Taken after the first hop succeeded, so the refusals are measured as "no further request
    // reached the other server" and not as zero.
    const std::size_t reached = other.request_count();
    for (const Refused& r : refusals) {
        SCOPED_TRACE(r.headers.empty() ? "refused by the check" : r.headers[0]);
        asked.clear();
        const Outcome refused = probe.run(server.http_url("/away"), r.headers);
        EXPECT_EQ(refused.result, Result::REQUEST_FAILED);
        // A refused hop reports the status of the redirect answer itself, so the caller can tell
        // it from a failure without any answer.
        EXPECT_EQ(refused.status, 301);
        EXPECT_EQ(asked, r.asked);
    }
    EXPECT_EQ(other.request_count(), reached);
    // Consent is not enough for credentials.
    probe.request->set_redirect_check([](const std::string&) { return true; });
    EXPECT_EQ(probe.run(server.http_url("/away"), {"Authorization: Bearer secret"}).result, Result::REQUEST_FAILED);
    EXPECT_EQ(other.request_count(), reached);
    EXPECT_EQ(probe.run(server.http_url("/away")).body, "other");
    // Same scheme, host and port: here the credentials may travel along.
    EXPECT_EQ(probe.run(server.http_url("/old"), {"Authorization: Bearer same-origin"}).body,
              "new Bearer same-origin");
    probe.request->set_redirect_check(nullptr);

    // /loop points to itself, so only the limit ends it. The last redirect's 307 is kept as the
    // status.
    probe.request->set_max_redirects(3);
    Outcome looped = probe.run(server.http_url("/loop"));
    EXPECT_EQ(looped.result, Result::REDIRECT_LIMIT_REACHED);
    EXPECT_EQ(looped.status, 307);

    // A limit of 0 means "don't follow" and not "fail": the 302 comes back as a normal answer
    // whose Location the caller can read.
    probe.request->set_max_redirects(0);
    Outcome raw = probe.run(server.http_url("/old"));
    EXPECT_EQ(raw.result, Result::SUCCESS);
    EXPECT_EQ(raw.status, 302);
    EXPECT_EQ(raw.header("Location"), "/new");
}

TEST(HttpRequest, DownloadsIntoAFileWithProgress) {
    const std::string payload = patterned_bytes(200000);
    testnet::LoopbackServer server;
    server.route("GET", "/archive.zip", [&](auto&) { return testnet::HttpReply{200, {}, payload}; });
    DownloadFolder folder;
    Probe probe;
    probe.request->set_download_file(folder.target.string());
    // 200000 bytes make three chunks of 65536 and a rest of 3392, so the short last chunk is
    // covered as well.
    probe.request->set_download_chunk_size(65536);
    Outcome out = probe.run(server.http_url("/archive.zip"));
    EXPECT_EQ(out.result, Result::SUCCESS);
    EXPECT_TRUE(out.body.empty());
    EXPECT_EQ(probe.request->get_downloaded_bytes(), static_cast<std::int64_t>(payload.size()));
    EXPECT_EQ(probe.request->get_body_size(), static_cast<std::int64_t>(payload.size()));
    // The whole body replaced the older file, and nothing else is left beside it.
    EXPECT_EQ(file_summary(folder.target), "200000 bytes");
    // A plain comparison in EXPECT_TRUE, because EXPECT_EQ would print both 200000-byte strings on
    // failure.
    EXPECT_TRUE(read_file(folder.target) == payload);
    EXPECT_EQ(folder.names(), ONLY_TARGET);

    // The parent folder doesn't exist, so no file can be created there.
    probe.request->set_download_file("/nonexistent-dir/x/y.bin");
    EXPECT_EQ(probe.run(server.http_url("/archive.zip")).result, Result::DOWNLOAD_FILE_CANT_OPEN);
}

TEST(HttpRequest, FailedDownloadLeavesNoPartialFileAndKeepsTheOlderOne) {
    ManualClock clock;
    const std::string payload = patterned_bytes(200000);
    testnet::LoopbackServer server;
    // Any method, since one case below asks for the same path with HEAD.
    server.route("*", "/archive.zip", [&](auto&) { return testnet::HttpReply{200, {}, payload}; });
    server.route("GET", "/missing.zip", [](auto&) { return testnet::HttpReply::text(404, "no such archive"); });
    server.route("GET", "/cut.zip", [&](auto&) { return testnet::HttpReply::cut_off(200, payload, 70000); });
    // One byte past whole chunks, so that the reader hands on the last full one.
    server.route("GET", "/stall.zip", [&](auto&) { return testnet::HttpReply::cut_off(200, payload, 70001, true); });

    struct Case {
        const char* what;
        const char* path;
        HttpRequest::Method method;
        std::int64_t limit;
        Result result;
        int status;  // -1: not checked
    };
    // Four ways to end without a usable body, two of them with SUCCESS: a 404 is a complete
    // exchange, and so is a HEAD, yet neither may replace the target. A limit of -1 sets no limit.
    const Case cases[] = {
        {"error status", "/missing.zip", HttpRequest::Method::GET, -1, Result::SUCCESS, 404},
        {"connection lost mid-body", "/cut.zip", HttpRequest::Method::GET, -1, Result::CONNECTION_ERROR, 200},
        {"over the size limit", "/archive.zip", HttpRequest::Method::GET, 100000, Result::BODY_SIZE_LIMIT_EXCEEDED, -1},
        {"a HEAD has no body", "/archive.zip", HttpRequest::Method::HEAD, -1, Result::SUCCESS, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and Probe for each case, so neither files nor settings carry over.
        DownloadFolder folder;
        Probe probe;
        probe.request->set_download_file(folder.target.string());
        probe.request->set_body_size_limit(c.limit);
        Outcome out = probe.run(server.http_url(c.path), {}, c.method);
        EXPECT_EQ(out.result, c.result);
        if (c.status >= 0) {
            EXPECT_EQ(out.status, c.status);
        }
        EXPECT_EQ(file_summary(folder.target), "the older archive");
        EXPECT_EQ(folder.names(), ONLY_TARGET);
    }

    // Stopped mid-body, by the time-out or by a cancel.
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "timed out");
        DownloadFolder folder;
        Probe probe;
        probe.request->set_download_file(folder.target.string());
        probe.request->set_timeout(5.0);
        // With chunks of 10000, the 70001 bytes sent give seven full chunks and one byte over,
        // which is why the count below settles at exactly 70000.
        probe.request->set_download_chunk_size(10000);
        ASSERT_EQ(probe.request->request(server.http_url("/stall.zip")), NetError::OK);
        ASSERT_TRUE(testnet::pump_until([&] { return probe.request->get_downloaded_bytes() == 70000; }));
        // Meanwhile the bytes so far sit in a file of their own beside the untouched target.
        EXPECT_EQ(folder.names().size(), 2u);
        EXPECT_EQ(file_summary(folder.target), "the older archive");
        if (cancel) {
            probe.request->cancel_request();
            testnet::pump_for(20);
            EXPECT_TRUE(probe.outcomes.empty());
        } else {
            // 5.1 seconds on the manual clock passes the limit of 5.0, and the poll then delivers
            // the time-out.
            Clock::advance_seconds(5.1);
            NetworkLoop::main().poll();
            ASSERT_EQ(probe.outcomes.size(), 1u);
            EXPECT_EQ(probe.outcomes[0].result, Result::TIMEOUT);
        }
        EXPECT_EQ(file_summary(folder.target), "the older archive");
        EXPECT_EQ(folder.names(), ONLY_TARGET);
    }
}

TEST(HttpRequest, TreeNetworkStageDeliversAndListenersMayReuseOrFree) {
    // Without a thread of its own the server moves only in server.poll(), so the whole exchange
    // runs on the test's thread.
    testnet::LoopbackServer server(testnet::LoopbackServer::Options{.threaded = false});
    server.route("GET", "/a", [](auto&) { return testnet::HttpReply::text(200, "a"); });
    server.route("GET", "/b", [](auto&) { return testnet::HttpReply::text(200, "b"); });
    SceneTree tree;
    auto* request = tree.get_root()->add_new<HttpRequest>();
    std::vector<std::string> bodies;
    bool emitted_in_step = true;
    request->request_completed.connect([&](Result, int, const std::vector<std::string>&, const std::string& body) {
        bodies.push_back(body);
        // Stays true only if every signal came during a step; a single one outside it makes it
        // false for good.
        emitted_in_step = emitted_in_step && tree.is_stepping();
        if (body == "a") {
            EXPECT_EQ(NetworkLoop::main().poll(), 0u);  // nested poll from a callback is a no-op
            EXPECT_EQ(request->request(server.http_url("/b")), NetError::OK);  // reuse from inside the signal
        } else {
            // The signal is still being emitted by this very object, so it must be freed later and
            // not deleted here.
            request->queue_free();
        }
    });
    ASSERT_EQ(request->request(server.http_url("/a")), NetError::OK);
    // Turns false once the node is gone, which makes it both the loop's end condition and the
    // proof that queue_free() worked.
    ObjectRef<HttpRequest> ref(request);
    // Real time, so that a lost answer ends the test after five seconds instead of hanging it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ref && std::chrono::steady_clock::now() < deadline) {
        server.poll();
        tree.step(1.0 / 60.0);  // the only client-side poll: the tree's network stage
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(emitted_in_step);
    EXPECT_FALSE(ref);
}

TEST(HttpRequest, FreedWhileInFlightIsSilent) {
    testnet::LoopbackServer server;
    server.route("GET", "/slow", [](auto&) { return testnet::HttpReply::no_answer(); });
    int calls = 0;
    {
        // Lives on the stack of an inner block, so leaving the block destroys it while the server
        // still owes an answer.
        HttpRequest request;
        request.request_completed.connect([&](Result, int, const std::vector<std::string>&, const std::string&) { ++calls; });
        ASSERT_EQ(request.request(server.http_url("/slow")), NetError::OK);
        ASSERT_TRUE(testnet::pump_until([&] { return server.request_count() == 1; }));
    }
    // Stopping the server ends the open connection, and the pumping gives any leftover completion
    // a chance to run. The counter lives outside the block, so a late call would still be counted.
    server.stop();
    testnet::pump_for(20);
    EXPECT_EQ(calls, 0);
}
