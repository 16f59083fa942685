#include "zorbaseutils.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace zor {

namespace fs = std::filesystem;

namespace {

std::string ReplaceFirstPercent(const std::string& pattern, const std::string& by) {
    std::string result = pattern;
    auto at = result.find('%');
    if (at != std::string::npos) result.replace(at, 1, by);
    return result;
}

}  // namespace

void RotateFile(const std::string& fileName, const std::string& pattern, int keep,
                bool replaceExt) {
    std::error_code error;
    if (!fs::exists(fileName, error)) return;

    std::string base;
    if (replaceExt) {
        std::string extension = fs::path(fileName).extension().string();
        base = fileName.substr(0, fileName.size() - extension.size()) + pattern;
    } else {
        base = fileName + pattern;
    }
    if (base.find('%') == std::string::npos) base += '%';

    std::string oldest;
    std::optional<fs::file_time_type> oldestTime;
    for (int number = 0; number < keep; ++number) {
        std::string candidate = ReplaceFirstPercent(base, std::to_string(number));
        auto time = fs::last_write_time(candidate, error);
        if (error) {
            if (!fs::exists(candidate, error)) {
                fs::rename(fileName, candidate, error);
                return;
            }
            continue;  // exists but its time cannot be read: never the oldest
        }
        if (!oldestTime || time < *oldestTime) {
            oldest = candidate;
            oldestTime = time;
        }
    }
    if (keep <= 0) {
        oldest = ReplaceFirstPercent(base, "");
    } else if (oldest.empty()) {
        oldest = ReplaceFirstPercent(base, "0");
    }
    fs::remove(oldest, error);
    fs::rename(fileName, oldest, error);
}

}  // namespace zor
