#pragma once
// A small blocking HTTP client for the server tests: one GET per connection, with a deadline.
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace lumba::server::test {

struct HttpResult {
    int status = 0;  // 0 when no reply arrived (refused, timed out, cut off)
    std::string body;
    nlohmann::json json;  // parsed body, or discarded when not JSON
    int ret() const {
        return json.is_object() && json.contains("ret") ? json["ret"].get<int>() : -1;
    }
    /// A copy of "data" (an empty object when absent), so a test reading a missing key fails
    /// its expectation instead of stopping.
    nlohmann::json data() const {
        return json.is_object() && json.contains("data") ? json["data"] : nlohmann::json::object();
    }
};

/// GET http://127.0.0.1:port/<pathAndQuery>, written to the wire as given (no encoding).
HttpResult httpGet(uint16_t port, const std::string& pathAndQuery,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

/// Percent-encodes every byte outside [A-Za-z0-9-._~].
std::string urlEncode(const std::string& s);

}  // namespace lumba::server::test
