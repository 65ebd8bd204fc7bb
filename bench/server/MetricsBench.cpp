// Cost of counting one reply for /metrics from many threads at once: Metrics::record (sharded
// relaxed counters) against one shared set of atomic counters, as a lock-free design without
// shards would have it. Prints nanoseconds per record and records per second for 1 to 32
// threads; the figure to watch is how the sharded cost holds as threads are added.
//
//   server_metrics_bench [--records N]   (N per thread, default 2000000)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "server/http/Metrics.h"

namespace {

using Clock = std::chrono::steady_clock;

/// One counter per endpoint and a latency sum, shared by every thread.
struct SharedCounters {
    std::vector<std::atomic<uint64_t>> requests = std::vector<std::atomic<uint64_t>>(32);
    std::vector<std::atomic<uint64_t>> nanos = std::vector<std::atomic<uint64_t>>(32);
    void record(int endpoint, std::chrono::nanoseconds took) {
        requests[static_cast<size_t>(endpoint)].fetch_add(1, std::memory_order_relaxed);
        nanos[static_cast<size_t>(endpoint)].fetch_add(static_cast<uint64_t>(took.count()),
                                                       std::memory_order_relaxed);
    }
};

template <typename Record>
double nanosPerRecord(int threads, long records, Record record) {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            ++ready;
            while (!go) std::this_thread::yield();
            for (long i = 0; i < records; ++i) record(std::chrono::nanoseconds(40000 + (i & 1023)));
        });
    while (ready < threads) std::this_thread::yield();
    const auto start = Clock::now();
    go = true;
    for (auto& t : pool) t.join();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    return ns / static_cast<double>(records);  // wall time per record of one thread
}

}  // namespace

int main(int argc, char** argv) {
    long records = 2000000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
            records = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: server_metrics_bench [--records N]\n");
            return 2;
        }
    }
    lumba::server::Metrics metrics({"Ping", "HeartBeat", "GameOver"});
    const int ping = metrics.endpointIndex("Ping");
    SharedCounters shared;
    std::printf("%-8s %18s %18s\n", "threads", "sharded ns/record", "shared ns/record");
    for (int threads : {1, 2, 4, 8, 16, 32}) {
        const double sharded = nanosPerRecord(
            threads, records, [&](std::chrono::nanoseconds d) { metrics.record(ping, 0, d); });
        const double one = nanosPerRecord(threads, records,
                                          [&](std::chrono::nanoseconds d) { shared.record(0, d); });
        std::printf("%-8d %18.1f %18.1f\n", threads, sharded, one);
    }
    return 0;
}
