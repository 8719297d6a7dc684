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
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <linux/audit.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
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
// descriptor 1, on one kind of system call (an audit architecture); write()
// is the first of the writes.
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

// The filter that acts (fails with an errno, or asks the runner) on each of
// the calls (picked by pick) on descriptor 1, and allows everything else.
std::vector<sock_filter> calls_filter(const std::vector<int> Calls::*pick, std::uint32_t action) {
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
    f.ret(action);
    f.ret(SECCOMP_RET_ALLOW);
    return f.code;
}

// Sets filter, from now on, here and in the programs this process starts;
// async-signal-safe, for the child between fork and exec. Returns -1 where
// the kernel did not take it, else its listener where one is asked for (to
// answer the calls that it passes on), or 0.
int set_filter(const std::vector<sock_filter> &filter, bool listener) {
    const sock_fprog program = {static_cast<unsigned short>(filter.size()),
                                const_cast<sock_filter *>(filter.data())};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return -1;
    }
    return static_cast<int>(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER,
                                    listener ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0, &program));
}

// A message of one byte that carries the descriptor fd (SCM_RIGHTS), or,
// made without one, takes one.
struct Carrier {
    char byte = 0;
    iovec data = {&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message = {};
    explicit Carrier(int fd = -1) {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (fd >= 0) {
            cmsghdr *header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof fd);
            std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
        }
    }
};

// Whether call is a write() (and not writev(), which the programs do not use).
bool is_write(const seccomp_notif &call) {
    return std::any_of(fault_calls().begin(), fault_calls().end(), [&](const Calls &calls) {
        return calls.arch == call.data.arch && calls.write.front() == call.data.nr;
    });
}

} // namespace

FaultFilter fault_filter(Fault fault) {
    FaultFilter filter;
    filter.fault = fault;
    switch (fault) {
    case Fault::none:
        break;
    case Fault::close_output:
        filter.code = calls_filter(&Calls::close, SECCOMP_RET_ERRNO | EIO);
        break;
    case Fault::stat_output:
        filter.code = calls_filter(&Calls::stat, SECCOMP_RET_ERRNO | EIO);
        break;
    case Fault::stat_output_ebadf:
        filter.code = calls_filter(&Calls::stat, SECCOMP_RET_ERRNO | EBADF);
        break;
    case Fault::write_output_nothing: // an errno of 0 is a return of 0
        filter.code = calls_filter(&Calls::write, SECCOMP_RET_ERRNO);
        break;
    case Fault::write_output_bytewise:
    case Fault::write_output_interrupted:
        filter.code = calls_filter(&Calls::write, SECCOMP_RET_USER_NOTIF);
        break;
    }
    return filter;
}

bool set_fault(const FaultFilter &filter, int to_runner) {
    if (filter.code.empty()) {
        return true;
    }
    const bool answered = answers_writes(filter.fault);
    const int listener = set_filter(filter.code, answered);
    if (listener < 0 || !answered) {
        return listener == 0;
    }
    Carrier c(listener);
    const bool sent = to_runner < 0 || sendmsg(to_runner, &c.message, 0) == 1;
    close(listener);
    return sent;
}

int receive_listener(int socket) {
    Carrier c;
    int fd = -1;
    const cmsghdr *header =
        recvmsg(socket, &c.message, MSG_CMSG_CLOEXEC) == 1 ? CMSG_FIRSTHDR(&c.message) : nullptr;
    if (header != nullptr && header->cmsg_type == SCM_RIGHTS) {
        std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    }
    return fd;
}

bool answer_write(int listener, Fault fault, std::size_t &answered, std::string &out) {
    seccomp_notif call = {};
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
        return errno == EINTR; // ENOENT: the child has gone
    }
    seccomp_notif_resp answer = {};
    answer.id = call.id;
    if (!is_write(call)) {
        answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    } else if (fault == Fault::write_output_interrupted && answered++ % 2 == 0) {
        answer.error = -EINTR;
    } else {
        // What the write takes, read from the child's memory.
        const std::size_t size = std::min<std::uint64_t>(
            call.data.args[2], fault == Fault::write_output_bytewise ? 1 : 65536);
        std::string bytes(size, '\0');
        const iovec to = {bytes.data(), size};
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the child's address comes as an integer
        void *address = reinterpret_cast<void *>(static_cast<std::uintptr_t>(call.data.args[1]));
        const iovec from = {address, size};
        const ssize_t got = process_vm_readv(static_cast<pid_t>(call.pid), &to, 1, &from, 1, 0);
        answer.error = got < 0 ? -errno : 0;
        answer.val = got < 0 ? 0 : got;
        out.append(bytes, 0, got < 0 ? 0 : static_cast<std::size_t>(got));
    }
    ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer); // ENOENT: the child has gone
    return true;
}
#else
FaultFilter fault_filter(Fault fault) {
    FaultFilter filter;
    filter.fault = fault;
    return filter;
}

bool set_fault(const FaultFilter &filter, int) {
    return filter.fault == Fault::none;
}

int receive_listener(int) {
    return -1;
}

bool answer_write(int, Fault, std::size_t &, std::string &) {
    return false;
}
#endif

bool answers_writes(Fault fault) {
    return fault == Fault::write_output_bytewise || fault == Fault::write_output_interrupted;
}

std::string fault_unsupported(Fault fault) {
#ifndef FAULT_ARCH
    static_cast<void>(fault);
    return "the runner has no seccomp filter for this system's calls";
#else
    // A child tries it, for the filter stays with the process that sets it.
    const FaultFilter filter = fault_filter(fault);
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(set_fault(filter, -1) ? 0 : 1);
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
