// The SELECT parser and the selected-fields analysis over arbitrary texts.
// A text is accepted or refused with zor::Exception ("syntax error",
// "yyparse stack overflow"); an accepted one has a tree whose three lists
// are computed against a metadata source that knows every short name, or
// fail with zor::Exception. Nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "database/parserselect.h"
#include "platform/core/exception.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Short names are tables with two columns and procedures with one input.
class AnyMetadata : public zor::MetadataSource {
public:
    bool hasDatabase() const override { return true; }
    bool hasTransaction() const override { return true; }
    bool isConnected() const override { return true; }
    std::vector<std::string> relationColumns(const std::string& name) override {
        if (name.size() > 3) return {};
        return {"A", name + " "};
    }
    std::vector<std::string> procedureInputs(const std::string& name) override {
        if (name.size() > 3) return {};
        return {"I"};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AnyMetadata metadata;
    zor::TSelectParserUserData context(metadata);
    zor::TSelectLexer lexer;
    zor::TSelectParser parser(context, lexer, text);
    try {
        parser.Execute();
    } catch (const zor::Exception&) {
        Check(parser.Result() == nullptr);
        return 0;
    }
    zor::TSelectExpr* root = parser.Result();
    Check(root != nullptr);
    try {
        const int fields = root->SelectedFieldCount();
        for (int index = 0; index < fields; ++index) Check(root->GetSelectedField(index) != nullptr);
        Check(root->GetSelectedField(fields) == nullptr);
    } catch (const zor::Exception&) {
    }
    const int tables = root->SelectedTableCount();
    Check(root->GetSelectedTable(tables) == nullptr);
    const int params = root->ProcParamCount();
    Check(root->GetProcParam(params) == nullptr);
    return 0;
}
