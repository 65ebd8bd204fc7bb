#include "server/game/Protocol.h"

#include <charconv>
#include <limits>

namespace lumba::server {

const std::string* Request::find(const std::string& key) const {
    auto it = query.find(key);
    return it == query.end() ? nullptr : &it->second;
}

std::optional<long long> Request::integer(const std::string& key) const {
    const std::string* v = find(key);
    if (!v || v->empty() || v->size() > 18) return std::nullopt;
    long long out = 0;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    if (ec != std::errc() || p != v->data() + v->size()) return std::nullopt;
    return out;
}

std::optional<int> Request::intValue(const std::string& key) const {
    auto v = integer(key);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

std::string Reply::body() const {
    // The text of the object {"data", "desc", "ret"} (its keys in the sorted order an object
    // dumps them in), written piece by piece: building that object would first copy all of
    // `data`, a third of the reply's cost.
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    std::string out = "{\"data\":";
    out += data.dump(-1, ' ', false, kReplace);
    out += ",\"desc\":";
    out += nlohmann::json(desc).dump(-1, ' ', false, kReplace);
    out += ",\"ret\":";
    out += std::to_string(ret);
    out += '}';
    return out;
}

}  // namespace lumba::server
