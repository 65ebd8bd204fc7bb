#pragma once
// Per-IP token buckets for the account endpoints (AutoRegister, Register, Login), so one
// address cannot flood account creation or guess passwords quickly.
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace lumba::server {

class RateLimiter {
public:
    /// `burst` requests at once, refilled at `perMinute`; perMinute 0 disables the limit.
    RateLimiter(double burst, double perMinute) : burst_(burst), perMinute_(perMinute) {}
    /// Takes one token for `key`; false when the bucket is empty.
    bool allow(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    double burst_, perMinute_;
    std::map<std::string, Bucket> buckets_;
    std::mutex mutex_;
};

}  // namespace lumba::server
