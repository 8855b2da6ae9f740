// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small table-driven check harness for the programs cross-compiled for
// Windows and run under Wine, where no Qt is at hand. A failed check prints
// where and what, and the program's exit code counts the failed cases.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace wincheck {

inline int &failuresInCase()
{
    static int failures = 0;
    return failures;
}

inline void fail(const char *file, int line, const std::string &what)
{
    ++failuresInCase();
    std::printf("  FAIL %s:%d: %s\n", file, line, what.c_str());
}

struct Case
{
    std::string name;
    std::function<void()> run;
};

// Runs every case, one line each; returns the number of cases that failed.
inline int runCases(const char *suite, const std::vector<Case> &cases)
{
    int failed = 0;
    for (const Case &c : cases) {
        failuresInCase() = 0;
        c.run();
        const bool ok = failuresInCase() == 0;
        failed += ok ? 0 : 1;
        std::printf("%s %s: %s\n", ok ? "PASS" : "FAIL", suite, c.name.c_str());
    }
    std::printf("%s: %zu cases, %d failed\n", suite, cases.size(), failed);
    std::fflush(stdout);
    return failed;
}

} // namespace wincheck

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            wincheck::fail(__FILE__, __LINE__, #cond);                                                                 \
    } while (0)

#define CHECK_MSG(cond, message)                                                                                       \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            wincheck::fail(__FILE__, __LINE__, std::string(#cond) + " (" + (message) + ")");                           \
    } while (0)
