#pragma once
// The C library's locale of one category (or LC_ALL) for a scope: set by
// name, and the one it replaced set back at the end whatever the test's
// outcome, so that no later test of the process runs under it.

#include <clocale>
#include <stdexcept>
#include <string>

namespace zor::test {

class ScopedLocale {
public:
    ScopedLocale(int category, const char* name) : category_(category), previous_(std::setlocale(category, nullptr)) {
        if (std::setlocale(category, name) == nullptr) throw std::runtime_error(std::string("no locale ") + name);
    }
    ~ScopedLocale() { std::setlocale(category_, previous_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    int category_;
    std::string previous_;
};

}  // namespace zor::test
