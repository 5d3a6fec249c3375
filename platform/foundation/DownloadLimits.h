#pragma once

#include <chrono>
#include <cstddef>

namespace foundation {

// What one download may take: the time to connect, the time for the whole request, and the size
// of its body. A session holds them for its requests; the download helper gets them on its
// command line.
struct DownloadLimits {
    std::chrono::milliseconds connectTimeout{15'000};
    std::chrono::milliseconds timeout{60'000};  // the whole request, redirects included
    std::size_t maximumBodySize = 4u << 20;
};

}  // namespace foundation
