// The faults that the POSIX runner makes in a program under test (Fault, in
// run.h): on Linux, a seccomp filter that fails one kind of system call on
// standard output.
#pragma once

#include "run.h"

#include <vector>
#ifdef __linux__
#include <linux/filter.h>
#endif

namespace testsupport {

// The filter that makes a fault, made before the fork, since the child may
// not allocate; empty for none, and where the runner has none for this
// machine's system calls.
struct FaultFilter {
    Fault fault = Fault::none;
#ifdef __linux__
    std::vector<sock_filter> code;
#endif
};

FaultFilter fault_filter(Fault fault);

// Sets the filter, from now on, here and in the programs this process starts;
// async-signal-safe, for the child between fork and exec. Returns whether the
// fault is in place (for Fault::none, always).
bool set_fault(const FaultFilter &filter);

} // namespace testsupport
