#pragma once
// Zip packages for the spreadsheet tests: one built from hand-written parts
// in the order given, and the parts of a written one by name.

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zor::test {

using PackageParts = std::vector<std::pair<std::string, std::string>>;

void WritePackage(const std::filesystem::path& path, const PackageParts& parts);
// Every entry of the package by name; the entry order in names when given.
std::map<std::string, std::string> ReadPackage(const std::filesystem::path& path,
                                               std::vector<std::string>* names = nullptr);
// What a program printed (stdout and stderr) and its exit status.
struct CommandResult {
    int Status = -1;
    std::string Output;
};
CommandResult RunCommand(const std::string& command);
// What a program printed on stdout alone (a reader's warnings stay out).
std::string CommandOutput(const std::string& command);

}  // namespace zor::test
