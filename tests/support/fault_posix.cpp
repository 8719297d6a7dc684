// The faults of fault.h: the seccomp filter, built for the machine's system
// calls, and the runner's test of whether the kernel takes one.
#include "fault.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#ifdef __linux__
#include <cstddef>
#include <linux/audit.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

// The machine's system calls as a seccomp filter names them.
#if defined(__linux__) && defined(__x86_64__) && !defined(__ILP32__)
#define FAULT_ARCH AUDIT_ARCH_X86_64
#elif defined(__linux__) && defined(__i386__)
#define FAULT_ARCH AUDIT_ARCH_I386
#elif defined(__linux__) && defined(__aarch64__) && !defined(__AARCH64EB__)
#define FAULT_ARCH AUDIT_ARCH_AARCH64
#endif

namespace testsupport {

#ifdef FAULT_ARCH
namespace {

// The system calls that a fault makes fail where their first argument is
// descriptor 1, on one kind of system call (an audit architecture).
struct Calls {
    std::uint32_t arch;
    std::vector<int> close, stat, write;
};

const std::vector<Calls> &fault_calls() {
    static const std::vector<Calls> calls = {
        {FAULT_ARCH,
         {SYS_close},
         {
#ifdef SYS_fstat
             SYS_fstat,
#endif
#ifdef SYS_newfstatat
             SYS_newfstatat,
#endif
#ifdef SYS_fstat64
             SYS_fstat64,
#endif
#ifdef SYS_fstatat64
             SYS_fstatat64,
#endif
#ifdef SYS_statx
             SYS_statx,
#endif
         },
         {SYS_write, SYS_writev}},
#if defined(__x86_64__) && !defined(__ILP32__)
        // The i386 programs that this machine runs itself, by i386's numbers
        // (close, fstat, fstat64, fstatat64, statx, write, writev).
        {AUDIT_ARCH_I386, {6}, {108, 197, 300, 383}, {4, 146}},
#endif
    };
    return calls;
}

// A seccomp filter, as it is built: each jump's target is patched in once its
// place is known.
struct Filter {
    std::vector<sock_filter> code;
    std::vector<std::size_t> to_fault, to_allow; // jumps to patch, true or false branch
    void add(sock_filter s) {
        code.push_back(s);
    }
    void load(std::uint32_t offset) {
        add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset));
    }
    void ret(std::uint32_t value) {
        add(BPF_STMT(BPF_RET | BPF_K, value));
    }
    // Jumps where the loaded word is value: to the next step, or elsewhere.
    void jump_if(std::uint32_t value) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 0));
    }
    void patch(std::vector<std::size_t> &jumps, bool taken) {
        for (std::size_t at : jumps) {
            const auto hop = static_cast<unsigned char>(code.size() - at - 1);
            (taken ? code[at].jt : code[at].jf) = hop;
        }
        jumps.clear();
    }
};

// The filter that fails with error each of the calls (picked by pick) on
// descriptor 1, and allows everything else.
std::vector<sock_filter> calls_filter(const std::vector<int> Calls::*pick, std::uint32_t error) {
    Filter f;
    std::vector<std::size_t> next_arch;
    for (const Calls &calls : fault_calls()) {
        f.patch(next_arch, false);
        f.load(offsetof(seccomp_data, arch));
        next_arch.push_back(f.code.size());
        f.jump_if(calls.arch);
        f.load(offsetof(seccomp_data, nr));
        for (int nr : calls.*pick) {
            f.to_fault.push_back(f.code.size());
            f.jump_if(static_cast<std::uint32_t>(nr));
        }
        f.ret(SECCOMP_RET_ALLOW);
    }
    f.patch(next_arch, false);
    f.ret(SECCOMP_RET_ALLOW);
    f.patch(f.to_fault, true);
    // The first argument's low half, which is where the descriptor is.
    f.load(offsetof(seccomp_data, args) +
           (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? sizeof(std::uint32_t) : 0));
    f.add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 1));
    f.ret(SECCOMP_RET_ERRNO | error);
    f.ret(SECCOMP_RET_ALLOW);
    return f.code;
}

// Sets filter, from now on, here and in the programs this process starts;
// async-signal-safe, for the child between fork and exec. Returns whether
// the kernel took it.
bool set_filter(const std::vector<sock_filter> &filter) {
    const sock_fprog program = {static_cast<unsigned short>(filter.size()),
                                const_cast<sock_filter *>(filter.data())};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

FaultFilter fault_filter(Fault fault) {
    FaultFilter filter;
    filter.fault = fault;
    switch (fault) {
    case Fault::none:
        break;
    case Fault::close_output:
        filter.code = calls_filter(&Calls::close, EIO);
        break;
    case Fault::stat_output:
        filter.code = calls_filter(&Calls::stat, EIO);
        break;
    case Fault::stat_output_ebadf:
        filter.code = calls_filter(&Calls::stat, EBADF);
        break;
    case Fault::write_output_nothing: // an errno of 0 is a return of 0
        filter.code = calls_filter(&Calls::write, 0);
        break;
    }
    return filter;
}

bool set_fault(const FaultFilter &filter) {
    return filter.code.empty() || set_filter(filter.code);
}
#else
FaultFilter fault_filter(Fault fault) {
    FaultFilter filter;
    filter.fault = fault;
    return filter;
}

bool set_fault(const FaultFilter &filter) {
    return filter.fault == Fault::none;
}
#endif

std::string fault_unsupported(Fault fault) {
#ifndef FAULT_ARCH
    static_cast<void>(fault);
    return "the runner has no seccomp filter for this system's calls";
#else
    // A child tries it, for the filter stays with the process that sets it.
    const FaultFilter filter = fault_filter(fault);
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(set_fault(filter) ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        throw std::system_error(errno, std::generic_category(), "fork");
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0
               ? ""
               : "the kernel takes no seccomp filter here";
#endif
}

} // namespace testsupport
