#include "run.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

[[noreturn]] void fail(const std::string &what) {
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

Result run(const std::filesystem::path &program, const Options &options) {
    // A program that exits without reading all its input must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    const std::string prog = program.string();
    const std::string dir = options.dir.string();
    const std::string input_file = options.input_file.string();

    pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &dfl, nullptr);
        if (!dir.empty() && chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        int stdin_fd = in[0];
        if (!input_file.empty()) {
            stdin_fd = open(input_file.c_str(), O_RDONLY);
        }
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
        }
        char *argv[] = {const_cast<char *>(prog.c_str()), nullptr};
        execv(prog.c_str(), argv);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);

    Result result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    std::size_t written = 0;
    int in_fd = in[1];
    if (!options.input_file.empty() || options.input.empty()) {
        close(in_fd);
        in_fd = -1;
    } else if (fcntl(in_fd, F_SETFL, O_NONBLOCK) != 0) {
        fail("fcntl");
    }
    int out_fd = out[0], err_fd = err[0];
    while (in_fd >= 0 || out_fd >= 0 || err_fd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd fds[3] = {{in_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
        int ready = poll(fds, 3, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        if (ready <= 0) {
            continue;
        }
        if (fds[0].revents != 0) {
            ssize_t n =
                write(in_fd, options.input.data() + written, options.input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == options.input.size()) {
                close(in_fd); // EPIPE: the program stopped reading, which is its right
                in_fd = -1;
            }
        }
        struct Sink {
            int &fd;
            std::string &bytes;
        } sinks[2] = {{out_fd, result.out}, {err_fd, result.err}};
        for (int s = 0; s < 2; s++) {
            if (fds[s + 1].revents == 0) {
                continue;
            }
            char buf[65536];
            ssize_t n = read(sinks[s].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[s].bytes.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(sinks[s].fd);
                sinks[s].fd = -1;
            }
        }
    }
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
    if (!result.timed_out) {
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return result;
}

TempDir::TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "consoletools-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        fail("mkdtemp");
    }
    path_ = name;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string &name, const std::string &bytes) const {
    std::ofstream file(path_ / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + (path_ / name).string());
    }
}

} // namespace testsupport
