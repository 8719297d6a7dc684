// The process helper's own checks: what the program tests rely on it to catch.
#include "run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

using testsupport::as_written;
using testsupport::is_diagnostic;

namespace {

TEST(Helper, SignalIsNotSuccess) {
    auto r = testsupport::run(RAISE_SIGNAL);
    EXPECT_FALSE(r.timed_out);
    EXPECT_NE(r.status, 0);
#ifndef _WIN32
    EXPECT_EQ(r.signal, SIGTERM); // Windows has no signals: raise exits with status 3
    EXPECT_EQ(r.status, -1);
#endif
}

TEST(Helper, DiagnosticIsOneExactLine) {
    const std::string reason = std::strerror(ENOENT);
    EXPECT_TRUE(is_diagnostic(as_written("p: x: " + reason + "\n"), "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic(as_written("q: x: " + reason + "\n"), "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic(as_written("p: x: " + reason + "\nmore\n"), "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic("p: x: " + reason, "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic(as_written("p: x: " + std::string(std::strerror(0)) + "\n"),
                               "p: x: ", ENOENT));
    EXPECT_FALSE(is_diagnostic(as_written("p: x: \n"), "p: x: ", ENOENT));
}

} // namespace
