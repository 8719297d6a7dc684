// The process runner on Linux and other POSIX systems, in steps: what the
// child gets (command line, environment), its standard streams for each
// Output, the exchange of input and output over one poll loop, and the end
// (status, signal, set-up failure, limits).
#include "fault.h"
#include "fixtures.h" // scratch_base
#include "runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

// Opens a pseudo-terminal in raw mode, so that bytes pass it as they are and
// are not echoed.
Terminal open_terminal() {
    Terminal t;
    t.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char *name = t.master < 0 ? nullptr : ptsname(t.master);
    const bool unlocked = name != nullptr && grantpt(t.master) == 0 && unlockpt(t.master) == 0;
    t.slave = unlocked ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (t.slave < 0) {
        t.unsupported = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return t;
    }
    termios raw;
    tcgetattr(t.slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(t.slave, TCSANOW, &raw);
    return t;
}

std::vector<int> write_errnos(Output output) {
    switch (output) {
    case Output::full:
        return {ENOSPC};
    case Output::limited:
    case Output::appended:
    case Output::read_write:
    case Output::truncated:
        return {EFBIG};
    case Output::no_reader:
        return {EPIPE}; // where SIGPIPE is ignored
    default:
        return {EBADF};
    }
}

namespace {

[[noreturn]] void fail(const std::string &what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The child's command line: a program built for another machine starts
// through its runner.
std::vector<std::string> command_line(const Command &command, const Options &options) {
    std::vector<std::string> words = command.runner;
    words.push_back(command.path.string());
    words.insert(words.end(), options.args.begin(), options.args.end());
    return words;
}

// The child's environment: this process's, changed as Options::env says. In
// a sanitizer build LeakSanitizer is told of the C library's own leaks, so
// that they fail no test however the tests are started; any LSAN_OPTIONS
// already set come after, and so win. The sanitizers split their options at
// spaces and colons, so the file's path is quoted: a clone in "my tools"
// would otherwise stop every program at its start (a path with a double
// quote the configure refuses).
std::vector<std::string> environment(const Options &options) {
    std::vector<std::string> current;
    for (char **var = environ; *var != nullptr; var++) {
        current.emplace_back(*var);
    }
#ifdef CONSOLETOOLS_LSAN_SUPPRESSIONS
    const char *lsan = std::getenv("LSAN_OPTIONS");
    std::vector<std::string> changes = {
        "LSAN_OPTIONS=suppressions=\"" CONSOLETOOLS_LSAN_SUPPRESSIONS "\":print_suppressions=0" +
        (lsan != nullptr ? ":" + std::string(lsan) : "")};
    change_environment(current, changes);
#endif
    change_environment(current, options.env);
    return current;
}

// What execve takes: pointers into words, then a null pointer.
std::vector<char *> c_strings(const std::vector<std::string> &words) {
    std::vector<char *> pointers;
    pointers.reserve(words.size() + 1);
    for (const std::string &word : words) {
        pointers.push_back(const_cast<char *>(word.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The pipes and files between the runner and the child: [0] reads, [1] writes.
struct Streams {
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    int setup_failure[2] = {-1, -1};      // the child's set-up failure, if any
    int terminal = -1, terminal_end = -1; // Output::terminal: master and slave
    int file = -1;      // Output::limited and the output_file kinds: the file written to
    FaultFilter filter; // that makes Options::fault, set in the child
    // Where the runner answers the child's writes: the socket that the
    // filter's listener comes through, and the listener.
    int to_runner[2] = {-1, -1};
    int listener = -1;
};

// Output_file opened as the Output kind says, as a shell would open it.
int open_output_file(const Options &options) {
    const int how = options.output == Output::appended     ? O_WRONLY | O_APPEND
                    : options.output == Output::read_write ? O_RDWR
                                                           : O_WRONLY | O_TRUNC;
    const int fd = open(options.output_file.c_str(), how | O_CLOEXEC);
    if (fd < 0) {
        fail("open " + options.output_file.string());
    }
    return fd;
}

Streams open_streams(const Options &options) {
    Streams s;
    if (pipe2(s.in, O_CLOEXEC) != 0 || pipe2(s.out, O_CLOEXEC) != 0 ||
        pipe2(s.err, O_CLOEXEC) != 0 || pipe2(s.setup_failure, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    if (options.output == Output::no_reader) {
        // Before the child starts, so that even its first write finds no reader.
        close(s.out[0]);
        s.out[0] = -1;
    }
    if (options.output == Output::terminal) {
        const Terminal t = open_terminal();
        if (!t.unsupported.empty()) {
            throw std::runtime_error(t.unsupported);
        }
        s.terminal = t.master;
        s.terminal_end = t.slave;
    }
    if (options.output == Output::limited) {
        // A file that may grow only so far; it is read back at the end.
        std::string name = (scratch_base() / "consoletools-out-XXXXXX").string();
        s.file = mkostemp(name.data(), O_CLOEXEC);
        if (s.file < 0) {
            fail("mkostemp");
        }
        unlink(name.c_str());
    }
    if (to_output_file(options.output)) {
        s.file = open_output_file(options);
    }
    s.filter = fault_filter(options.fault);
    if (answers_writes(options.fault) &&
        socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, s.to_runner) != 0) {
        fail("socketpair");
    }
    return s;
}

// In the child, between fork and exec, so with async-signal-safe calls only:
// the working folder and the standard streams. Returns the step that failed,
// or nullptr.
const char *set_up_child(const Options &options, const Streams &s, const char *dir) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &action, nullptr);
    if (*dir != '\0' && chdir(dir) != 0) {
        return "chdir";
    }
#ifdef __linux__
    // Root's power over any file's mode goes from what the program may
    // have; the kernel gives root's program only what is left.
    if (options.bound_by_modes && geteuid() == 0 &&
        (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
         prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)) {
        return "dropping CAP_DAC_OVERRIDE";
    }
#endif
    const int in = options.unreadable_input ? open("/dev/null", O_WRONLY) : s.in[0];
    if (in < 0 || dup2(in, 0) < 0 || dup2(s.err[1], 2) < 0) {
        return "standard input or error";
    }
    int out = -1;
    switch (options.output) {
    case Output::pipe:
    case Output::no_reader: // the runner has closed its end
        out = s.out[1];
        break;
    case Output::full:
        out = open("/dev/full", O_WRONLY);
        break;
    case Output::closed:
        close(1);
        return nullptr;
    case Output::terminal:
        out = s.terminal_end;
        break;
    case Output::limited:
    case Output::appended:
    case Output::read_write:
    case Output::truncated: {
        // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
        action.sa_handler = SIG_IGN;
        const rlimit limit = {options.output_limit, options.output_limit};
        out = s.file;
        if (sigaction(SIGXFSZ, &action, nullptr) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return "output limit";
        }
        break;
    }
    }
    if (out < 0 || dup2(out, 1) < 0) {
        return "standard output";
    }
    return set_fault(s.filter, s.to_runner[1]) ? nullptr : "fault";
}

// Tells the runner, through the set-up failure pipe, which step failed and why.
[[noreturn]] void exit_with_setup_failure(int fd, const char *step) {
    const int code = errno;
    if (write(fd, &code, sizeof code) == sizeof code) {
        const ssize_t ignored = write(fd, step, std::strlen(step));
        static_cast<void>(ignored);
    }
    _exit(127);
}

// The runner's ends of the child's input, output and error, and the
// listener that passes its writes to the runner, each -1 once closed; how
// much of the input has been written, and how many writes answered.
struct Ends {
    int &in, &out, &err, &listener;
    std::size_t written = 0, answered = 0;
};

void close_fd(int &fd) {
    close(fd);
    fd = -1;
}

// Whether the output holds text; once the output has closed, waiting for a
// text on it is over.
bool output_holds(const Ends &e, const Result &result, const std::string &text) {
    return text.empty() || e.out < 0 || result.out.find(text) != std::string::npos;
}

// Writes what the child's input takes now.
void write_input(Ends &e, const Options &options) {
    const ssize_t n =
        write(e.in, options.input.data() + e.written, options.input.size() - e.written);
    if (n > 0) {
        e.written += static_cast<std::size_t>(n);
    } else if (errno != EAGAIN && errno != EINTR) {
        close_fd(e.in); // EPIPE: the program stopped reading, which is its right
    }
}

// Appends what fd has now to bytes; at its end, closes it.
void read_output(int &fd, std::string &bytes) {
    char buf[65536];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
        bytes.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        close_fd(fd);
    }
}

// Waits, left at most, until a stream is ready, and serves each that is.
void serve(Ends &e, const Options &options, Result &result, std::chrono::milliseconds left) {
    const bool input_due =
        e.written < options.input.size() && output_holds(e, result, options.input_after);
    pollfd fds[4] = {{input_due ? e.in : -1, POLLOUT, 0},
                     {e.out, POLLIN, 0},
                     {e.err, POLLIN, 0},
                     {e.listener, POLLIN, 0}};
    const int ready = poll(fds, 4, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) {
        fail("poll");
    }
    if (ready > 0 && fds[0].revents != 0) {
        write_input(e, options);
    }
    if (ready > 0 && fds[1].revents != 0) {
        read_output(e.out, result.out);
    }
    if (ready > 0 && fds[2].revents != 0) {
        read_output(e.err, result.err);
    }
    // Only a call that is there is taken: the listener's wait would not end.
    if (ready > 0 && fds[3].revents != 0 &&
        ((fds[3].revents & POLLIN) == 0 ||
         !answer_write(e.listener, options.fault, e.answered, result.out))) {
        close_fd(e.listener);
    }
}

// Feeds the input and takes the output and error until the child has closed
// them, or until it runs too long or writes too much, when it is killed.
void exchange(pid_t pid, const Options &options, Streams &s, Result &result) {
    const auto deadline = std::chrono::steady_clock::now() + options.time_limit;
    Ends e{s.in[1], s.terminal >= 0 ? s.terminal : s.out[0], s.err[0], s.listener};
    if (options.unreadable_input) {
        close_fd(e.in);
    } else if (fcntl(e.in, F_SETFL, O_NONBLOCK) != 0) {
        fail("fcntl");
    }
    while (e.in >= 0 || e.out >= 0 || e.err >= 0) {
        if (e.in >= 0 && e.written == options.input.size() &&
            output_holds(e, result, options.hold_input_until)) {
            close_fd(e.in);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        result.timed_out = left.count() <= 0;
        if (!result.timed_out) {
            serve(e, options, result, left);
        }
        result.too_long = result.out.size() + result.err.size() > max_output;
        if (result.timed_out || result.too_long) {
            kill(pid, SIGKILL);
            return;
        }
    }
}

// Waits for the child and records its status or signal, unless the runner
// killed it.
void wait_for(pid_t pid, Result &result) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    if (result.timed_out || result.too_long) {
        return;
    }
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

// Records the set-up failure the child sent, if it sent one.
void read_setup_failure(int fd, Result &result) {
    int code = 0;
    char step[64] = {};
    if (read(fd, &code, sizeof code) == sizeof code && read(fd, step, sizeof step - 1) >= 0) {
        result.start_failure = std::string(step) + ": " + std::strerror(code);
        result.status = -1;
    }
}

// Appends what the file fd holds to bytes.
void read_back(int fd, std::string &bytes) {
    char buf[65536];
    ssize_t n;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buf, sizeof buf)) > 0) {
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

// The end: the runner's ends closed, how the child ended, the set-up failure
// it reported, and what a limited output took.
void finish(pid_t pid, const Options &options, Streams &s, Result &result) {
    for (int fd : {s.in[1], s.out[0], s.err[0], s.terminal, s.listener}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    wait_for(pid, result);
    read_setup_failure(s.setup_failure[0], result);
    close(s.setup_failure[0]);
    if (s.file >= 0 && options.output == Output::limited) {
        read_back(s.file, result.out);
    }
    if (s.file >= 0) {
        close(s.file);
    }
}

} // namespace

Result run(const std::filesystem::path &program, const Options &options) {
    return run(Command{program, {}}, options);
}

Result run(const Command &command, const Options &options) {
    record_run(command);
    // A program that exits without reading all its input must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> words = command_line(command, options),
                                   env = environment(options);
    const std::vector<char *> argv = c_strings(words), envp = c_strings(env);
    const std::string dir = options.dir.string();
    Result result;
    if (!command.runner.empty() && access(command.path.c_str(), X_OK) != 0) {
        // An emulator would start, and fail with a status of its own.
        result.start_failure = std::string("access: ") + std::strerror(errno);
        add_failures(result, options);
        return result;
    }
    Streams s = open_streams(options);

    const pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        const char *step = set_up_child(options, s, dir.c_str());
        if (step == nullptr) {
            execve(argv[0], argv.data(), envp.data());
            step = "execve";
        }
        exit_with_setup_failure(s.setup_failure[1], step);
    }
    for (int fd :
         {s.in[0], s.out[1], s.err[1], s.setup_failure[1], s.terminal_end, s.to_runner[1]}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    if (s.to_runner[0] >= 0) {
        // Before the exchange: the child waits in its first write until then.
        s.listener = receive_listener(s.to_runner[0]);
        close(s.to_runner[0]);
    }
    if (s.terminal >= 0) {
        // The output comes from the terminal's other end.
        close(s.out[0]);
        s.out[0] = -1;
    }

    exchange(pid, options, s, result);
    finish(pid, options, s, result);
    add_failures(result, options);
    return result;
}

} // namespace testsupport
