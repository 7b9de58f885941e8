#pragma once
// Work spread over the processor's cores: independent items, each done once, on a few threads.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

// How many threads suit `items` independent items: one per core, no more than the items or `limit`, at
// least one.
inline unsigned ThreadsFor(std::size_t items, unsigned limit = 16) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(
        std::clamp<std::size_t>(std::min({cores, items, std::size_t{limit}}), 1, limit));
}

// Runs work(i) for every i in [first, last) on up to `threads` threads, the calling thread among them, and
// returns when all are done. The indices are taken in order. When no thread can be started, the calling
// thread does them all.
template <class Work>
void RunInParallel(std::size_t first, std::size_t last, unsigned threads, const Work& work) {
    std::atomic<std::size_t> next{first};
    auto worker = [&] {
        for (std::size_t i = next++; i < last; i = next++) work(i);
    };
    std::vector<std::jthread> helpers;
    try {
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(worker);
    } catch (const std::system_error&) {
        // Fewer helpers than hoped for: the items are still all done.
    }
    worker();
}

}  // namespace platform
