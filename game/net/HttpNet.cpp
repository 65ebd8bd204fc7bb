#include "game/net/HttpNet.h"

HttpNet::HttpNet() = default;

HttpNet::~HttpNet() = default;

std::string HttpNet::getURL(const std::string& path) const {
    return baseUrl + path;
}
