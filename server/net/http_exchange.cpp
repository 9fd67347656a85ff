// The request and answer values of the loopback server.
#include <algorithm>
#include <cctype>

#include "server/net/loopback_server.h"

namespace lwnet {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Kept apart from the engine's helpers on purpose: the server must not share the client's faults.
std::string decode_query_value(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// --- HttpExchange / HttpReply ---

std::string HttpExchange::header(std::string_view name) const {
    std::string key = lower(name);
    for (const auto& [k, v] : headers)
        if (k == key) return v;
    return {};
}

bool HttpExchange::has_header(std::string_view name) const {
    std::string key = lower(name);
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == key; });
}

std::string HttpExchange::query_param(std::string_view key) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        auto eq = pair.find('=');
        if (decode_query_value(pair.substr(0, eq)) == key)
            return eq == std::string_view::npos ? std::string() : decode_query_value(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return {};
}

HttpReply HttpReply::json(int status, std::string body) {
    return HttpReply{status, {{"Content-Type", "application/json"}}, std::move(body), false, false};
}

HttpReply HttpReply::text(int status, std::string body) {
    return HttpReply{status, {{"Content-Type", "text/plain; charset=utf-8"}}, std::move(body), false, false};
}

HttpReply HttpReply::no_answer() {
    HttpReply reply;
    reply.silent = true;
    return reply;
}

HttpReply HttpReply::close_without_answer() {
    HttpReply reply;
    reply.hang_up = true;
    return reply;
}

HttpReply HttpReply::redirect(int status, std::string location) {
    return HttpReply{status, {{"Location", std::move(location)}}, {}, false, false};
}

HttpReply HttpReply::cut_off(int status, std::string body, std::size_t sent, bool stall) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.cut_at = static_cast<std::int64_t>(sent);
    reply.stall_after_cut = stall;
    return reply;
}

}  // namespace lwnet
