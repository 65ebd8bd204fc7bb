#pragma once
// The one client of the game server: turns an endpoint path with its query
// into an HTTP GET and routes every reply to the reply handler.

#include <string>

#include "engine/base/Ref.h"

class HttpNet : public eng::Ref {
public:
    /// Base URL used until the build's setting is applied.
    static constexpr const char* kDefaultBaseUrl = "http://127.0.0.1:8080/";

    HttpNet();
    ~HttpNet() override;

    /// The server's base URL, an HTTP URL ending in "/".
    void setBaseUrl(std::string url) { baseUrl = std::move(url); }
    std::string getBaseUrl() const { return baseUrl; }

    /// The base URL followed by `path`.
    std::string getURL(const std::string& path) const;

private:
    std::string baseUrl = kDefaultBaseUrl;
};
