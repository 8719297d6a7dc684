#include "run.h"

#include <gtest/gtest.h>

using testsupport::Options;
using testsupport::Output;
using testsupport::run;
using testsupport::same_text;

namespace {

TEST(Greet, WritesHello) {
    auto r = run(PROGRAM);
    EXPECT_TRUE(same_text(r.out, testsupport::as_written("hello\n")));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

class WriteFailure : public testing::TestWithParam<Output> {};

TEST_P(WriteFailure, ReportedWithStatusOne) {
    Options o;
    o.output = GetParam();
    auto r = run(PROGRAM, o);
    EXPECT_TRUE(testsupport::is_diagnostic(
        r.err, "greet: write error: ", testsupport::write_errnos(GetParam())));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Greet, WriteFailure, testing::Values(Output::full, Output::closed),
                         testing::PrintToStringParamName());

TEST(Greet, HelpAndVersion) {
    testsupport::expect_help_and_version(PROGRAM, "greet");
}

class OtherArguments : public testing::TestWithParam<testsupport::Arguments> {};

TEST_P(OtherArguments, Ignored) {
    Options o;
    o.args = GetParam().args;
    auto r = run(PROGRAM, o);
    EXPECT_TRUE(same_text(r.out, testsupport::as_written("hello\n")));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Greet, OtherArguments, testing::ValuesIn(testsupport::ignored_arguments()),
                         testsupport::arguments_name);

} // namespace
