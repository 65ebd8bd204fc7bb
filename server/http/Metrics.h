#pragma once
// Counters of the HTTP front for GET /metrics (the Prometheus text exposition format): requests
// by endpoint and reply code, a latency histogram by endpoint, and the database errors the game
// rules met. Recording is lock-free and nearly free of contention: each thread adds to one of
// a few shards of relaxed atomic counters (its own in all but the busiest servers), and a
// scrape sums the shards. Endpoint names are a fixed set (unknown ones count as "?"), so the
// number of series stays bounded whatever clients send.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumba::server {

class Metrics {
public:
    /// `endpoints`: every name a reply may be counted under; "?" is added for the rest.
    explicit Metrics(const std::vector<std::string>& endpoints);
    ~Metrics();
    Metrics(const Metrics&) = delete;
    Metrics& operator=(const Metrics&) = delete;

    /// The index to record under: the endpoint's own, or "?"'s for a name not in the set.
    int endpointIndex(const std::string& name) const;
    /// One reply: `ret` is the reply's code, -1 for an HTTP error without a reply body.
    void record(int endpoint, int ret, std::chrono::nanoseconds latency);

    struct DatabaseErrors {
        uint64_t unavailable = 0;  ///< the database could not be reached or failed
        uint64_t diskFull = 0;     ///< nothing could be written: its disk is full
    };
    /// The exposition text, with the database errors counted elsewhere.
    std::string text(const DatabaseErrors& database) const;

    /// Upper bounds of the latency buckets, in seconds (+Inf follows).
    static const std::vector<double>& bucketBounds();

private:
    struct Shard;
    std::vector<std::string> endpoints_;
    std::unordered_map<std::string, int> index_;
    std::vector<std::unique_ptr<Shard>> shards_;
    mutable std::atomic<unsigned> nextShard_{0};
    Shard& shard() const;
};

}  // namespace lumba::server
