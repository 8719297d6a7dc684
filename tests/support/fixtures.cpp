#include "fixtures.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/loop.h>
#endif

#include "run.h" // open_terminal, default_time_limit
#endif

namespace testsupport {

std::string leave_without(Options &o, const Command &program, Lack lack) {
    if (lack == Lack::nothing) {
        return "";
    }
    if (!program.runner.empty()) {
        return "the programs run through " + program.runner[0] +
               ", and the library is built for this machine, not for theirs";
    }
#if defined(NO_DESCRIPTORS) && defined(LITTLE_MEMORY)
    // Where the programs are built with the sanitizers, the library comes
    // before theirs, and no descriptor is left for the leak check. ld.so
    // splits LD_PRELOAD at spaces, which the build folder's path may have:
    // the library goes by its name, found in its folder.
    const std::filesystem::path library = lack == Lack::memory ? LITTLE_MEMORY : NO_DESCRIPTORS;
    o.env.push_back("LD_PRELOAD=" + library.filename().string());
    o.env.push_back("LD_LIBRARY_PATH=" + library.parent_path().string());
    o.env.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    return "";
#else
    static_cast<void>(o);
    return "no such library here";
#endif
}

#ifdef _WIN32
std::filesystem::path scratch_base() {
    return std::filesystem::temp_directory_path();
}
#else
std::filesystem::path scratch_base() {
    const char *named = std::getenv("TMPDIR");
    struct stat folder = {};
    if (named != nullptr && *named != '\0' && stat(named, &folder) == 0 &&
        S_ISDIR(folder.st_mode) && access(named, W_OK | X_OK) == 0) {
        return named;
    }
    return "/tmp";
}
#endif

TempDir::TempDir() {
    std::random_device random;
    const auto base = scratch_base();
    do {
        path_ = base / ("consoletools-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string read_file(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    char buf[65536];
    while (file.read(buf, sizeof buf) || file.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

#ifdef _WIN32

const int folder_errno = EACCES; // a folder cannot be opened as a file

bool link_endless(const std::filesystem::path &) {
    return false;
}

bool make_link(const std::filesystem::path &, const std::filesystem::path &) {
    return false;
}

bool make_fifo(const std::filesystem::path &) {
    return false;
}

FailingFile::FailingFile(const std::filesystem::path &, const std::string &) {
    unsupported_ = "Windows has no file whose reads fail part way";
}

FailingFile::~FailingFile() = default;

LoopDevice::LoopDevice(const std::filesystem::path &, const std::string &) {
    unsupported_ = "Windows has no loop devices";
}

LoopDevice::~LoopDevice() = default;

std::string LoopDevice::make_node(const std::filesystem::path &) const {
    return unsupported_;
}

std::string LoopDevice::bytes() const {
    return "";
}

#else

const int folder_errno = EISDIR;

bool link_endless(const std::filesystem::path &path) {
    return make_link("/dev/zero", path);
}

bool make_link(const std::filesystem::path &target, const std::filesystem::path &path) {
    std::filesystem::create_symlink(target, path);
    return true;
}

bool make_fifo(const std::filesystem::path &path) {
    if (mkfifo(path.c_str(), 0600) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkfifo " + path.string());
    }
    return true;
}

namespace {

int unread(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

std::string first_line(const std::filesystem::path &path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The number of read() as the kernel shows it in /proc/PID/syscall: that of
// this thread's own read of its own entry. Under an emulator it is the
// machine's, not the one this program was built with, and so is the
// emulated program's.
long read_call() {
    long call = -1;
    std::sscanf(first_line("/proc/thread-self/syscall").c_str(), "%ld", &call);
    return call;
}

// The number of read() for the process at proc: this machine's, as this
// program's own read shows it (also an emulated program's, whose calls
// qemu-user makes), or i386's (3) for a 32-bit program that this x86-64
// machine runs itself.
long read_call_of(const std::filesystem::path &proc) {
    static const long own = read_call();
#if defined(__x86_64__) && !defined(__ILP32__)
    std::ifstream exe(proc / "exe", std::ios::binary);
    char ident[5] = {};
    if (exe.read(ident, sizeof ident) && ident[4] == 1) { // ELFCLASS32
        return 3;
    }
#else
    static_cast<void>(proc);
#endif
    return own;
}

// Whether a process other than this one sleeps in a read of the terminal at
// tty. A hang-up fails only a read that is waiting; one that starts after it
// sees an end of file. Linux shows each process's system call and its
// arguments in /proc/PID/syscall, and a process stopped by a tracer is in
// state t, not S.
bool reader_waits(const std::string &tty) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator p("/proc", ec), end; !ec && p != end; p.increment(ec)) {
        const std::string pid = p->path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == std::to_string(getpid())) {
            continue;
        }
        std::error_code fd_ec;
        for (fs::directory_iterator fd(p->path() / "fd", fd_ec), fd_end; !fd_ec && fd != fd_end;
             fd.increment(fd_ec)) {
            std::error_code link_ec;
            if (fs::read_symlink(fd->path(), link_ec) != tty) {
                continue;
            }
            long call = -1;
            unsigned long arg = 0;
            const std::string state = first_line(p->path() / "stat");
            const std::size_t paren = state.rfind(')');
            if (std::sscanf(first_line(p->path() / "syscall").c_str(), "%ld %lx", &call, &arg) ==
                    2 &&
                call == read_call_of(p->path()) &&
                std::to_string(arg) == fd->path().filename().string() &&
                paren != std::string::npos && state.compare(paren, 4, ") S ") == 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

FailingFile::FailingFile(const std::filesystem::path &path, const std::string &bytes) {
    const Terminal t = open_terminal();
    unsupported_ = t.unsupported;
    master_ = t.master;
    slave_ = t.slave;
    if (!unsupported_.empty()) {
        return;
    }
    const std::string tty = ptsname(master_);
    std::filesystem::create_symlink(tty, path);
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        throw std::system_error(errno, std::generic_category(), "write to pseudo-terminal");
    }
    // The bytes pass to the terminal's side a moment after the write.
    const auto deadline = std::chrono::steady_clock::now() + default_time_limit();
    while (unread(slave_) < static_cast<int>(bytes.size()) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Once the reader has taken them and waits for more, hang up: the read it
    // waits in fails.
    closer_ = std::thread([this, deadline, tty] {
        while ((unread(slave_) != 0 || !reader_waits(tty)) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        close(master_);
        master_ = -1;
    });
}

FailingFile::~FailingFile() {
    if (closer_.joinable()) {
        closer_.join();
    }
    for (int fd : {master_, slave_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

namespace {

std::string reason(const std::string &what) {
    return what + ": " + std::strerror(errno);
}

#ifdef __linux__
// Attaches the file open as fd to a loop device that is free, and returns
// that device, open; or -1, with the reason in why, or with why left empty
// where another process took the device first.
int attach_free(int fd, std::filesystem::path &path, std::string &why) {
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int n = control < 0 ? -1 : ioctl(control, LOOP_CTL_GET_FREE);
    if (n < 0) {
        why = reason("no loop device: /dev/loop-control");
        if (control >= 0) {
            close(control);
        }
        return -1;
    }
    close(control);
    path = "/dev/loop" + std::to_string(n);
    const int device = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (device < 0) {
        why = reason("no loop device: " + path.string());
        return -1;
    }
    if (ioctl(device, LOOP_SET_FD, fd) == 0) {
        return device;
    }
    if (errno != EBUSY) {
        why = reason("no loop device: LOOP_SET_FD");
    }
    close(device);
    return -1;
}

// Attaches the file open as fd to a free loop device, made to detach when
// the last descriptor of it closes; returns the device, open, or -1 with the
// reason in why.
int attach_loop(int fd, std::filesystem::path &path, std::string &why) {
    int device = -1;
    for (int tries = 0; tries < 10 && device < 0 && why.empty(); tries++) {
        device = attach_free(fd, path, why);
    }
    if (device < 0) {
        if (why.empty()) {
            why = "no loop device: another process took each free one first";
        }
        return -1;
    }
    loop_info64 info = {};
    info.lo_flags = LO_FLAGS_AUTOCLEAR;
    if (ioctl(device, LOOP_SET_STATUS64, &info) != 0) {
        why = reason("no loop device: LOOP_SET_STATUS64");
        ioctl(device, LOOP_CLR_FD, 0);
        close(device);
        return -1;
    }
    return device;
}
#endif

} // namespace

LoopDevice::LoopDevice(const std::filesystem::path &backing, const std::string &bytes)
    : size_(bytes.size()) {
#ifdef __linux__
    write_file(backing, bytes);
    const int fd = open(backing.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "open " + backing.string());
    }
    device_ = attach_loop(fd, path_, unsupported_);
    close(fd);
#else
    static_cast<void>(backing);
    unsupported_ = "this system has no loop devices";
#endif
}

LoopDevice::~LoopDevice() {
    if (device_ >= 0) {
#ifdef __linux__
        ioctl(device_, LOOP_CLR_FD, 0);
#endif
        close(device_);
    }
}

std::string LoopDevice::make_node(const std::filesystem::path &path) const {
    struct stat st;
    if (fstat(device_, &st) != 0 || mknod(path.c_str(), S_IFBLK | 0600, st.st_rdev) != 0) {
        return reason("no second node for " + path_.string());
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC); // a nodev mount forbids it
    if (fd < 0) {
        return reason("no second node for " + path_.string());
    }
    close(fd);
    return "";
}

std::string LoopDevice::bytes() const {
    std::string held(size_, '\0');
    const ssize_t n = pread(device_, held.data(), held.size(), 0);
    held.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return held;
}

#endif

} // namespace testsupport
