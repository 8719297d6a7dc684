// What the tests check a program's output against: the text-mode model of
// each platform, and assertions whose messages stay short at any size.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

// The bytes a program's text-mode output stream writes for text: on Windows
// each line feed becomes CR LF.
inline std::string as_written(const std::string &text) {
#ifdef _WIN32
    std::string bytes;
    for (char c : text) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    return bytes;
#else
    return text;
#endif
}

// What a program reading a file in text mode sees of its bytes: on Windows
// CR LF reads as a line feed and a byte 1A ends the text.
inline std::string as_read(const std::string &bytes) {
#ifdef _WIN32
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; i++) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
            text += bytes[i];
        }
    }
    return text;
#else
    return bytes;
#endif
}

// Bytes as a failure message shows them: printable ASCII as it is, the rest
// escaped, and no more than limit bytes of it.
inline std::string shown(const std::string &bytes, std::size_t limit = 120) {
    std::string s;
    for (std::size_t i = 0; i < bytes.size() && i < limit; i++) {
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

// Passes when actual is expected. Otherwise says only where they first differ
// (the line's number, both lines) and both lengths, so that a wrong
// multi-megabyte output makes a short message.
inline testing::AssertionResult same_text(const std::string &actual, const std::string &expected) {
    if (actual == expected) {
        return testing::AssertionSuccess();
    }
    // The line on which the first differing byte stands, in both texts.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        at++;
    }
    const std::size_t start = at == 0 ? 0 : actual.rfind('\n', at - 1) + 1; // npos + 1 is 0
    auto line = [start](const std::string &text) {
        if (start >= text.size()) {
            return std::string("(the end)");
        }
        std::size_t end = text.find('\n', start);
        return "\"" + shown(text.substr(start, end == std::string::npos ? end : end + 1 - start)) +
               "\"";
    };
    const auto number = std::count(actual.begin(), actual.begin() + static_cast<long>(start), '\n');
    return testing::AssertionFailure()
           << "output differs at line " << number + 1 << " (" << actual.size() << " bytes, "
           << expected.size() << " expected)\n  expected: " << line(expected)
           << "\n  actual:   " << line(actual);
}

// Passes when err is exactly one line, as written to a text-mode stream:
// prefix, then the platform's text for one of the errno codes, then a line end.
inline testing::AssertionResult is_diagnostic(const std::string &err, const std::string &prefix,
                                              const std::vector<int> &codes) {
    std::string expected;
    for (int code : codes) {
        if (err == as_written(prefix + std::strerror(code) + "\n")) {
            return testing::AssertionSuccess();
        }
        expected += (expected.empty() ? "\"" : " or \"") + prefix + std::strerror(code) + "\"";
    }
    return testing::AssertionFailure()
           << "standard error is \"" << shown(err) << "\", not one line " << expected;
}

inline testing::AssertionResult is_diagnostic(const std::string &err, const std::string &prefix,
                                              int code) {
    return is_diagnostic(err, prefix, std::vector<int>{code});
}

// A table's cases are named by their field name, in every build.
template <typename Case> std::string case_name(const testing::TestParamInfo<Case> &p) {
    return p.param.name;
}

} // namespace testsupport
