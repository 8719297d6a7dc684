// The process runner on Windows: pipes and threads, and under Wine the build's
// Unix paths.
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <windows.h>

namespace testsupport {

namespace {

[[noreturn]] void fail(const std::string &what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

} // namespace

Result run(const std::filesystem::path &program, const Options &options) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE in_r, in_w, out_r, out_w, err_r, err_w;
    if (!CreatePipe(&in_r, &in_w, &inherit, 0) || !CreatePipe(&out_r, &out_w, &inherit, 0) ||
        !CreatePipe(&err_r, &err_w, &inherit, 0)) {
        fail("CreatePipe");
    }
    // The parent's ends stay out of the child.
    for (HANDLE h : {in_w, out_r, err_r}) {
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);
    }

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_r;
    si.hStdOutput = out_w;
    si.hStdError = err_w;
    if (options.unreadable_input) {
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
    for (const char *var = vars; *var != '\0'; var += std::strlen(var) + 1) {
        current.emplace_back(var);
    }
    FreeEnvironmentStringsA(vars);
    std::string block;
    for (const std::string &var : changed_environment(current, options.env)) {
        block += var + '\0';
    }
    block += '\0';
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(prog.c_str(), command.data(), nullptr, nullptr, TRUE, 0, block.data(),
                        dir.empty() ? nullptr : dir.c_str(), &si, &pi)) {
        fail("CreateProcess " + prog);
    }
    CloseHandle(pi.hThread);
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
    std::condition_variable more_output;
    bool output_done = false;
    std::thread writer([&] {
        {
            std::unique_lock<std::mutex> lock(mutex);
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
            std::unique_lock<std::mutex> lock(mutex);
            more_output.wait(lock, [&] {
                return output_done || options.hold_input_until.empty() ||
                       result.out.find(options.hold_input_until) != std::string::npos;
            });
        }
        CloseHandle(in_w);
    });
    // Keeps what a reader took and says whether to read on: past max_output,
    // of both outputs together, the program is ended.
    auto keep = [&](std::string &bytes, const char *buf, DWORD n) {
        std::lock_guard<std::mutex> lock(mutex);
        bytes.append(buf, n);
        more_output.notify_all();
        if (result.out.size() + result.err.size() > max_output) {
            result.too_long = true;
            TerminateProcess(pi.hProcess, 1);
            return false;
        }
        return true;
    };
    std::thread out_reader([&] {
        // A limited output takes its bytes, then has no reader, so writes fail.
        std::size_t left =
            options.output == Output::limited ? options.output_limit : static_cast<std::size_t>(-1);
        char buf[65536];
        DWORD n;
        while (out_r != nullptr && left > 0 &&
               ReadFile(out_r, buf, static_cast<DWORD>(std::min(sizeof buf, left)), &n, nullptr) &&
               n > 0) {
            left -= n;
            if (!keep(result.out, buf, n)) {
                break;
            }
        }
        if (options.output == Output::limited) {
            CloseHandle(out_r);
            out_r = nullptr;
        }
        std::lock_guard<std::mutex> lock(mutex);
        output_done = true;
        more_output.notify_all();
    });
    std::thread err_reader([&] {
        char buf[65536];
        DWORD n;
        while (ReadFile(err_r, buf, sizeof buf, &n, nullptr) && n > 0 && keep(result.err, buf, n)) {
        }
    });

    if (WaitForSingleObject(pi.hProcess, timeout_seconds * 1000) != WAIT_OBJECT_0) {
        result.timed_out = true;
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, INFINITE);
    }
    writer.join();
    out_reader.join();
    err_reader.join();
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    for (HANDLE h : {out_r, err_r}) {
        if (h != nullptr) {
            CloseHandle(h);
        }
    }
    if (!result.timed_out && !result.too_long) {
        result.status = static_cast<int>(code);
    }
    report_too_long(result);
    return result;
}

std::vector<int> write_errnos(Output output) {
    if (output == Output::closed) {
        return {EBADF};
    }
    return {EPIPE, EINVAL};
}

} // namespace testsupport
