#pragma once
// One request of the protocol as the HTTP layer hands it over, and the reply it sends back as
// {"ret":..,"desc":..,"data":{..}}.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace lumba::server {

struct Request {
    std::string endpoint;                      // first path segment, e.g. "Login"
    std::map<std::string, std::string> query;  // percent-decoded values; first of duplicates
    std::string ip;                            // peer address, for per-IP limits

    const std::string* find(const std::string& key) const;
    /// The value of `key` as an integer; nullopt when absent or not a plain decimal integer.
    std::optional<long long> integer(const std::string& key) const;
    /// The value of `key` as an `int`, for ids, tiers and levels: nullopt when absent, not a
    /// plain decimal integer or outside the range of `int`, so that a value past 32 bits is
    /// refused instead of wrapping onto a valid id (4294967298 is not good 2).
    std::optional<int> intValue(const std::string& key) const;
};

struct Reply {
    int ret = 0;
    std::string desc;
    nlohmann::json data = nlohmann::json::object();

    static Reply ok(nlohmann::json data) { return {0, "", std::move(data)}; }
    static Reply error(int ret, std::string desc) {
        return {ret, std::move(desc), nlohmann::json::object()};
    }
    std::string body() const;
};

}  // namespace lumba::server
