/*
 * Starts a program with chosen streams, arguments, directory and environment, collects what it
 * writes, and helps tests judge the outcome. The platform picks one of two runners at compile
 * time: on Windows three threads serve the pipes, elsewhere a single poll loop does, and both fill
 * a Result within a time and an output limit. Both build the child's environment with
 * changed_environment before they start it. Line ends, error numbers, failing files and temporary
 * folders also differ by platform and so have two versions each, while the text comparison and the
 * checks of common options are shared.
 */
#include "run.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#include <windows.h>
#else
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. The runner copies the list, so the test's own
// environment stays as it is.
extern char **environ;
#endif

namespace testsupport {

// The environment env with changes made, as Options::env describes them.
std::vector<std::string> changed_environment(const std::vector<std::string> &env,
                                             const std::vector<std::string> &changes);

namespace {

// Records a failure without throwing, so run still returns its Result, with status left at -1.
void report_too_long(const Result &result) {
    if (result.too_long) {
        ADD_FAILURE() << "output longer than " << max_output << " bytes";
    }
}

} // namespace

#ifdef _WIN32

namespace {

// Takes the code from GetLastError, so it has to follow the failed call before another Windows
// call replaces that code.
[[noreturn]] void fail(const std::string &what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// Reads a pipe to its end.
void drain(HANDLE pipe, std::string &bytes) {
    char buf[65536];
    DWORD n;
    // ReadFile fails once the last write handle of the pipe is closed, and that ends the loop. The
    // parent must therefore have closed its own copy of the write end.
    while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) {
        bytes.append(buf, n);
    }
}

} // namespace

// Sets up the pipes and the process first, then lets one thread write the input and two read the
// outputs while this one waits for the exit. With separate threads a program that fills its error
// pipe cannot block while only its output is being read.
Result run(const std::filesystem::path &program, const Options &options) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE in_r, in_w, out_r, out_w, err_r, err_w;
    if (!CreatePipe(&in_r, &in_w, &inherit, 0) || !CreatePipe(&out_r, &out_w, &inherit, 0) ||
        !CreatePipe(&err_r, &err_w, &inherit, 0)) {
        fail("CreatePipe");
    }
    // The parent's ends stay out of the child.
    for (HANDLE h : {in_w, out_r, err_r}) {
        // A copy of in_w in the child would keep the child's own standard input open, and it would
        // wait for an end of input that cannot come.
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);
    }

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // Without this flag the three handles set below are ignored.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_r;
    si.hStdOutput = out_w;
    si.hStdError = err_w;
    if (options.unreadable_input) {
        // The handle is valid but open for writing only, so the program starts normally and its
        // reads are refused.
        si.hStdInput = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);
    }
    if (options.output == Output::full) {
        CloseHandle(out_r); // no reader: every write to the pipe fails
        out_r = nullptr;
    } else if (options.output == Output::closed) {
        si.hStdOutput = INVALID_HANDLE_VALUE;
    } else if (options.output == Output::terminal) {
        throw std::runtime_error("Windows has no pseudo-terminal to give a program");
    }

    // Under Wine the build's paths are Unix paths; Z: is the Unix root there.
    std::string prog = program.string();
    if (!prog.empty() && prog[0] == '/') {
        // For example, /tmp/greet becomes Z:/tmp/greet.
        prog = "Z:" + prog;
    }
    // The tests' arguments hold no quotes or blanks, so quoting them is enough.
    std::string command = "\"" + prog + "\"";
    for (const std::string &arg : options.args) {
        command += " \"" + arg + "\"";
    }
    std::string dir = options.dir.string();
    // The environment block: each variable and a NUL, then a NUL.
    std::vector<std::string> current;
    char *vars = GetEnvironmentStringsA();
    // Each step passes one string and its NUL; the empty string that closes the block stops the
    // loop.
    for (const char *var = vars; *var != '\0'; var += std::strlen(var) + 1) {
        current.emplace_back(var);
    }
    FreeEnvironmentStringsA(vars);
    // With A=1 and B=2 the block is A=1, NUL, B=2, NUL, NUL: nine characters, the last of which
    // ends the list.
    std::string block;
    for (const std::string &var : changed_environment(current, options.env)) {
        block += var + '\0';
    }
    block += '\0';
    PROCESS_INFORMATION pi;
    // The command line is passed as a writable buffer, as the call demands. TRUE lets the child
    // inherit the handles marked for it, and an empty dir becomes a null pointer, which means the
    // current directory.
    if (!CreateProcessA(prog.c_str(), command.data(), nullptr, nullptr, TRUE, 0, block.data(),
                        dir.empty() ? nullptr : dir.c_str(), &si, &pi)) {
        fail("CreateProcess " + prog);
    }
    CloseHandle(pi.hThread);
    // The child has its own copies now. If the parent kept out_w or err_w, the readers would see
    // no end of the pipe; if it kept in_r, writing to a program that has stopped reading would not
    // fail.
    for (HANDLE h : {in_r, out_w, err_w}) {
        CloseHandle(h);
    }
    if (options.unreadable_input) {
        CloseHandle(si.hStdInput);
    }

    Result result;
    // The input waits, if asked, for a text on the output; the reader tells it
    // what has come, and that no more will. A pipe takes more than a limited
    // output should, so there the input waits until the output has been cut,
    // and whatever the program writes after reading it fails.
    std::mutex mutex;
    // The mutex guards result.out and output_done, which the writer reads while the output reader
    // changes them. Each new piece of output, and its end, wakes the writer to test its condition
    // again.
    std::condition_variable more_output;
    bool output_done = false;
    std::thread writer([&] {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The end of the output releases this wait as well, so a text that does not come
            // cannot hold the writer for good. A limited output waits for that end even if
            // input_after is empty.
            more_output.wait(lock, [&] {
                if (options.output == Output::limited || output_done) {
                    return output_done;
                }
                return options.input_after.empty() ||
                       result.out.find(options.input_after) != std::string::npos;
            });
        }
        DWORD n;
        WriteFile(in_w, options.input.data(), static_cast<DWORD>(options.input.size()), &n,
                  nullptr); // fails if the program stops reading, which is its right
        {
            // The bytes are written but in_w is still open, so the program sees no end of input
            // until the text has come or the output has ended.
            std::unique_lock<std::mutex> lock(mutex);
            more_output.wait(lock, [&] {
                return output_done || options.hold_input_until.empty() ||
                       result.out.find(options.hold_input_until) != std::string::npos;
            });
        }
        CloseHandle(in_w);
    });
    std::thread out_reader([&] {
        // A limited output takes its bytes, then has no reader, so writes fail.
        std::size_t left =
            options.output == Output::limited ? options.output_limit : static_cast<std::size_t>(-1);
        char buf[65536];
        DWORD n;
        // No read asks for more than what is left. With a limit of 70000, if the first read brings
        // 65536 bytes, the next asks for at most 4464. For a full output out_r is null and nothing
        // is read.
        while (out_r != nullptr && left > 0 &&
               ReadFile(out_r, buf, static_cast<DWORD>(std::min(sizeof buf, left)), &n, nullptr) &&
               n > 0) {
            std::lock_guard<std::mutex> lock(mutex);
            result.out.append(buf, n);
            left -= n;
            more_output.notify_all();
            // Ending the process also ends the main thread's wait, so too_long is set without
            // timed_out.
            if (result.out.size() > max_output) {
                result.too_long = true;
                TerminateProcess(pi.hProcess, 1);
                break;
            }
        }
        if (options.output == Output::limited) {
            // The read end closes before output_done is set. The writer sends the input only after
            // that, so what the program writes in answer finds no reader.
            CloseHandle(out_r);
            out_r = nullptr;
        }
        // Reached however the loop ended, even if it did not run at all, because the writer may be
        // waiting for just this flag.
        std::lock_guard<std::mutex> lock(mutex);
        output_done = true;
        more_output.notify_all();
    });
    std::thread err_reader([&] { drain(err_r, result.err); });

    if (WaitForSingleObject(pi.hProcess, timeout_seconds * 1000) != WAIT_OBJECT_0) {
        result.timed_out = true;
        TerminateProcess(pi.hProcess, 1);
        // TerminateProcess only starts the end of the process; this wait makes sure that it is
        // over.
        WaitForSingleObject(pi.hProcess, INFINITE);
    }
    // The reader threads fill both texts and too_long, and one of them may close out_r, so all are
    // joined before any of these is looked at.
    writer.join();
    out_reader.join();
    err_reader.join();
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    // out_r is null if a full output closed it at the start or a limited one closed it in its
    // reader; the test keeps it from being closed twice.
    for (HANDLE h : {out_r, err_r}) {
        if (h != nullptr) {
            CloseHandle(h);
        }
    }
    // After a kill the code would be the 1 given to TerminateProcess, not the program's own, so
    // status stays -1.
    if (!result.timed_out && !result.too_long) {
        result.status = static_cast<int>(code);
    }
    report_too_long(result);
    return result;
}

// Full and limited outputs both end as a pipe without a reader, so they share one list; a test
// should accept either number.
std::vector<int> write_errnos(Output output) {
    if (output == Output::closed) {
        return {EBADF};
    }
    return {EPIPE, EINVAL};
}

const int unreadable_input_errno = EBADF;
const int folder_errno = EACCES; // a folder cannot be opened as a file

// Creates nothing; false tells the caller that no endless file stands at the path.
bool link_endless(const std::filesystem::path &) {
    return false;
}

// Opens no terminal and creates no file; the reason is stored for the test to find.
FailingFile::FailingFile(const std::filesystem::path &, const std::string &)
    : unsupported_("Windows has no file whose reads fail part way") {}

FailingFile::~FailingFile() = default;

// Puts \r before each \n, as a text stream does: the six bytes of "hello\n" become seven. A \r
// already in the text stays, so "\r\n" turns into "\r\r\n".
std::string as_written(const std::string &text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
}

// Gives what a text stream would read from these bytes. From "A\r\nB\x1AC" comes "A\nB": the \r
// goes because a \n follows it, and \x1A ends the text. A \r before another character, or as the
// last byte, is kept.
std::string as_read(const std::string &bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; i++) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            text += bytes[i];
        }
    }
    return text;
}

TempDir::TempDir() {
    // Shared by all objects of the process, so that two folders alive at once get different
    // numbers.
    static unsigned count = 0;
    auto base = std::filesystem::temp_directory_path();
    do {
        // The process id keeps apart test programs that run side by side. create_directory returns
        // false for a folder that is already there, and the loop then tries the next number.
        path_ = base / ("consoletools-" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(count++));
    } while (!std::filesystem::create_directory(path_));
}

#else

namespace {

// Reads errno, so it has to follow the failed call directly.
[[noreturn]] void fail(const std::string &what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Opens a pseudo-terminal in raw mode, so that bytes pass it as they are and
// are not echoed: master and slave, or the reason there is none.
std::string open_terminal(int &master, int &slave) {
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. O_CLOEXEC keeps
    // both descriptors out of the started program, which gets only the copy made by dup2.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char *name = master < 0 ? nullptr : ptsname(master);
    // The order matters: the slave can be opened only after grantpt and unlockpt have succeeded. A
    // null name covers a failed posix_openpt too.
    if (name == nullptr || grantpt(master) != 0 || unlockpt(master) != 0 ||
        (slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
        return std::string("no pseudo-terminal: ") + std::strerror(errno);
    }
    // Starts from the present settings and changes only what raw mode needs. With the usual
    // settings a \n written by the program would arrive as \r\n.
    termios raw;
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    return "";
}

} // namespace

// Whatever allocates or may throw is done before fork; the child only arranges its descriptors and
// calls exec. The parent then serves all streams in one loop, so that a program blocked on one
// full pipe is not left waiting while another is read, and collects the exit status last.
Result run(const std::filesystem::path &program, const Options &options) {
    // A program that exits without reading all its input must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    int in[2], out[2], err[2];
    // The flag leaves the program only the copies that dup2 makes on 0, 1 and 2. An inherited
    // in[1] would hold its own standard input open.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    const std::string prog = program.string();
    const std::string dir = options.dir.string();
    // The pointers lead into prog and options.args, not to copies, so both must stay unchanged
    // until exec. The casts only suit the signature of execve.
    std::vector<char *> argv = {const_cast<char *>(prog.c_str())};
    for (const std::string &arg : options.args) {
        argv.push_back(const_cast<char *>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> current;
    for (char **var = environ; *var != nullptr; var++) {
        current.emplace_back(*var);
    }
    const std::vector<std::string> env = changed_environment(current, options.env);
    // These pointers lead into the strings of env, which must outlive them.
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
        // The file loses its name at once and lives on through its descriptor, so it goes away
        // however this function ends.
        unlink(name.c_str());
    }

    pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        struct sigaction dfl = {};
        // An ignored signal stays ignored across exec, and the program would then run with the
        // test's setting for SIGPIPE instead of the default.
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &dfl, nullptr);
        if (!dir.empty() && chdir(dir.c_str()) != 0) {
            // _exit leaves alone the stdio buffers and exit handlers copied from the test. A
            // failed step of the preparation ends with 126 and a failed exec with 127; in Result
            // both look like the program's own status.
            _exit(126);
        }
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
            // This device can be opened like a file, but a write to it fails with ENOSPC.
            int fd = open("/dev/full", O_WRONLY);
            if (fd < 0 || dup2(fd, 1) < 0) {
                _exit(126);
            }
            break;
        }
        case Output::closed:
            // Writes to descriptor 1 then fail with EBADF, unless the program opens something that
            // takes the free number.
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
            // Counted in bytes: with a limit of 10, a write of 16 stores 10 and returns 10, and
            // the next one fails. The limit and the ignored signal both survive exec, and the
            // limit holds for other files the program writes too.
            rlimit limit = {options.output_limit, options.output_limit};
            if (dup2(limited_fd, 1) < 0 || sigaction(SIGXFSZ, &ign, nullptr) != 0 ||
                setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(126);
            }
            break;
        }
        }
        // Searches no PATH, and runs after chdir, so a relative program path is taken from dir. It
        // returns only if it fails.
        execve(prog.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // If the parent kept out[1] or err[1], its reads would not reach an end of file; if it kept
    // in[0], a write after the program has stopped reading would not fail.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (terminal >= 0) {
        // The output is read from the terminal's other end, until the program's
        // end closes it.
        close(terminal_slave);
        // The master takes the place of the pipe's read end, so the loop below needs no case for a
        // terminal.
        close(out[0]);
        out[0] = terminal;
    }

    Result result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    std::size_t written = 0;
    // In in_fd, out_fd and err_fd the value -1 means closed. The loop ends when all three are.
    int in_fd = in[1];
    // The input must not block: a write larger than the pipe's free room would stop the loop while
    // the program waits for its output to be read.
    if (options.unreadable_input) {
        close(in_fd);
        in_fd = -1;
    } else if (fcntl(in_fd, F_SETFL, O_NONBLOCK) != 0) {
        fail("fcntl");
    }
    int out_fd = out[0], err_fd = err[0];
    // Searches all output so far, so a text split over two reads is found. For full, closed and
    // limited outputs the pipe has no writer after exec, so out_fd soon closes and the answer is
    // true.
    auto output_holds = [&](const std::string &text) {
        return text.empty() || out_fd < 0 || result.out.find(text) != std::string::npos;
    };
    while (in_fd >= 0 || out_fd >= 0 || err_fd >= 0) {
        // With empty input 0 equals 0, so the end of input is sent on the first pass unless
        // hold_input_until asks for a wait.
        if (in_fd >= 0 && written == options.input.size() &&
            output_holds(options.hold_input_until)) {
            close(in_fd);
            in_fd = -1;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The milliseconds are rounded down, so less than one left already counts as time run out.
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // Once the output has closed, waiting for a text on it is over.
        const bool input_due = written < options.input.size() && output_holds(options.input_after);
        // poll skips a negative descriptor and gives it no events. The input stays out until it is
        // due, because a pipe with free room is ready for writing at once and the loop would spin.
        pollfd fds[3] = {
            {input_due ? in_fd : -1, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
        int ready = poll(fds, 3, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        // Zero means that the time ran out and -1 that a signal came; both go back to the test of
        // the deadline.
        if (ready <= 0) {
            continue;
        }
        // POLLERR arrives unasked when the program has closed its standard input; the write then
        // fails and closes in_fd.
        if (fds[0].revents != 0) {
            ssize_t n =
                write(in_fd, options.input.data() + written, options.input.size() - written);
            if (n > 0) {
                // The pipe may take only a part: if 65536 of 100000 bytes go through, the next
                // write starts there and offers the other 34464.
                written += static_cast<std::size_t>(n);
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                close(in_fd); // EPIPE: the program stopped reading, which is its right
                in_fd = -1;
            }
        }
        // The references let the loop below set out_fd and err_fd themselves to -1. Entry s of
        // sinks belongs to fds[s + 1], as fds[0] is the input.
        struct Sink {
            int &fd;
            std::string &bytes;
        } sinks[2] = {{out_fd, result.out}, {err_fd, result.err}};
        for (int s = 0; s < 2; s++) {
            if (fds[s + 1].revents == 0) {
                continue;
            }
            char buf[65536];
            // The end of a pipe reads as 0, but a terminal's master gives EIO once the last slave
            // is closed, so an error other than EINTR counts as the end too.
            ssize_t n = read(sinks[s].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[s].bytes.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(sinks[s].fd);
                sinks[s].fd = -1;
            }
        }
        // Tested after each round of at most one read per stream, so the texts can pass the limit
        // by no more than 131072 bytes.
        if (result.out.size() + result.err.size() > max_output) {
            result.too_long = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    // All three are -1 if the loop ended by itself; after a kill some may still be open.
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
    // After a kill by the runner status stays -1 and signal 0, so its SIGKILL is not taken for the
    // program's own end.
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
        // The child's copy shares this descriptor's offset, which stands where the program stopped
        // writing, so reading has to go back to the start.
        lseek(limited_fd, 0, SEEK_SET);
        while ((n = read(limited_fd, buf, sizeof buf)) > 0) {
            result.out.append(buf, static_cast<std::size_t>(n));
        }
        close(limited_fd);
    }
    report_too_long(result);
    return result;
}

std::vector<int> write_errnos(Output output) {
    return {output == Output::full ? ENOSPC : output == Output::limited ? EFBIG : EBADF};
}

const int unreadable_input_errno = EBADF;
const int folder_errno = EISDIR;

// Reading through the link gives zero bytes without end. A path that already exists makes
// create_symlink throw.
bool link_endless(const std::filesystem::path &path) {
    std::filesystem::create_symlink("/dev/zero", path);
    return true;
}

namespace {

// Bytes waiting to be read at fd. The -1 of a failure is both below any size and different from 0,
// so each of the waits below goes on until its deadline.
int unread(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// A file that cannot be opened gives an empty line, as happens when a process ends during the
// scan.
std::string first_line(const std::filesystem::path &path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Whether a process other than this one sleeps in a read of the terminal at
// tty. A hang-up fails only a read that is waiting; one that starts after it
// sees an end of file. Linux shows each process's system call and its
// arguments in /proc/PID/syscall, and a process stopped by a tracer is in
// state t, not S.
bool reader_waits(const std::string &tty) {
    namespace fs = std::filesystem;
    // Error codes instead of exceptions, because processes come and go while /proc is read.
    std::error_code ec;
    for (fs::directory_iterator p("/proc", ec), end; !ec && p != end; p.increment(ec)) {
        const std::string pid = p->path().filename().string();
        // Only names made of digits are processes. This one is left out because it holds the slave
        // open itself.
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == std::to_string(getpid())) {
            continue;
        }
        // Has its own code, so a process whose descriptors cannot be listed is passed over without
        // ending the outer loop.
        std::error_code fd_ec;
        for (fs::directory_iterator fd(p->path() / "fd", fd_ec), fd_end; !fd_ec && fd != fd_end;
             fd.increment(fd_ec)) {
            std::error_code link_ec;
            if (fs::read_symlink(fd->path(), link_ec) != tty) {
                continue;
            }
            long call = -1;
            unsigned long arg = 0;
            // The state follows the program's name in parentheses. The name may itself hold a
            // parenthesis, so the last one is sought.
            const std::string state = first_line(p->path() / "stat");
            const std::size_t paren = state.rfind(')');
            // The call is decimal and its argument hexadecimal: where read is call 0, a read of
            // descriptor 3 starts with "0 0x3", and arg 3 must match the link's name "3". A
            // running process shows a word here, so nothing is converted.
            if (std::sscanf(first_line(p->path() / "syscall").c_str(), "%ld %lx", &call, &arg) ==
                    2 &&
                call == SYS_read && std::to_string(arg) == fd->path().filename().string() &&
                paren != std::string::npos && state.compare(paren, 4, ") S ") == 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Puts a link at path to a terminal that yields bytes and then an error. The bytes are stored
// first, then a thread waits for the reader to take them and closes the master under its next
// read. If no terminal can be had, there is no link and no thread.
FailingFile::FailingFile(const std::filesystem::path &path, const std::string &bytes) {
    unsupported_ = open_terminal(master_, slave_);
    if (!unsupported_.empty()) {
        return;
    }
    // A copy, because ptsname returns a buffer that its next call may overwrite, and the thread
    // needs the name later.
    const std::string tty = ptsname(master_);
    std::filesystem::create_symlink(tty, path);
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        fail("write to pseudo-terminal");
    }
    // The bytes pass to the terminal's side a moment after the write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    while (unread(slave_) < static_cast<int>(bytes.size()) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Once the reader has taken them and waits for more, hang up: the read it
    // waits in fails.
    closer_ = std::thread([this, deadline, tty] {
        // An empty terminal alone is not enough, since the reader may be between two reads. The
        // scan of /proc runs only once the bytes are gone, and the deadline ends the wait if no
        // reader comes.
        while ((unread(slave_) != 0 || !reader_waits(tty)) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        close(master_);
        // Keeps the destructor from closing the descriptor again.
        master_ = -1;
    });
}

// The join comes first: until then the thread may still use slave_ and change master_, and
// destroying a joinable thread would end the test program.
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

// Text and bytes are the same here; tests call this and as_read so that one expectation serves
// both platforms.
std::string as_written(const std::string &text) {
    return text;
}

std::string as_read(const std::string &bytes) {
    return bytes;
}

// mkdtemp replaces the X's inside name and creates the folder in the same step, so two processes
// cannot get the same one.
TempDir::TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "consoletools-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        fail("mkdtemp");
    }
    path_ = name;
}

#endif

// Drops each variable that a change names, then appends the changes that carry a value. From A=1
// and B=2 with the changes "A=3" and "B" comes A=3 alone. "A=" keeps A with an empty value.
std::vector<std::string> changed_environment(const std::vector<std::string> &env,
                                             const std::vector<std::string> &changes) {
    // The search starts at 1 because Windows has names that begin with =: in "=C:=C:\dir" the name
    // is "=C:". Without a later = the whole string is the name.
    auto name = [](const std::string &var) { return var.substr(0, var.find('=', 1)); };
    std::vector<std::string> result;
    for (const std::string &var : env) {
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const std::string &change) { return name(change) == name(var); })) {
            result.push_back(var);
        }
    }
    for (const std::string &change : changes) {
        if (change.find('=') != std::string::npos) {
            result.push_back(change);
        }
    }
    return result;
}

// The limit counts bytes of the input, not of the escaped text: "abcde" with limit 3 gives abc...
// (2 more bytes).
std::string shown(const std::string &bytes, std::size_t limit) {
    std::string s;
    for (std::size_t i = 0; i < bytes.size() && i < limit; i++) {
        // Where char is signed, the byte 0xE9 would be negative and print as FFFFFFE9.
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\\' || b == '"' || b < 0x20 || b >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            s += b == '\n' ? "\\n" : b == '\t' ? "\\t" : escaped;
        } else {
            s += static_cast<char>(b);
        }
    }
    if (bytes.size() > limit) {
        s += "... (" + std::to_string(bytes.size() - limit) + " more bytes)";
    }
    return s;
}

testing::AssertionResult same_text(const std::string &actual, const std::string &expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    // The line on which the first differing byte stands, in both texts.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        at++;
    }
    // For "a\nbc" against "a\nbd" at is 3, the \n before it is at 1 and start is 2. The search
    // begins at at - 1, so a \n that differs itself belongs to the line it ends. Up to at both
    // texts are equal, so start fits both.
    const std::size_t start = at == 0 ? 0 : actual.rfind('\n', at - 1) + 1; // npos + 1 is 0
    auto line = [start](const std::string &text) {
        // One text may stop just where the other goes on with a new line.
        if (start >= text.size()) {
            return std::string("(the end)");
        }
        std::size_t end = text.find('\n', start);
        // Keeps the \n of the line, so a missing one can be seen in the message.
        return "\"" + shown(text.substr(start, end == std::string::npos ? end : end + 1 - start)) +
               "\"";
    };
    const auto number = std::count(actual.begin(), actual.begin() + static_cast<long>(start), '\n');
    return testing::AssertionFailure()
           << "output differs at line " << number + 1 << " (" << actual.size() << " bytes, "
           << expected.size() << " expected)\n  expected: " << line(expected)
           << "\n  actual:   " << line(actual);
}

void expect_help_and_version(const std::filesystem::path &program, const std::string &name) {
    Options o;
    std::vector<std::string> helps = {"--help"};
#ifdef _WIN32
    helps.push_back("/?"); // as Windows console programs have it
#endif
    for (const std::string &arg : helps) {
        o.args = {arg};
        auto help = run(program, o);
        // rfind from position 0 can match only at the start, so this asks whether the output
        // begins with the usage line.
        EXPECT_EQ(help.out.rfind(as_written("usage: " + name + " [--help | --version]\n"), 0), 0u)
            << arg << ": " << shown(help.out);
        EXPECT_NE(help.out.find("man " + name), std::string::npos) << shown(help.out);
        // The test for empty output comes first, as back() needs at least one character.
        EXPECT_EQ(help.out.empty() ? 0 : help.out.back(), '\n');
        EXPECT_TRUE(same_text(help.err, ""));
        EXPECT_EQ(help.status, 0);
    }

    o.args = {"--version"};
    auto version = run(program, o);
    EXPECT_TRUE(same_text(version.out, as_written(name + " " CONSOLETOOLS_VERSION "\n")));
    EXPECT_TRUE(same_text(version.err, ""));
    EXPECT_EQ(version.status, 0);

    for (const char *arg : {"--help", "--version"}) {
        o.args = {arg};
        // Comes after the captured runs, as o keeps this setting. A program that ignores failed
        // writes would end with 0 here instead of a message and 1.
        o.output = Output::full;
        auto r = run(program, o);
        EXPECT_TRUE(is_diagnostic(r.err, name + ": write error: ", write_errnos(Output::full)))
            << arg;
        EXPECT_EQ(r.status, 1) << arg;
    }
}

// Each entry pairs a name with arguments that come close to --help or --version without being
// exactly that one argument.
std::vector<Arguments> ignored_arguments() {
    return {
        {"Short", {"-h"}},
        {"OtherCase", {"--HELP"}},
        {"Longer", {"--helpme"}},
        {"VersionWithValue", {"--version=1"}},
        {"HelpThenMore", {"--help", "x"}},
        {"MoreThenVersion", {"x", "--version"}},
        {"Dash", {"-"}},
        {"Empty", {""}},
#ifndef _WIN32
        {"SlashQuestion", {"/?"}}, // help only on Windows
#endif
    };
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure without throwing, which a destructor must
    // not do; what cannot be removed stays.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string &name, const std::string &bytes) const {
    // Binary mode keeps a \n from becoming \r\n on Windows, so the file holds exactly these bytes.
    std::ofstream file(path_ / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when they are flushed. A file that did not open fails this test
    // as well.
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + (path_ / name).string());
    }
}

} // namespace testsupport
