// The process runner on Linux and other POSIX systems: fork and exec, and one
// poll loop over the program's standard streams.
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

// Declared here because POSIX headers need not do it; the parent only reads the list.
extern char **environ;

namespace testsupport {

namespace {

// The message joins what with the text for errno, so no other call should come between the failure
// and this one.
[[noreturn]] void fail(const std::string &what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

// Opens a pseudo-terminal in raw mode, so that bytes pass it as they are and
// are not echoed: master and slave, or the reason there is none.
std::string open_terminal(int &master, int &slave) {
    // Neither end may become the test's controlling terminal or pass through exec, hence the two
    // extra flags.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char *name = master < 0 ? nullptr : ptsname(master);
    // Left to right, each step needs the one before: the name, the access rights, the unlocking,
    // then the open. The first failure leaves its errno for the message.
    if (name == nullptr || grantpt(master) != 0 || unlockpt(master) != 0 ||
        (slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
        return std::string("no pseudo-terminal: ") + std::strerror(errno);
    }
    termios raw;
    tcgetattr(slave, &raw);
    // Turns off, among other things, the change of \n into \r\n on output, so captured bytes match
    // what was written.
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    return "";
}

// Builds the arguments and environment before fork, starts the program, then moves input and
// output in one loop until the streams close, the time runs out or the output grows too long. Only
// then does it collect the exit status and, for a limited output, the file.
Result run(const std::filesystem::path &program, const Options &options) {
    // A program that exits without reading all its input must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    int in[2], out[2], err[2];
    // Descriptors 0, 1 and 2 made by dup2 lack this flag and survive exec; the originals close
    // there, so the program holds no stray pipe ends.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    const std::string prog = program.string();
    const std::string dir = options.dir.string();
    // A program built for another machine starts through its emulator.
    std::vector<std::string> words;
#ifdef CONSOLETOOLS_EMULATOR
    // Splits the emulator's command at each bar: "a|b|c" gives the words a, b and c. Without a
    // further bar substr takes all that is left, and the loop ends.
    for (std::string rest = CONSOLETOOLS_EMULATOR;;) {
        const std::size_t bar = rest.find('|');
        words.push_back(rest.substr(0, bar));
        if (bar == std::string::npos) {
            break;
        }
        rest.erase(0, bar + 1);
    }
#endif
    words.push_back(prog);
    // Pointers are taken only once words is complete, since adding to it could move its strings.
    std::vector<char *> argv;
    for (const std::string &word : words) {
        argv.push_back(const_cast<char *>(word.c_str()));
    }
    for (const std::string &arg : options.args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> current;
    for (char **var = environ; *var != nullptr; var++) {
        current.emplace_back(*var);
    }
    const std::vector<std::string> env = changed_environment(current, options.env);
    // Points into env, which therefore has to live until exec.
    std::vector<char *> envp;
    for (const std::string &var : env) {
        envp.push_back(const_cast<char *>(var.c_str()));
    }
    envp.push_back(nullptr);

    int terminal = -1, terminal_slave = -1;
    if (options.output == Output::terminal) {
        const std::string why = open_terminal(terminal, terminal_slave);
        if (!why.empty()) {
            throw std::runtime_error(why);
        }
    }

    // A limited output is a file that may grow only so far; it is read back at the end.
    int limited_fd = -1;
    if (options.output == Output::limited) {
        std::string name =
            (std::filesystem::temp_directory_path() / "consoletools-out-XXXXXX").string();
        limited_fd = mkostemp(name.data(), O_CLOEXEC);
        if (limited_fd < 0) {
            fail("mkostemp");
        }
        // Without a name the file vanishes with its last descriptor, even if a later step throws.
        unlink(name.c_str());
    }

    pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        struct sigaction dfl = {};
        // exec would hand the ignored SIGPIPE on to the program, which should start with the
        // default.
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &dfl, nullptr);
        if (!dir.empty() && chdir(dir.c_str()) != 0) {
            // Ends the child without running the test's exit handlers or flushing its copied
            // buffers.
            _exit(126);
        }
        // A descriptor open for writing only makes reads fail with EBADF, the value of
        // unreadable_input_errno.
        int stdin_fd = options.unreadable_input ? open("/dev/null", O_WRONLY) : in[0];
        if (stdin_fd < 0 || dup2(stdin_fd, 0) < 0 || dup2(err[1], 2) < 0) {
            _exit(126);
        }
        switch (options.output) {
        case Output::pipe:
            if (dup2(out[1], 1) < 0) {
                _exit(126);
            }
            break;
        case Output::full: {
            int fd = open("/dev/full", O_WRONLY);
            if (fd < 0 || dup2(fd, 1) < 0) {
                _exit(126);
            }
            break;
        }
        case Output::closed:
            close(1);
            break;
        case Output::terminal:
            if (dup2(terminal_slave, 1) < 0) {
                _exit(126);
            }
            break;
        case Output::limited: {
            // Past the limit a write fails with EFBIG instead of raising SIGXFSZ.
            struct sigaction ign = {};
            ign.sa_handler = SIG_IGN;
            // The kernel cuts the write that crosses the limit and refuses the next: with 10 bytes
            // allowed, a write of 16 returns 10.
            rlimit limit = {options.output_limit, options.output_limit};
            if (dup2(limited_fd, 1) < 0 || sigaction(SIGXFSZ, &ign, nullptr) != 0 ||
                setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(126);
            }
            break;
        }
        }
        // argv[0] is the emulator's first word if there is one, else the program. No PATH is
        // searched, and a relative name is taken from dir because of the chdir above.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // These ends belong to the child. Kept open here, they would hide the end of its output and
    // the moment it stops reading.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (terminal >= 0) {
        // The output is read from the terminal's other end, until the program's
        // end closes it.
        close(terminal_slave);
        close(out[0]);
        // From here on the loop treats the master like the read end of a pipe.
        out[0] = terminal;
    }

    Result result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    std::size_t written = 0;
    int in_fd = in[1];
    // Unreadable input needs no pipe, so its end closes at once. Otherwise writes must not block,
    // or parent and program could each wait for the other to read.
    if (options.unreadable_input) {
        close(in_fd);
        in_fd = -1;
    } else if (fcntl(in_fd, F_SETFL, O_NONBLOCK) != 0) {
        fail("fcntl");
    }
    int out_fd = out[0], err_fd = err[0];
    // A closed output counts as holding the text, because no more can come and the input would
    // otherwise wait until the time runs out.
    auto output_holds = [&](const std::string &text) {
        return text.empty() || out_fd < 0 || result.out.find(text) != std::string::npos;
    };
    while (in_fd >= 0 || out_fd >= 0 || err_fd >= 0) {
        // Closing in_fd is what gives the program its end of input; empty input gets there on the
        // first pass.
        if (in_fd >= 0 && written == options.input.size() &&
            output_holds(options.hold_input_until)) {
            close(in_fd);
            in_fd = -1;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // Once the output has closed, waiting for a text on it is over.
        const bool input_due = written < options.input.size() && output_holds(options.input_after);
        // An entry of -1 is ignored. Leaving the input out until it is due keeps an empty,
        // writable pipe from waking poll over and over.
        pollfd fds[3] = {
            {input_due ? in_fd : -1, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
        int ready = poll(fds, 3, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        // After a signal or a time-out revents holds nothing to act on; the top of the loop looks
        // at the clock again.
        if (ready <= 0) {
            continue;
        }
        if (fds[0].revents != 0) {
            ssize_t n =
                write(in_fd, options.input.data() + written, options.input.size() - written);
            if (n > 0) {
                // A short write is normal on a non-blocking pipe; the next one goes on from here.
                written += static_cast<std::size_t>(n);
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                close(in_fd); // EPIPE: the program stopped reading, which is its right
                in_fd = -1;
            }
        }
        // Holds references, so closing a stream in the loop also marks out_fd or err_fd as closed.
        struct Sink {
            int &fd;
            std::string &bytes;
        } sinks[2] = {{out_fd, result.out}, {err_fd, result.err}};
        for (int s = 0; s < 2; s++) {
            if (fds[s + 1].revents == 0) {
                continue;
            }
            char buf[65536];
            // An error other than EINTR is taken as the end, because a terminal's master answers
            // with EIO, not 0, after the program's side has closed.
            ssize_t n = read(sinks[s].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[s].bytes.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(sinks[s].fd);
                sinks[s].fd = -1;
            }
        }
        if (result.out.size() + result.err.size() > max_output) {
            result.too_long = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    // Only a break after a kill leaves descriptors to close here.
    for (int fd : {in_fd, out_fd, err_fd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    // An end that the runner forced is shown by timed_out or too_long alone, not as a status or
    // signal of the program.
    if (!result.timed_out && !result.too_long) {
        if (WIFEXITED(status)) {
            result.status = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
    }
    if (limited_fd >= 0) {
        char buf[65536];
        ssize_t n;
        // The offset is shared with the child and stands after its last write, so the file is read
        // from the start again.
        lseek(limited_fd, 0, SEEK_SET);
        while ((n = read(limited_fd, buf, sizeof buf)) > 0) {
            result.out.append(buf, static_cast<std::size_t>(n));
        }
        close(limited_fd);
    }
    report_too_long(result);
    return result;
}

// One number per kind of output here: ENOSPC from /dev/full, EFBIG past the file limit, EBADF for
// a closed descriptor.
std::vector<int> write_errnos(Output output) {
    return {output == Output::full ? ENOSPC : output == Output::limited ? EFBIG : EBADF};
}

} // namespace testsupport
