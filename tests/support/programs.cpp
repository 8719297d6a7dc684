// Which copy of the programs the suite tests, and the name of each that a
// failing test ran.
#include "runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace testsupport {

namespace {

// The words of a runner, "|" between them; none for an empty text.
std::vector<std::string> words_of(const char *text) {
    std::vector<std::string> words;
    for (std::string rest = text != nullptr ? text : ""; !rest.empty();) {
        const std::size_t bar = rest.find('|');
        words.push_back(rest.substr(0, bar));
        rest.erase(0, bar == std::string::npos ? rest.size() : bar + 1);
    }
    return words;
}

// Where this build made the program name ("NAME=PATH|..." from the build),
// or an empty path where it made none (a suite built apart from the
// programs, as for a cross build).
std::filesystem::path built(const std::string &name) {
#ifdef CONSOLETOOLS_BUILT
    for (const std::string &entry : words_of(CONSOLETOOLS_BUILT)) {
        if (entry.compare(0, name.size() + 1, name + "=") == 0) {
            return entry.substr(name.size() + 1);
        }
    }
#else
    static_cast<void>(name);
#endif
    return {};
}

// The programs under test that the current test ran.
std::set<std::string> ran;

// Prints them when the test has failed.
class NameThePrograms : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override {
        ran.clear();
    }
    void OnTestEnd(const testing::TestInfo &info) override {
        if (!info.result()->Failed()) {
            return;
        }
        for (const std::string &path : ran) {
            std::printf("the program run: %s\n", path.c_str());
        }
    }
};

const bool naming =
    (testing::UnitTest::GetInstance()->listeners().Append(new NameThePrograms), true);

} // namespace

Command program(const std::string &name) {
#ifdef _WIN32
    const std::string file = name + ".exe";
#else
    const std::string &file = name;
#endif
    const char *chosen = std::getenv("CONSOLETOOLS_PROGRAMS");
    const char *cross = std::getenv("CONSOLETOOLS_BUILT_PROGRAMS");
    Command command;
    if (chosen != nullptr && *chosen != '\0') {
        command.path = std::filesystem::path(chosen) / file;
    } else if (cross != nullptr && *cross != '\0') {
        command.path = std::filesystem::path(cross) / file;
    } else {
        command.path = built(name);
    }
    command.runner = words_of(std::getenv("CONSOLETOOLS_RUNNER"));
    return command;
}

void record_run(const Command &command) {
    static_cast<void>(naming);
    ran.insert(command.path.string());
}

} // namespace testsupport
