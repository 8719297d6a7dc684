/*
 * Runs the greet program without input and checks its output, its silence on standard error and
 * its status.
 */
#include "check.h"
#include "run.h"

#include <gtest/gtest.h>

namespace {

TEST(Greet, WritesHello) {
    auto r = testsupport::run(testsupport::program("greet"));
    EXPECT_TRUE(testsupport::same_text(r.out, testsupport::as_written("hello\n")));
    EXPECT_TRUE(testsupport::same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

} // namespace
