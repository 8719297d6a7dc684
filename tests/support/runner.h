// What only the two runners (run_posix.cpp, run_windows.cpp) and the
// choice of programs (programs.cpp) use: a test writer needs run.h alone.
#pragma once

#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// For the runners: notes a program under test that the current test ran, for
// its failure to name.
void record_run(const Command &command);

// For the runners: makes changes to the environment env, as Options::env
// describes them.
inline void change_environment(std::vector<std::string> &env,
                               const std::vector<std::string> &changes) {
    auto name = [](const std::string &var) { return var.substr(0, var.find('=', 1)); };
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::string &var) {
                                 return std::any_of(changes.begin(), changes.end(),
                                                    [&](const std::string &change) {
                                                        return name(change) == name(var);
                                                    });
                             }),
              env.end());
    for (const std::string &change : changes) {
        if (change.find('=') != std::string::npos) {
            env.push_back(change);
        }
    }
}

// A signal's number and name, as "11 (SIGSEGV)".
inline std::string signal_name(int signal) {
    struct Name {
        int signal;
        const char *name;
    };
    static const Name names[] = {
        {SIGABRT, "SIGABRT"}, {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},   {SIGINT, "SIGINT"},
        {SIGSEGV, "SIGSEGV"}, {SIGTERM, "SIGTERM"},
#ifndef _WIN32
        {SIGBUS, "SIGBUS"},   {SIGHUP, "SIGHUP"},   {SIGKILL, "SIGKILL"}, {SIGPIPE, "SIGPIPE"},
        {SIGQUIT, "SIGQUIT"}, {SIGTRAP, "SIGTRAP"}, {SIGXFSZ, "SIGXFSZ"}, {SIGALRM, "SIGALRM"},
        {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
#endif
    };
    for (const Name &n : names) {
        if (n.signal == signal) {
            return std::to_string(signal) + " (" + n.name + ")";
        }
    }
    return std::to_string(signal);
}

// For the runners: a process that did not end as a program should fails the
// test, and the message says how it ended.
inline void add_failures(const Result &result, const Options &options) {
    if (!result.start_failure.empty()) {
        ADD_FAILURE() << "could not be started: " << result.start_failure;
    }
    if (result.timed_out) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g",
                      std::chrono::duration<double>(options.time_limit).count());
        ADD_FAILURE() << "timed out after " << seconds << " s";
    }
    if (result.signal != 0 && !options.signal_expected) {
        ADD_FAILURE() << "killed by signal " << signal_name(result.signal);
    }
    if (result.too_long) {
        ADD_FAILURE() << "output longer than " << max_output << " bytes";
    }
    if (result.file_too_long) {
        ADD_FAILURE() << "output file longer than " << options.output_limit << " bytes";
    }
}

} // namespace testsupport
