// The faults that the POSIX runner makes in a program under test (Fault, in
// run.h): on Linux, a seccomp filter that fails one kind of system call on
// standard output, or passes its writes to the runner, which answers them.
#pragma once

#include "run.h"

#include <cstddef>
#include <string>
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

// Whether the runner answers the writes of fault itself.
bool answers_writes(Fault fault);

// Sets the filter, from now on, here and in the programs this process starts;
// async-signal-safe, for the child between fork and exec. Where the runner
// answers the writes, the filter's listener goes to it through the socket
// to_runner (or is closed, where that is -1). Returns whether the fault is
// in place (for Fault::none, always).
bool set_fault(const FaultFilter &filter, int to_runner);

// The runner's end: the listener that the child sent through socket, or -1
// where it sent none.
int receive_listener(int socket);

// Answers the next write to standard output that the listener holds, as
// fault says, appending what it takes to out; answered counts the writes
// that could have been interrupted. Returns false once the child has gone.
bool answer_write(int listener, Fault fault, std::size_t &answered, std::string &out);

} // namespace testsupport
