// The SQL tokenizer and the SELECT rewriting over arbitrary texts. Errors
// must be EZorParser. Every token must be its own stretch of the text, in
// order; a statement that is no select must come back unchanged; and a
// condition added to a select must be read back, from the rewritten text, as
// tokens of its own: never swallowed by a remark, a literal or a quoted name
// of the original.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/ezorparser.h"
#include "database/zorsqlparser.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// leveled: tokenizing ran to the end and worked out the bracket levels.
void CheckTokens(const zor::TZorTokenList& list, std::string_view text, bool leveled) {
    int offset = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const zor::TZorToken& token = list.GetItem(i);
        Check(token.Index() == i);
        Check(token.Pos().Offset > offset);
        offset = token.Pos().Offset;
        Check(static_cast<std::size_t>(offset - 1) + token.Text().size() <= text.size());
        Check(list.SubString(i, i) == token.Text());
        Check(token.Level("(").has_value() == leveled);
        if (token.CloseToken() != nullptr) Check(token.CloseToken()->OpenToken() == &token);
    }
}

// Whether B > 2 stands as tokens of their own somewhere in text.
bool HoldsCondition(const std::string& text) {
    auto list = zor::CreateSQLTokenList();
    try {
        list->Tokenize(text);
    } catch (const zor::EZorParser&) {
        // The original's unmatched end is still there; read what came before.
    }
    for (int i = 0; i + 2 < list->Count(); ++i)
        if (list->GetItem(i).Value() == "B" && list->GetItem(i + 1).Value() == ">" &&
            list->GetItem(i + 2).Value() == "2" &&
            list->GetItem(i + 2).TokenType()->Name() == "NUMBER")
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto list = zor::CreateSQLTokenList();
    try {
        list->Tokenize(text);
        CheckTokens(*list, text, true);
    } catch (const zor::EZorParser&) {
        CheckTokens(*list, text, false);
    }

    try {
        zor::TZorParsedSQL parsed(text);
        Check(!parsed.IsModified());
        parsed.SetParam(0, "USR", "B > 2", false);
        parsed.SetParam(1, "USR", "A DESC", size % 2 == 0);
        const std::string rewritten = parsed.GetModSql();
        if (parsed.GetSelect() == nullptr) {
            Check(!parsed.IsModified());
            Check(rewritten == text);
        } else {
            Check(parsed.IsModified());
            Check(HoldsCondition(rewritten));
        }
    } catch (const zor::EZorParser&) {
    }
    return 0;
}
