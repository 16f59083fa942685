#pragma once
// Report expressions: the text inside "[...]" of a memo, a band's group
// condition, a report variable's expression. The language is the engine's:
// numbers ("1.21"), texts in single quotes ('it''s'), names (a variable,
// PAGE#, or a field as Dataset.Field or Dataset."Field"), "[...]" around any
// of these, function calls NAME(a, b, ...), the operators + - * / mod div,
// = <> < > <= >=, and, or, not, and parentheses.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"

namespace zor::report {

struct ExprNode {
    enum class Kind { Constant, Variable, Unary, Binary, Call };
    Kind kind = Kind::Constant;
    Variant constant;
    std::string name;  // Variable: as written; Call: the function, upper case
    std::string op;    // Unary and Binary: "+", "-", "*", "/", "mod", "div", "=", "<>", "<", ">",
                       // "<=", ">=", "and", "or", "not"
    std::vector<std::unique_ptr<ExprNode>> children;  // operands or arguments
    std::vector<std::string> argumentTexts;           // Call: each argument as written, trimmed
    int height = 1;                                   // levels of the tree from this node down
};

// Expressions nested deeper are refused, so that evaluating (and freeing)
// a tree never runs out of stack, whatever a design holds.
inline constexpr int kMaxExpressionHeight = 256;

class Expression {
public:
    // Raises EReportError "Expresión errónea: ..." naming the text.
    static Expression Parse(std::string_view text);

    const std::string& Text() const { return text_; }
    const ExprNode& Root() const { return *root_; }

private:
    std::string text_;
    std::shared_ptr<ExprNode> root_;
};

// A piece of memo text: literal text, or an expression between brackets
// (the brackets not included).
struct MemoPart {
    bool expression = false;
    std::string text;
};

// Splits memo text at its top-level "[...]" parts. Brackets nest, and a
// "]" inside quotes within them does not close them; a "[" left open makes
// the rest literal text.
std::vector<MemoPart> SplitMemoText(std::string_view text);

// The position of the "]" that closes the "[" at open, or npos.
std::size_t MatchingBracket(std::string_view text, std::size_t open);

}  // namespace zor::report
