#pragma once
// A metadata source for the SELECT parser's tests: no database behind it,
// flags to make it unusable, the columns and procedure inputs it knows by
// name, and a record of every lookup it was asked for.

#include <map>
#include <string>
#include <vector>

#include "database/parserobjects.h"
#include "platform/core/exception.h"

namespace zor::test {

class FakeMetadata : public MetadataSource {
public:
    bool database = true;
    bool transaction = true;
    bool connected = true;
    // Tables, views and selectable procedures by exact name, with their
    // columns (or output parameters) in position order.
    std::map<std::string, std::vector<std::string>> columns;
    // Procedures by exact name, with their input parameters in order.
    std::map<std::string, std::vector<std::string>> inputs;
    std::vector<std::string> asked;  // every lookup, in order
    std::string failure;             // when set, every lookup raises it

    bool hasDatabase() const override { return database; }
    bool hasTransaction() const override { return transaction; }
    bool isConnected() const override { return connected; }
    std::vector<std::string> relationColumns(const std::string& name) override {
        asked.push_back("columns " + name);
        if (!failure.empty()) throw Exception(failure);
        const auto found = columns.find(name);
        return found != columns.end() ? found->second : std::vector<std::string>();
    }
    std::vector<std::string> procedureInputs(const std::string& name) override {
        asked.push_back("inputs " + name);
        if (!failure.empty()) throw Exception(failure);
        const auto found = inputs.find(name);
        return found != inputs.end() ? found->second : std::vector<std::string>();
    }
};

}  // namespace zor::test
