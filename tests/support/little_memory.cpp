// Loaded into a program under test before it starts (LD_PRELOAD): once the
// program's libraries are loaded, it leaves the program 64 KiB more address
// space than it has (RLIMIT_AS), as a process near its limit, so that a
// locale's files (a few hundred KiB) cannot be mapped, for want of memory.
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void leave_little_memory() {
    unsigned long pages = 0;
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return;
    }
    const bool read = std::fscanf(statm, "%lu", &pages) == 1;
    std::fclose(statm);
    const long page = sysconf(_SC_PAGESIZE);
    if (!read || page <= 0) {
        return;
    }
    rlim_t size = pages; // rlim_t may be wider, never narrower
    size = size * static_cast<rlim_t>(page) + (rlim_t{64} << 10);
    const rlimit limit = {size, size};
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace
