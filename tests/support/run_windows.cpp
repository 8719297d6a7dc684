// The process runner on Windows, in steps: what the child gets (command line,
// environment block; under Wine the build's Unix paths), its standard handles
// for each Output, the exchange of input and output on three threads, and the
// end (exit code, limits).
#include "runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <windows.h>

namespace testsupport {

std::vector<int> write_errnos(Output output) {
    if (output == Output::closed) {
        return {EBADF};
    }
    return {EPIPE, EINVAL}; // every other failing output is a pipe without a reader
}

std::string fault_unsupported(Fault fault) {
    static_cast<void>(fault);
    return "Windows has no seccomp filter to fail a program's call with";
}

namespace {

[[noreturn]] void fail(const std::string &what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// Under Wine the build's paths are Unix paths; Z: is the Unix root there.
std::string windows_path(const std::filesystem::path &path) {
    std::string s = path.string();
    return !s.empty() && s[0] == '/' ? "Z:" + s : s;
}

// The child's command line; the tests' arguments hold no quotes or blanks, so
// quoting them is enough.
std::string command_line(const std::string &program, const Options &options) {
    std::string command = "\"" + program + "\"";
    for (const std::string &arg : options.args) {
        command += " \"" + arg + "\"";
    }
    return command;
}

// The child's environment block: this process's variables, changed as
// Options::env says, each with a NUL, then a NUL.
std::string environment_block(const Options &options) {
    std::vector<std::string> current;
    char *vars = GetEnvironmentStringsA();
    for (const char *var = vars; *var != '\0'; var += std::strlen(var) + 1) {
        current.emplace_back(var);
    }
    FreeEnvironmentStringsA(vars);
    std::string block;
    change_environment(current, options.env);
    for (const std::string &var : current) {
        block += var + '\0';
    }
    return block + '\0';
}

// The runner's ends of the child's standard handles, and the child's.
struct Handles {
    HANDLE in = nullptr, out = nullptr, err = nullptr; // the runner's ends
    STARTUPINFOA child = {};
};

// Output_file opened for the program as the Output kind says, inheritable; it
// may also be read for its attributes, as a file a shell redirects to may.
HANDLE open_output_file(const Options &options, SECURITY_ATTRIBUTES *inherit) {
    const std::string path = windows_path(options.output_file);
    const DWORD access = FILE_READ_ATTRIBUTES | GENERIC_WRITE |
                         (options.output == Output::read_write ? GENERIC_READ : 0);
    HANDLE file = CreateFileA(
        path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, inherit,
        options.output == Output::truncated ? TRUNCATE_EXISTING : OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fail("CreateFile " + path);
    }
    const LARGE_INTEGER start = {};
    if (options.output == Output::appended && !SetFilePointerEx(file, start, nullptr, FILE_END)) {
        fail("SetFilePointerEx " + path);
    }
    return file;
}

Handles open_handles(const Options &options) {
    if (options.output == Output::terminal) {
        throw std::runtime_error("Windows has no pseudo-terminal to give a program");
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    Handles h;
    h.child.cb = sizeof h.child;
    h.child.dwFlags = STARTF_USESTDHANDLES;
    if (!CreatePipe(&h.child.hStdInput, &h.in, &inherit, 0) ||
        !CreatePipe(&h.out, &h.child.hStdOutput, &inherit, 0) ||
        !CreatePipe(&h.err, &h.child.hStdError, &inherit, 0)) {
        fail("CreatePipe");
    }
    for (HANDLE end : {h.in, h.out, h.err}) {
        SetHandleInformation(end, HANDLE_FLAG_INHERIT,
                             0); // the runner's ends stay out of the child
    }
    if (options.unreadable_input) {
        CloseHandle(h.child.hStdInput);
        h.child.hStdInput = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherit, OPEN_EXISTING, 0, nullptr);
    }
    if (options.output == Output::full || options.output == Output::no_reader) {
        CloseHandle(h.out); // no reader: every write to the pipe fails
        h.out = nullptr;
    } else if (options.output == Output::closed) {
        CloseHandle(h.child.hStdOutput);
        h.child.hStdOutput = INVALID_HANDLE_VALUE;
    } else if (to_output_file(options.output)) {
        CloseHandle(h.child.hStdOutput);
        CloseHandle(h.out);
        h.out = nullptr;
        h.child.hStdOutput = open_output_file(options, &inherit);
    }
    return h;
}

// What the three threads share: the output so far, and whether more can come.
struct Exchange {
    std::mutex mutex;
    std::condition_variable changed;
    bool output_done = false;
};

// The input waits, if asked, for a text on the output, then stays open, if
// asked, until another shows; otherwise it is written at once, whatever the
// output.
void feed(HANDLE in, const Options &options, Exchange &x, const Result &result) {
    auto holds = [&](const std::string &text) {
        return x.output_done || text.empty() || result.out.find(text) != std::string::npos;
    };
    {
        std::unique_lock<std::mutex> lock(x.mutex);
        x.changed.wait(lock, [&] { return holds(options.input_after); });
    }
    DWORD n;
    WriteFile(in, options.input.data(), static_cast<DWORD>(options.input.size()), &n,
              nullptr); // fails if the program stops reading, which is its right
    {
        std::unique_lock<std::mutex> lock(x.mutex);
        x.changed.wait(lock, [&] { return holds(options.hold_input_until); });
    }
    CloseHandle(in);
}

// Reads from into bytes, at most limit bytes of it, until the pipe closes; past
// max_output, of both outputs together, the program is ended. At the limit
// the pipe is closed before its last bytes are shown to the other threads, so
// that input given once they show meets an output that fails.
void drain(HANDLE &from, std::string &bytes, std::size_t limit, HANDLE process, Exchange &x,
           Result &result) {
    char buf[65536];
    DWORD n;
    while (limit > 0 &&
           ReadFile(from, buf, static_cast<DWORD>(std::min(sizeof buf, limit)), &n, nullptr) &&
           n > 0) {
        limit -= n;
        if (limit == 0) {
            CloseHandle(from);
            from = nullptr;
        }
        std::lock_guard<std::mutex> lock(x.mutex);
        bytes.append(buf, n);
        x.changed.notify_all();
        if (result.out.size() + result.err.size() > max_output) {
            result.too_long = true;
            TerminateProcess(process, 1);
            return;
        }
    }
}

// Windows has no limit on a file's size, so while the program runs, its
// output file is looked at every millisecond, and the program is ended once
// the file is longer than output_limit: a program that writes without end
// stops a few megabytes past it at most.
void watch_file(const Options &options, HANDLE process, Result &result) {
    HANDLE file = CreateFileA(windows_path(options.output_file).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER size;
    while (WaitForSingleObject(process, 1) == WAIT_TIMEOUT) {
        if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size) ||
            static_cast<std::uintmax_t>(size.QuadPart) > options.output_limit) {
            result.file_too_long = true;
            TerminateProcess(process, 1);
        }
    }
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
}

// Starts the program with the child's ends of h, which are then closed;
// false, with the reason in result and the runner's ends closed too, where
// it cannot be started.
bool start(const std::string &prog, const Options &options, Handles &h, PROCESS_INFORMATION &pi,
           Result &result) {
    const std::string dir = options.dir.string();
    std::string command = command_line(prog, options), env = environment_block(options);
    const bool started =
        CreateProcessA(prog.c_str(), command.data(), nullptr, nullptr, TRUE, 0, env.data(),
                       dir.empty() ? nullptr : dir.c_str(), &h.child, &pi);
    if (!started) {
        result.start_failure =
            std::system_category().message(static_cast<int>(GetLastError())) + " (" + prog + ")";
    }
    for (HANDLE end : {h.child.hStdInput, h.child.hStdOutput, h.child.hStdError}) {
        if (end != INVALID_HANDLE_VALUE) {
            CloseHandle(end);
        }
    }
    for (HANDLE end : {h.in, h.out, h.err}) {
        if (!started && end != nullptr) {
            CloseHandle(end);
        }
    }
    if (started) {
        CloseHandle(pi.hThread);
    }
    return started;
}

// Feeds the input and takes the output and error on threads of their own,
// while the program runs, for the time limit at most; watches an output
// file's size.
void exchange(const Options &options, Handles &h, HANDLE process, Result &result) {
    Exchange x;
    std::thread writer([&] { feed(h.in, options, x, result); });
    std::thread out_reader([&] {
        if (h.out != nullptr) {
            // A limited output takes its bytes, then has no reader, so writes fail.
            drain(h.out, result.out,
                  options.output == Output::limited ? options.output_limit : std::size_t(-1),
                  process, x, result);
        }
        if (h.out != nullptr) {
            CloseHandle(h.out);
        }
        std::lock_guard<std::mutex> lock(x.mutex);
        x.output_done = true;
        x.changed.notify_all();
    });
    std::thread err_reader([&] { drain(h.err, result.err, std::size_t(-1), process, x, result); });
    std::thread watcher;
    if (to_output_file(options.output)) {
        watcher = std::thread([&] { watch_file(options, process, result); });
    }
    if (WaitForSingleObject(process, static_cast<DWORD>(options.time_limit.count())) !=
        WAIT_OBJECT_0) {
        result.timed_out = true;
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
    }
    for (std::thread *t : {&watcher, &writer, &out_reader, &err_reader}) {
        if (t->joinable()) {
            t->join();
        }
    }
    if (h.err != nullptr) {
        CloseHandle(h.err);
    }
}

} // namespace

Result run(const Command &command, const Options &options) {
    record_run(command);
    return run(command.path, options); // Windows runs each program as it is
}

Result run(const std::filesystem::path &program, const Options &options) {
    const std::string prog = windows_path(program);
    Handles h = open_handles(options);
    Result result;
    PROCESS_INFORMATION pi;
    if (start(prog, options, h, pi, result)) {
        exchange(options, h, pi.hProcess, result);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        if (!result.timed_out && !result.too_long && !result.file_too_long) {
            result.status = static_cast<int>(code);
        }
    }
    add_failures(result, options);
    return result;
}

} // namespace testsupport
