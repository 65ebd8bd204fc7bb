#pragma once
// The one clock every time rule of the server reads (meat refills, UTC day boundaries, ranking
// periods, session expiry). Tests move a ManualClock instead of waiting.
#include <atomic>
#include <cstdint>
#include <memory>

namespace lumba::server {

class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since the Unix epoch, UTC.
    virtual int64_t now() const = 0;
};

class SystemClock final : public Clock {
public:
    int64_t now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t start) : t_(start) {}
    int64_t now() const override { return t_.load(); }
    void set(int64_t t) { t_.store(t); }
    void advance(int64_t seconds) { t_.fetch_add(seconds); }

private:
    std::atomic<int64_t> t_;
};

/// Number of the UTC day holding `t` (0 = 1970-01-01).
inline int64_t utcDay(int64_t t) {
    return t >= 0 ? t / 86400 : (t - 86399) / 86400;
}

}  // namespace lumba::server
