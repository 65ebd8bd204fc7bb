/*
 * Counts and times answered requests and prints the totals in the Prometheus text format. The
 * constructor fixes the endpoint list and sizes a set of shards; after that record() only adds to
 * atomic counters in the calling thread's shard, and text() sums the same position over all
 * shards. No lock is needed because the arrays never change size once built. Endpoints and reply
 * codes are turned into positions in flat arrays, so writer and reader must use the same layout.
 */
#include "server/http/Metrics.h"

#include <algorithm>
#include <cstdio>

namespace lumba::server {
namespace {

// Enough for every I/O thread of a typical server to have its own; more would only make a
// scrape longer.
constexpr unsigned kShards = 16;

// The reply codes counted by name; any other is counted as "other".
constexpr int kRets[] = {-1,  0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  101,
                         102, 103, 104, 105, 106, 500, 503, 504, 505, 506, 507};
// One slot per listed code plus a last one for "other": 23 codes give 24 slots.
constexpr size_t kRetSlots = std::size(kRets) + 1;

size_t retSlot(int ret) {
    const int* it = std::find(std::begin(kRets), std::end(kRets), ret);
    return static_cast<size_t>(it - std::begin(kRets));  // one past the end: "other"
}

// The inverse of retSlot. The "other" slot must be tested first, as it lies one past the end of
// kRets.
std::string retLabel(size_t slot) {
    if (slot == std::size(kRets)) return "other";
    return kRets[slot] == -1 ? "none" : std::to_string(kRets[slot]);
}

// Prints up to nine significant digits without trailing zeros, so 0.0005 stays "0.0005" and 10
// becomes "10".
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", s);
    return buf;
}

}  // namespace

// One full set of counters, all starting at zero. Each two-part index is flattened as endpoint *
// width + slot: endpoint 2 with ret 0, which has slot 1, is at 2 * 24 + 1 = 49.
struct Metrics::Shard {
    explicit Shard(size_t endpoints)
        : requests(endpoints * kRetSlots),
          buckets(endpoints * (bucketBounds().size() + 1)),
          nanos(endpoints) {}
    std::vector<std::atomic<uint64_t>> requests;  // [endpoint][ret slot]
    std::vector<std::atomic<uint64_t>> buckets;   // [endpoint][bucket], not cumulative
    std::vector<std::atomic<uint64_t>> nanos;     // [endpoint] latency sum
};

// The bounds are upper limits in seconds and must stay ascending, because record() searches them
// by bisection. Arrays hold one bucket more than there are bounds, for anything slower than the
// last.
const std::vector<double>& Metrics::bucketBounds() {
    static const std::vector<double> kBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                0.1,    0.25,  0.5,    1,     2.5,  5,     10};
    return kBounds;
}

// The "?" entry goes last, where endpointIndex and record expect the fallback. It has to be added
// before the shards are made, since they are sized by the endpoint count.
Metrics::Metrics(const std::vector<std::string>& endpoints) : endpoints_(endpoints) {
    endpoints_.push_back("?");
    for (size_t i = 0; i < endpoints_.size(); ++i)
        index_.emplace(endpoints_[i], static_cast<int>(i));
    for (unsigned i = 0; i < kShards; ++i)
        shards_.push_back(std::make_unique<Shard>(endpoints_.size()));
}

// Defined here, where Shard is a complete type, as destroying the unique_ptrs requires.
Metrics::~Metrics() = default;

int Metrics::endpointIndex(const std::string& name) const {
    auto it = index_.find(name);
    return it != index_.end() ? it->second : static_cast<int>(endpoints_.size() - 1);
}

Metrics::Shard& Metrics::shard() const {
    // A thread keeps the shard it was dealt first (threads of one server outlive its requests).
    thread_local const Metrics* owner = nullptr;
    thread_local unsigned mine = 0;
    if (owner != this) {
        owner = this;
        // Shards are dealt in turn, so a seventeenth thread shares with the first. Sharing costs
        // only contention, because the counters are atomic.
        mine = nextShard_.fetch_add(1, std::memory_order_relaxed) % kShards;
    }
    return *shards_[mine];
}

void Metrics::record(int endpoint, int ret, std::chrono::nanoseconds latency) {
    // An index out of range is counted under "?" instead of reaching outside the arrays.
    if (endpoint < 0 || static_cast<size_t>(endpoint) >= endpoints_.size())
        endpoint = static_cast<int>(endpoints_.size() - 1);
    const size_t e = static_cast<size_t>(endpoint);
    Shard& s = shard();
    s.requests[e * kRetSlots + retSlot(ret)].fetch_add(1, std::memory_order_relaxed);
    const double secs = std::chrono::duration<double>(latency).count();
    const auto& bounds = bucketBounds();
    // Finds the first bound not below the latency, so a value equal to a bound belongs to it, as
    // "le" demands. 3 ms gives index 3 (0.005); anything above 10 s gives 14, the +Inf bucket.
    const size_t bucket =
        static_cast<size_t>(std::lower_bound(bounds.begin(), bounds.end(), secs) - bounds.begin());
    s.buckets[e * (bounds.size() + 1) + bucket].fetch_add(1, std::memory_order_relaxed);
    // A negative latency adds 0; cast to unsigned it would become a huge number and spoil the sum.
    s.nanos[e].fetch_add(static_cast<uint64_t>(std::max<int64_t>(0, latency.count())),
                         std::memory_order_relaxed);
}

// May run while other threads record. Each counter is read atomically but not all at one instant,
// so the request counts and the histogram can differ slightly within a scrape.
std::string Metrics::text(const DatabaseErrors& database) const {
    const auto& bounds = bucketBounds();
    const size_t nBuckets = bounds.size() + 1;
    auto sum = [this](auto member, size_t i) {
        uint64_t total = 0;
        for (const auto& s : shards_) total += ((*s).*member)[i].load(std::memory_order_relaxed);
        return total;
    };
    std::string out;
    out +=
        "# HELP lumba_requests_total Requests answered, by endpoint and reply code (ret; none: "
        "an HTTP error without a reply body).\n";
    out += "# TYPE lumba_requests_total counter\n";
    // Combinations never seen are left out, which keeps the output short.
    for (size_t e = 0; e < endpoints_.size(); ++e)
        for (size_t r = 0; r < kRetSlots; ++r)
            if (uint64_t n = sum(&Shard::requests, e * kRetSlots + r))
                out += "lumba_requests_total{endpoint=\"" + endpoints_[e] + "\",ret=\"" +
                       retLabel(r) + "\"} " + std::to_string(n) + "\n";

    out +=
        "# HELP lumba_request_duration_seconds Time from a request read to its reply sent, "
        "by endpoint.\n";
    out += "# TYPE lumba_request_duration_seconds histogram\n";
    for (size_t e = 0; e < endpoints_.size(); ++e) {
        // The total is taken from these same reads, so the count line always equals the +Inf
        // bucket even if requests arrive meanwhile.
        std::vector<uint64_t> counts(nBuckets);
        uint64_t total = 0;
        for (size_t b = 0; b < nBuckets; ++b)
            total += counts[b] = sum(&Shard::buckets, e * nBuckets + b);
        if (total == 0) continue;
        const std::string label = "{endpoint=\"" + endpoints_[e] + "\"";
        uint64_t cumulative = 0;
        for (size_t b = 0; b < nBuckets; ++b) {
            // Stored buckets are separate but the format wants running totals: 2, 0, 3 is printed
            // as 2, 2, 5.
            cumulative += counts[b];
            out += "lumba_request_duration_seconds_bucket" + label + ",le=\"" +
                   (b < bounds.size() ? seconds(bounds[b]) : "+Inf") + "\"} " +
                   std::to_string(cumulative) + "\n";
        }
        out += "lumba_request_duration_seconds_sum" + label + "} " +
               seconds(static_cast<double>(sum(&Shard::nanos, e)) / 1e9) + "\n";
        out += "lumba_request_duration_seconds_count" + label + "} " + std::to_string(total) + "\n";
    }

    out += "# HELP lumba_database_errors_total Requests that met a failing database, by kind.\n";
    out += "# TYPE lumba_database_errors_total counter\n";
    // Both database counts come from the caller and are printed even at zero.
    out += "lumba_database_errors_total{kind=\"unavailable\"} " +
           std::to_string(database.unavailable) + "\n";
    out += "lumba_database_errors_total{kind=\"disk_full\"} " + std::to_string(database.diskFull) +
           "\n";
    return out;
}

}  // namespace lumba::server
