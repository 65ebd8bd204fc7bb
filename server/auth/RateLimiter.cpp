/*
 * Refills a key's bucket from the time since its last call, with no timer, then takes a token,
 * under one mutex.
 */
#include "server/auth/RateLimiter.h"

#include <algorithm>

namespace lumba::server {

bool RateLimiter::allow(const std::string& key) {
    if (perMinute_ <= 0) return true;
    auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    if (buckets_.size() > 100000) buckets_.clear();  // bound memory under address spraying
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        double minutes = std::chrono::duration<double>(now - b.at).count() / 60.0;
        // At 30 per minute, 6 s give back 0.1 * 30 = 3 tokens, capped at burst_.
        b.tokens = std::min(burst_, b.tokens + minutes * perMinute_);
        b.at = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace lumba::server
