#include "check.h"
#include "fixtures.h"
#include "run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#ifndef _WIN32
#include <unistd.h>
#endif

// The tests' own support: the runner, the fixtures and the checks.
using namespace testsupport;
using namespace std::string_literals;

namespace {

const Command tested = program("chardump");

// A fresh folder, and where a case makes its 2.txt.
struct Folder {
    TempDir dir;
    std::filesystem::path file = dir.path() / "2.txt";
};

// Runs chardump in a fresh folder, where make puts (or does not put) "2.txt".
testsupport::Result dump(const std::function<void(const std::filesystem::path &)> &make,
                         Options o = {}) {
    const Folder f;
    make(f.file);
    o.dir = f.dir.path();
    return run(tested, o);
}

// Runs chardump in a fresh folder whose "2.txt" holds content.
testsupport::Result dump(const std::string &content, Options o = {}) {
    return dump([&](const std::filesystem::path &file) { testsupport::write_file(file, content); },
                std::move(o));
}

// Runs chardump in folder, with its standard output on output_file as output
// opens it, and with the fault, under a file size limit, so that a listing
// that reads back its own lines fails small.
testsupport::Result dump_onto(const Folder &folder, Output output,
                              const std::filesystem::path &output_file, Fault fault = Fault::none) {
    Options o;
    o.dir = folder.dir.path();
    o.output = output;
    o.output_file = output_file;
    o.output_limit = 4096;
    o.fault = fault;
    return run(tested, o);
}

const std::string refusal = "chardump: 2.txt: input file is output file\n";

// How a terminal is shown each byte, 00 to FF, sixteen to a row: printable
// ASCII as it is, 00 to 1F as ^@ to ^_ (a tab as ^I, a line feed as ^J), DEL
// as ^?, and 80 to FF as M- and the same for the byte less 80.
// clang-format off
const char *const shown_at_terminal[256] = {
    "^@", "^A", "^B", "^C", "^D", "^E", "^F", "^G", "^H", "^I", "^J", "^K", "^L", "^M", "^N", "^O", // 00
    "^P", "^Q", "^R", "^S", "^T", "^U", "^V", "^W", "^X", "^Y", "^Z", "^[", "^\\", "^]", "^^", "^_", // 10
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", // 20
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?", // 30
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", // 40
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_", // 50
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", // 60
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "^?", // 70
    "M-^@", "M-^A", "M-^B", "M-^C", "M-^D", "M-^E", "M-^F", "M-^G", "M-^H", "M-^I", "M-^J", "M-^K", "M-^L", "M-^M", "M-^N", "M-^O", // 80
    "M-^P", "M-^Q", "M-^R", "M-^S", "M-^T", "M-^U", "M-^V", "M-^W", "M-^X", "M-^Y", "M-^Z", "M-^[", "M-^\\", "M-^]", "M-^^", "M-^_", // 90
    "M- ", "M-!", "M-\"", "M-#", "M-$", "M-%", "M-&", "M-'", "M-(", "M-)", "M-*", "M-+", "M-,", "M--", "M-.", "M-/", // A0
    "M-0", "M-1", "M-2", "M-3", "M-4", "M-5", "M-6", "M-7", "M-8", "M-9", "M-:", "M-;", "M-<", "M-=", "M->", "M-?", // B0
    "M-@", "M-A", "M-B", "M-C", "M-D", "M-E", "M-F", "M-G", "M-H", "M-I", "M-J", "M-K", "M-L", "M-M", "M-N", "M-O", // C0
    "M-P", "M-Q", "M-R", "M-S", "M-T", "M-U", "M-V", "M-W", "M-X", "M-Y", "M-Z", "M-[", "M-\\", "M-]", "M-^", "M-_", // D0
    "M-`", "M-a", "M-b", "M-c", "M-d", "M-e", "M-f", "M-g", "M-h", "M-i", "M-j", "M-k", "M-l", "M-m", "M-n", "M-o", // E0
    "M-p", "M-q", "M-r", "M-s", "M-t", "M-u", "M-v", "M-w", "M-x", "M-y", "M-z", "M-{", "M-|", "M-}", "M-~", "M-^?", // F0
};
// clang-format on

// The listing built the long way, for fixtures too large to spell out; at a
// terminal, with each character as it is shown there.
std::string listing(const std::string &content, bool terminal = false) {
    auto line = [terminal](std::size_t i, char c) {
        return std::to_string(i) + "\t" +
               (terminal ? shown_at_terminal[static_cast<unsigned char>(c)] : std::string(1, c)) +
               std::to_string(static_cast<signed char>(c)) + "\t\n";
    };
    std::string s;
    std::size_t i = 0;
    for (char c : content) {
        s += line(i++, c);
    }
    return s + line(i, '\xFF') + std::to_string(i) + "\n";
}

struct Case {
    const char *name;
    std::string content;
    std::string expected;
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class Listing : public testing::TestWithParam<Case> {};

TEST_P(Listing, ExactBytes) {
    auto r = dump(GetParam().content);
    EXPECT_TRUE(same_text(r.out, as_written(GetParam().expected)));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Chardump, Listing,
                         testing::Values(Case{"AB", "AB", "0\tA65\t\n1\tB66\t\n2\t\xFF-1\t\n2\n"},
                                         Case{"Empty", "", "0\t\xFF-1\t\n0\n"},
                                         Case{"LineEnd", "\n", "0\t\n10\t\n1\t\xFF-1\t\n1\n"},
                                         Case{"HighByte", "\xB0", "0\t\xB0-80\t\n1\t\xFF-1\t\n1\n"},
                                         Case{"ExtremeCodes", "\x7F\x80",
                                              "0\t\x7F"
                                              "127\t\n1\t\x80-128\t\n2\t\xFF-1\t\n2\n"},
                                         Case{"FFInMidFile", "\xFFZ",
                                              "0\t\xFF-1\t\n1\tZ90\t\n2\t\xFF-1\t\n2\n"},
                                         Case{"NulByte", "\0a"s,
                                              "0\t\0"
                                              "0\t\n1\ta97\t\n2\t\xFF-1\t\n2\n"s}),
                         case_name<Case>);

// Lengths around the old 100-character array and around the reading block;
// positions that gain a digit (9 to 10 up to 999999 to 1000000), at the end
// of the file and inside it; and a block edge (65536), where a carry meets
// one (327680 and 655360 are multiples of the 64 KiB block that end in 80
// and 60, and 1638400 in 00, where a block starts with a carry past the
// tens).
class Length : public testing::TestWithParam<std::size_t> {};

TEST_P(Length, EveryCharacterListed) {
    // Every byte but CR and 1A, which a Windows text-mode read changes.
    std::string content;
    for (std::size_t i = 0; i < GetParam(); i++) {
        auto b = static_cast<char>(i * 7 % 256);
        content += b == '\r' || b == '\x1A' ? '.' : b;
    }
    auto r = dump(content);
    EXPECT_TRUE(same_text(r.out, as_written(listing(content))));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Chardump, Length,
                         testing::Values(9, 10, 11, 99, 100, 101, 999, 1000, 1001, 4096, 9999,
                                         10000, 10001, 16383, 16384, 16385, 32768, 50000, 65535,
                                         65536, 65537, 99999, 100000, 100001, 327679, 327680,
                                         327681, 655360, 655361, 999999, 1000000, 1000001, 1638400,
                                         1638401),
                         testing::PrintToStringParamName());

// Bytes that a Windows text-mode read changes; elsewhere they are listed as they are.
struct Text {
    const char *name;
    std::string content;
};

void PrintTo(const Text &c, std::ostream *os) {
    *os << c.name;
}

class TextMode : public testing::TestWithParam<Text> {};

TEST_P(TextMode, ListsWhatTheReadSees) {
    auto r = dump(GetParam().content);
    EXPECT_TRUE(same_text(r.out, as_written(listing(as_read(GetParam().content)))));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chardump, TextMode,
    testing::Values(Text{"CRLF", "a\r\nb"}, Text{"LoneCR", "a\rb"}, Text{"CRAtEnd", "a\r"},
                    Text{"CtrlZ", "ab\x1A"
                                  "cd\r\n"},
                    Text{"CRLFAcrossBlock", std::string(16383, 'x') + "\r\nz"}),
    case_name<Text>);

// "2.txt" missing, or a folder: Linux opens it and fails to read, Windows fails
// to open it; either way the output is the same. That is the first failure, so
// it is the one reported, even when the output then fails too.
class Unreadable : public testing::TestWithParam<std::tuple<bool, Output>> {};

TEST_P(Unreadable, WrongAndDiagnostic) {
    const auto [folder, output] = GetParam();
    Options o;
    o.output = output;
    auto r = dump(
        [is_folder = folder](const std::filesystem::path &file) {
            if (is_folder) {
                std::filesystem::create_directory(file);
            }
        },
        o);
    EXPECT_TRUE(same_text(r.out, output == Output::pipe ? as_written("wrong!\n") : ""));
    EXPECT_TRUE(testsupport::is_diagnostic(
        r.err, "chardump: 2.txt: ", folder ? testsupport::folder_errno : ENOENT));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Chardump, Unreadable,
                         testing::Combine(testing::Bool(),
                                          testing::Values(Output::pipe, Output::full)),
                         [](const testing::TestParamInfo<std::tuple<bool, Output>> &p) {
                             return std::string(std::get<0>(p.param) ? "Folder" : "Missing") +
                                    (std::get<1>(p.param) == Output::pipe ? "" : "OutputFull");
                         });

// At a terminal no byte of 2.txt reaches it as it is, unless it is printable
// ASCII: the rest show in caret notation, and the only control bytes are
// the program's own tabs and line feeds. Through a pipe every byte stays.
class AtTerminal : public testing::TestWithParam<Text> {};

TEST_P(AtTerminal, ShowsEveryByteAsText) {
    if (!testsupport::has_terminal) {
        GTEST_SKIP() << "no pseudo-terminal here";
    }
    Options o;
    o.output = Output::terminal;
    auto r = dump(GetParam().content, o);
    EXPECT_TRUE(same_text(r.out, listing(GetParam().content, true)));
    const auto raw = std::find_if(r.out.begin(), r.out.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n') || b >= 0x7F;
    });
    EXPECT_EQ(raw, r.out.end()) << "a raw byte at " << raw - r.out.begin();
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);

    auto piped = dump(GetParam().content);
    EXPECT_TRUE(same_text(piped.out, listing(GetParam().content)));
    EXPECT_EQ(piped.status, 0);
}

std::string every_byte() {
    std::string s;
    for (int b = 0; b < 256; b++) {
        s += static_cast<char>(b);
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Chardump, AtTerminal,
    testing::Values(Text{"Empty", ""}, Text{"Printable", " AZaz~"},
                    Text{"Controls", "\0\x01\a\b\t\n\v\f\r\x1B\x1F"s}, Text{"Delete", "\x7F"},
                    Text{"HighBytes", "\x80\x9B\xA0\xB0\xFE\xFF"},
                    Text{"EscapeSequences",
                         "\x41\x1B\x5B\x32\x4A\x1B\x5D\x30\x3B\x78\x07\x0D\x0A\x09\x08"
                         "\x20\x7F\x80\x9B\xB0\xFF\x7E"},
                    Text{"EveryByte", every_byte()}),
    case_name<Text>);

// A 2.txt that is slow to come (here standard input, a pipe) is listed as it
// comes, at a terminal and through a pipe: its writer holds it open until the
// lines of what it sent have arrived.
class SlowFile : public testing::TestWithParam<Output> {};

TEST_P(SlowFile, ShownAsItComes) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no /dev/stdin to link 2.txt to";
#else
    const bool terminal = GetParam() == Output::terminal;
    Options o;
    o.input = "AB";
    o.hold_input_until = as_written("1\tB66\t\n");
    o.output = GetParam();
    auto r = dump(
        [](const std::filesystem::path &file) {
            std::filesystem::create_symlink("/dev/stdin", file);
        },
        o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(same_text(r.out, terminal ? listing("AB", true) : as_written(listing("AB"))));
    EXPECT_TRUE(same_text(r.err, ""));
    EXPECT_EQ(r.status, 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Chardump, SlowFile, testing::Values(Output::terminal, Output::pipe),
                         testing::PrintToStringParamName());

// Each failing output, with an empty file and with files whose listing is far
// longer than one write; a limited output fails in the middle of the listing,
// and takes the empty file's whole.
struct Failing {
    const char *name;
    Output output;
    std::size_t size; // of 2.txt, in bytes
};

void PrintTo(const Failing &c, std::ostream *os) {
    *os << c.name;
}

class WriteFailure : public testing::TestWithParam<Failing> {};

TEST_P(WriteFailure, ReportedWithStatusOne) {
    const std::string content(GetParam().size, 'x');
    Options o;
    o.output = GetParam().output;
    o.output_limit = 1000000;
    const std::string whole = as_written(listing(content));
    auto r = dump(content, o);
    if (o.output == Output::limited && whole.size() <= o.output_limit) {
        EXPECT_TRUE(same_text(r.out, whole)); // it fits: nothing fails
        EXPECT_TRUE(same_text(r.err, ""));
        EXPECT_EQ(r.status, 0);
        return;
    }
    EXPECT_TRUE(
        same_text(r.out, o.output == Output::limited ? whole.substr(0, o.output_limit) : ""));
    EXPECT_TRUE(testsupport::is_diagnostic(
        r.err, "chardump: write error: ", testsupport::write_errnos(o.output)));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Chardump, WriteFailure,
                         testing::Values(Failing{"FullEmpty", Output::full, 0},
                                         Failing{"FullLong", Output::full, 100000},
                                         Failing{"FullLonger", Output::full, 1000000},
                                         Failing{"ClosedEmpty", Output::closed, 0},
                                         Failing{"ClosedLong", Output::closed, 100000},
                                         Failing{"ClosedLonger", Output::closed, 1000000},
                                         Failing{"LimitedEmptyFits", Output::limited, 0},
                                         Failing{"LimitedLong", Output::limited, 100000},
                                         Failing{"LimitedLonger", Output::limited, 1000000}),
                         case_name<Failing>);

// With a file that never ends, a failing output must stop the listing.
class EndlessFile : public testing::TestWithParam<Output> {};

TEST_P(EndlessFile, StopsAtTheWriteFailure) {
    bool endless = true;
    Options o;
    o.output = GetParam();
    o.output_limit = 100000;
    auto r = dump(
        [&](const std::filesystem::path &file) { endless = testsupport::link_endless(file); }, o);
    if (!endless) {
        GTEST_SKIP() << "this platform has no file that never ends";
    }
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(testsupport::is_diagnostic(
        r.err, "chardump: write error: ", testsupport::write_errnos(GetParam())));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Chardump, EndlessFile, testing::Values(Output::full, Output::limited),
                         testing::PrintToStringParamName());

// A 2.txt past 4 GiB, which 32-bit offsets cannot reach, opens and lists from
// its start. It is sparse, so it costs no disk, and the output is cut after a
// few lines, which stops the listing there.
TEST(Chardump, FileOverFourGibibytesListed) {
    const std::string head = "AB\n";
    Options o;
    o.output = Output::limited;
    o.output_limit = 64;
    auto r = dump(
        [&](const std::filesystem::path &file) {
            testsupport::write_file(file, head);
            std::filesystem::resize_file(file, (std::uintmax_t{4} << 30) + 5);
        },
        o);
    EXPECT_TRUE(same_text(
        r.out, as_written(listing(head + std::string(64, '\0'))).substr(0, o.output_limit)));
    EXPECT_TRUE(testsupport::is_diagnostic(
        r.err, "chardump: write error: ", testsupport::write_errnos(Output::limited)));
    EXPECT_EQ(r.status, 1);
}

// With standard output on 2.txt itself, by >>, by 1<> or by >> to a hard link
// of it, each line written would be read and listed in turn, for ever:
// chardump refuses before it reads or writes a byte, and 2.txt stays as it
// was. Emptied by >, or empty to begin with, 2.txt is listed into itself.
// Each runs under a file size limit, so that a regression fails small.
struct OwnOutput {
    const char *name;
    Output output;
    bool through_link; // standard output is a hard link to 2.txt
    std::string content;
    bool refused;
};

void PrintTo(const OwnOutput &c, std::ostream *os) {
    *os << c.name;
}

class InputIsOutput : public testing::TestWithParam<OwnOutput> {};

TEST_P(InputIsOutput, RefusedWhileThereIsAByteToRead) {
    const OwnOutput &c = GetParam();
    const Folder f;
    testsupport::write_file(f.file, c.content);
    auto output_file = f.file;
    if (c.through_link) {
        output_file = f.dir.path() / "link.txt";
        std::filesystem::create_hard_link(f.file, output_file);
    }
    auto r = dump_onto(f, c.output, output_file);
    EXPECT_FALSE(r.file_too_long);
    const std::string left = testsupport::read_file(f.file);
    if (c.refused) {
        EXPECT_TRUE(same_text(left, c.content));
        EXPECT_TRUE(same_text(r.err, as_written(refusal)));
        EXPECT_EQ(r.status, 1);
    } else {
        EXPECT_TRUE(same_text(left, as_written(listing(""))));
        EXPECT_TRUE(same_text(r.err, ""));
        EXPECT_EQ(r.status, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chardump, InputIsOutput,
    testing::Values(OwnOutput{"Appended", Output::appended, false, "AB\n", true},
                    OwnOutput{"ReadWrite", Output::read_write, false, "AB\n", true},
                    OwnOutput{"AppendedToHardLink", Output::appended, true, "AB\n", true},
                    OwnOutput{"ReadWriteToHardLink", Output::read_write, true, "A", true},
                    OwnOutput{"Truncated", Output::truncated, false, "AB\n", false},
                    OwnOutput{"AppendedEmpty", Output::appended, false, "", false},
                    OwnOutput{"ReadWriteEmpty", Output::read_write, false, "", false}),
    case_name<OwnOutput>);

// Standard output is 2.txt itself, which chardump cannot open to read: it
// has no descriptor left, or 2.txt is write-only to it (mode 0222, with
// root's power over modes taken away). Its "wrong!" would go into 2.txt, which is its
// input: refused as that is, and 2.txt stays as it was.
struct OwnUnopened {
    const char *name;
    Output output;
    bool no_descriptors; // else write-only
};

void PrintTo(const OwnUnopened &c, std::ostream *os) {
    *os << c.name;
}

class UnopenedOwnOutput : public testing::TestWithParam<OwnUnopened> {};

TEST_P(UnopenedOwnOutput, RefusedAndUnchanged) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows chardump tells its input from its output by handles only";
#else
    const OwnUnopened &c = GetParam();
    const Folder f;
    const std::string content = "ABCDEFGHIJ";
    testsupport::write_file(f.file, content);
    Options o;
    o.dir = f.dir.path();
    o.output = c.output;
    o.output_file = f.file;
    o.output_limit = 4096;
    if (c.no_descriptors) {
        const std::string unsupported =
            testsupport::leave_without(o, tested, testsupport::Lack::descriptors);
        if (!unsupported.empty()) {
            GTEST_SKIP() << unsupported;
        }
    } else {
        o.bound_by_modes = true;
        std::filesystem::permissions(f.file, std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::group_write |
                                                 std::filesystem::perms::others_write);
    }
    auto r = run(tested, o);
    if (c.no_descriptors && r.err.find("cannot be preloaded") != std::string::npos) {
        GTEST_SKIP() << "the programs are not of this machine's kind: " << r.err;
    }
    std::filesystem::permissions(f.file, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(same_text(testsupport::read_file(f.file), content));
    EXPECT_TRUE(same_text(r.err, refusal));
    EXPECT_EQ(r.status, 1);
#endif
}

INSTANTIATE_TEST_SUITE_P(Chardump, UnopenedOwnOutput,
                         testing::Values(OwnUnopened{"NoDescriptorLeft", Output::read_write, true},
                                         OwnUnopened{"WriteOnly", Output::appended, false}),
                         case_name<OwnUnopened>);

// 2.txt cannot be opened, and its name cannot be looked up either, for a
// folder on the way that may not be searched: the working folder (which only
// root can start a program in), or one that 2.txt links into. Standard
// output, 2.txt itself through a hard link, may be 2.txt by all that
// chardump can tell: refused, with why 2.txt could not be opened, and 2.txt
// stays as it was. A pipe, which is surely not 2.txt, gets "wrong!".
struct Unsearchable {
    const char *name;
    bool working_folder; // else 2.txt links into the folder
    Output output;
};

void PrintTo(const Unsearchable &c, std::ostream *os) {
    *os << c.name;
}

class UnsearchableFolder : public testing::TestWithParam<Unsearchable> {};

TEST_P(UnsearchableFolder, WrongOnlyWhereSurelyNotOutput) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows chardump tells its input from its output by handles only";
#else
    const Unsearchable &c = GetParam();
    if (c.working_folder && geteuid() != 0) {
        GTEST_SKIP() << "only root can start a program in a folder that it may not search";
    }
    const TempDir top;
    const std::filesystem::path locked = top.path() / "locked", file = locked / "2.txt";
    std::filesystem::create_directory(locked);
    const std::string content = "ABCDEFGHIJ";
    testsupport::write_file(file, content);
    std::filesystem::create_hard_link(file, top.path() / "output");
    Options o;
    o.dir = c.working_folder ? locked : top.path();
    if (!c.working_folder) {
        std::filesystem::create_symlink(file, top.path() / "2.txt");
    }
    o.output = c.output;
    o.output_file = top.path() / "output";
    o.output_limit = 4096;
    o.bound_by_modes = true;
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    auto r = run(tested, o);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_TRUE(same_text(testsupport::read_file(file), content));
    EXPECT_TRUE(same_text(r.out, c.output == Output::pipe ? as_written("wrong!\n") : ""));
    EXPECT_TRUE(testsupport::is_diagnostic(r.err, "chardump: 2.txt: ", EACCES));
    EXPECT_EQ(r.status, 1);
#endif
}

INSTANTIATE_TEST_SUITE_P(Chardump, UnsearchableFolder,
                         testing::Values(Unsearchable{"WorkingFolder", true, Output::read_write},
                                         Unsearchable{"LinkedFolder", false, Output::read_write},
                                         Unsearchable{"LinkedFolderToAppended", false,
                                                      Output::appended},
                                         Unsearchable{"LinkedFolderToPipe", false, Output::pipe}),
                         case_name<Unsearchable>);

// Standard output is 2.txt itself, and 2.txt is no regular file. A FIFO, or
// the pipe that 2.txt -> /dev/stdout opens, never has bytes by its size but
// would give back each line written: refused at once, with nothing read or
// written. A 2.txt that is empty at the check and has bytes to read after it
// (/dev/zero, as a file would that grew in between) is listed as the check
// saw it, empty, and the listing ends. Each would hang without the check.
struct OwnStream {
    const char *name;
    const char *link; // what 2.txt links to, or nullptr for a FIFO
    Output output;    // to 2.txt's target for read_write
    bool refused;
};

void PrintTo(const OwnStream &c, std::ostream *os) {
    *os << c.name;
}

class OwnStreamOutput : public testing::TestWithParam<OwnStream> {};

TEST_P(OwnStreamOutput, RefusedOrReadAsChecked) {
    const auto &[name, link, output, refused] = GetParam();
    const Folder f;
    if (!(link != nullptr ? testsupport::make_link(link, f.file)
                          : testsupport::make_fifo(f.file))) {
        GTEST_SKIP() << "no FIFO or device files here";
    }
    auto r = dump_onto(f, output, link != nullptr ? std::filesystem::path(link) : f.file);
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(same_text(r.out, ""));
    EXPECT_TRUE(same_text(r.err, refused ? refusal : ""));
    EXPECT_EQ(r.status, refused ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chardump, OwnStreamOutput,
    testing::Values(OwnStream{"Fifo", nullptr, Output::read_write, true},
                    OwnStream{"LinkToStandardOutput", "/dev/stdout", Output::pipe, true},
                    OwnStream{"EmptyAtTheCheck", "/dev/zero", Output::read_write, false}),
    case_name<OwnStream>);

// Standard output is 2.txt itself, a block device (a loop device over a
// file of the test's), through its own node or another node of the same
// device: fstat gives a block device no size, but it gives back what is
// written. Refused, and the device holds what it held.
class BlockDeviceOutput : public testing::TestWithParam<bool> {};

TEST_P(BlockDeviceOutput, RefusedAndUnchanged) {
    const bool other_node = GetParam();
    const Folder f;
    std::string content;
    for (int line = 0; line < 512; line++) {
        content += "line " + std::to_string(line % 100 + 100) + "\n"; // 9 bytes
    }
    content.resize(4096); // whole sectors
    const testsupport::LoopDevice loop(f.dir.path() / "backing", content);
    if (!loop.unsupported().empty()) {
        GTEST_SKIP() << loop.unsupported();
    }
    const std::string unsupported =
        other_node ? loop.make_node(f.file)
                   : (std::filesystem::create_symlink(loop.path(), f.file), std::string());
    if (!unsupported.empty()) {
        GTEST_SKIP() << unsupported;
    }
    auto r = dump_onto(f, Output::read_write, loop.path());
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(same_text(loop.bytes(), content));
    EXPECT_TRUE(same_text(r.err, refusal));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Chardump, BlockDeviceOutput, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &p) {
                             return p.param ? "OtherNode" : "LinkToDevice";
                         });

// Where fstat of standard output fails, whether it is 2.txt cannot be told:
// refused, with the reason, before a byte is read or written. EBADF, which
// the kernel gives only for a closed descriptor, is no sign of one while the
// descriptor is open: here standard output is 2.txt, by >>.
struct Untold {
    const char *name;
    Fault fault;
    int error;
};

void PrintTo(const Untold &c, std::ostream *os) {
    *os << c.name;
}

class UntoldOutput : public testing::TestWithParam<Untold> {};

TEST_P(UntoldOutput, Refused) {
    const std::string unsupported = testsupport::fault_unsupported(GetParam().fault);
    if (!unsupported.empty()) {
        GTEST_SKIP() << unsupported;
    }
    const Folder f;
    testsupport::write_file(f.file, "AB");
    auto r = dump_onto(f, Output::appended, f.file, GetParam().fault);
    EXPECT_FALSE(r.file_too_long);
    EXPECT_TRUE(same_text(testsupport::read_file(f.file), "AB"));
    EXPECT_TRUE(testsupport::is_diagnostic(r.err, "chardump: standard output: ", GetParam().error));
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Chardump, UntoldOutput,
                         testing::Values(Untold{"StatFails", Fault::stat_output, EIO},
                                         Untold{"StatSaysClosedWhileOpen", Fault::stat_output_ebadf,
                                                EBADF}),
                         case_name<Untold>);

// A read that fails after some bytes: their lines stay, then "wrong!".
TEST(Chardump, ReadErrorKeepsTheLinesRead) {
    std::unique_ptr<testsupport::FailingFile> file;
    auto r = dump([&](const std::filesystem::path &path) {
        file = std::make_unique<testsupport::FailingFile>(path, "ab\n");
    });
    if (!file->unsupported().empty()) {
        GTEST_SKIP() << file->unsupported();
    }
    EXPECT_TRUE(same_text(r.out, as_written("0\ta97\t\n1\tb98\t\n2\t\n10\t\nwrong!\n")));
    EXPECT_TRUE(testsupport::is_diagnostic(r.err, "chardump: 2.txt: ", EIO));
    EXPECT_EQ(r.status, 1);
}

} // namespace
