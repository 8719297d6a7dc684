// Loaded into a program under test before it starts (LD_PRELOAD): once the
// program's libraries are loaded, it leaves the program no descriptor to
// open, as a process that has used all it may have, so that each open of the
// program's own fails with EMFILE. Its standard streams stay open.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The lowest free descriptor becomes the limit.
__attribute__((constructor)) void use_up_descriptors() {
    rlimit limit;
    const int lowest = fcntl(0, F_DUPFD, 0);
    if (lowest < 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    close(lowest);
    limit.rlim_cur = static_cast<rlim_t>(lowest);
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace
