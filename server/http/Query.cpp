/*
 * Breaks a raw request target apart before decoding the pieces: parseTarget cuts at '?', '/', '&'
 * and '=' first and only then passes each piece to percentDecode. An escaped separator such as %26
 * therefore lands inside a key or value and never splits one. A broken escape in the endpoint or
 * in a query pair fails the whole target, and by then `out` may already hold the endpoint and
 * earlier pairs.
 */
#include "server/http/Query.h"

namespace lumba::server {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::string> percentDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // "%41" gives 4 * 16 + 1 = 65, 'A'; in "%4" i + 2 equals the size, so it is refused.
        if (i + 2 >= s.size()) return std::nullopt;
        int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

bool parseTarget(const std::string& target, Request& out) {
    if (target.empty() || target[0] != '/') return false;
    size_t q = target.find('?');
    std::string path = target.substr(1, q == std::string::npos ? std::string::npos : q - 1);
    // The endpoint is the first path segment; a trailing slash is tolerated.
    size_t slash = path.find('/');
    if (slash != std::string::npos) path.resize(slash);
    auto name = percentDecode(path);
    if (!name || name->empty()) return false;
    out.endpoint = *name;
    if (q == std::string::npos) return true;
    const std::string query = target.substr(q + 1);
    size_t start = 0;
    // An empty query or a trailing '&' gives an empty last pair, which is skipped.
    while (start <= query.size()) {
        size_t amp = query.find('&', start);
        if (amp == std::string::npos) amp = query.size();
        std::string pair = query.substr(start, amp - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            auto key = percentDecode(pair.substr(0, eq));
            auto value = percentDecode(eq == std::string::npos ? "" : pair.substr(eq + 1));
            if (!key || !value) return false;
            out.query.emplace(*key, *value);  // the first of duplicate keys wins
        }
        start = amp + 1;
    }
    return true;
}

}  // namespace lumba::server
