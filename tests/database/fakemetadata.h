#pragma once
// A metadata source for the SELECT parser's tests: no database behind it,
// flags to make it unusable, and a record of every lookup it was asked for.

#include <string>
#include <vector>

#include "parserobjects.h"

namespace zor::test {

class FakeMetadata : public MetadataSource {
public:
    bool database = true;
    bool transaction = true;
    bool connected = true;
    std::vector<std::string> asked;  // every lookup, in order

    bool hasDatabase() const override { return database; }
    bool hasTransaction() const override { return transaction; }
    bool isConnected() const override { return connected; }
    std::vector<std::string> relationColumns(const std::string& name) override {
        asked.push_back("columns " + name);
        return {};
    }
    std::vector<std::string> procedureInputs(const std::string& name) override {
        asked.push_back("inputs " + name);
        return {};
    }
};

}  // namespace zor::test
