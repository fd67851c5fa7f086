// The memory the benchmark process holds, for counters of memory growth.
#pragma once
#include <unistd.h>

#include <cstdio>

namespace pelsora::bench {

// Resident memory of the process in bytes (second field of /proc/self/statm, in pages); 0 when
// /proc cannot be read.
inline long ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace pelsora::bench
