/*
 * Turns expression text into a tree of ExprNodes and cuts memo text into plain and bracketed
 * parts. The Parser keeps one token of lookahead in token_; its Parse methods call one another
 * from the loosest operator down to single values, and each leaves token_ on the first token it
 * did not use. A bracket is handed to a nested Parser that works on the inner text and starts from
 * the current nesting count. Neither the parser's recursion nor the height of the tree may pass
 * kMaxExpressionHeight, as the evaluator recurses over that tree later.
 */
#include "platform/report/reportexpression.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"
#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

constexpr const char* kBadExpression = "Expresión errónea (";

enum class TokenKind { End, Number, String, Name, Bracket, Symbol };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;       // Name, Symbol, Number as written; String and Bracket: the content
    std::size_t start = 0;  // position in the source
    std::size_t end = 0;
};

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so accented letters count as part of a
// name without decoding. Taking unsigned char matters: std::isalpha is undefined for negative
// values other than EOF.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '"' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '#' || c == '.' || c >= 0x80; }

// A refusal quotes the start of the expression or token: a memo of
// hundreds of kilobytes nested too deep is no message to show whole.
constexpr std::size_t kQuotedChars = 80;

std::string QuotedStart(std::string_view text) {
    const std::string_view start = Utf8Truncate(text, kQuotedChars);
    return start.size() == text.size() ? std::string(text) : std::string(start) + "...";
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

class Parser {
public:
    // Reads the first token at once, so construction can already throw. The text is only viewed
    // and must outlive the parser.
    explicit Parser(std::string_view text, int nesting = 0) : text_(text), nesting_(nesting) { Advance(); }

    std::unique_ptr<ExprNode> ParseWhole() {
        if (token_.kind == TokenKind::End) Fail("vacía");
        auto node = ParseOr();
        // A complete expression followed by more is refused: in "1 2" the 1 parses and the 2 is
        // left over.
        if (token_.kind != TokenKind::End) Fail("sobra \"" + QuotedStart(token_.text) + "\"");
        return node;
    }

private:
    [[noreturn]] void Fail(const std::string& detail) const {
        throw EReportError(kBadExpression + detail + "): " + QuotedStart(text_));
    }

    void Advance() {
        while (position_ < text_.size() && std::string_view(" \t\r\n").find(text_[position_]) != std::string_view::npos)
            ++position_;
        token_ = Token();
        token_.start = position_;
        if (position_ >= text_.size()) {
            token_.end = position_;
            return;
        }
        const unsigned char c = static_cast<unsigned char>(text_[position_]);
        if (c == '\'') {
            ReadString();
        } else if (std::isdigit(c)) {
            ReadNumber();
        } else if (c == '[') {
            const std::size_t close = MatchingBracket(text_, position_);
            if (close == std::string_view::npos) Fail("falta \"]\"");
            token_.kind = TokenKind::Bracket;
            token_.text = std::string(text_.substr(position_ + 1, close - position_ - 1));
            position_ = close + 1;
        } else if (IsNameStart(c)) {
            ReadName();
        } else {
            token_.kind = TokenKind::Symbol;
            // Two-character operators are tried first; otherwise "<=" would come out as "<" and
            // "=".
            const std::string_view two = text_.substr(position_, 2);
            if (two == "<=" || two == ">=" || two == "<>") {
                token_.text = std::string(two);
                position_ += 2;
            } else if (std::string_view("+-*/=<>(),").find(static_cast<char>(c)) != std::string_view::npos) {
                token_.text = std::string(1, static_cast<char>(c));
                ++position_;
            } else {
                Fail("carácter \"" + std::string(1, static_cast<char>(c)) + "\" inesperado");
            }
        }
        token_.end = position_;
    }

    void ReadString() {
        token_.kind = TokenKind::String;
        ++position_;
        for (;;) {
            if (position_ >= text_.size()) Fail("falta la comilla de cierre");
            const char c = text_[position_++];
            // A doubled quote stands for one: 'it''s' reads as it's. A single one ends the text.
            if (c == '\'') {
                if (position_ < text_.size() && text_[position_] == '\'') {
                    token_.text += '\'';
                    ++position_;
                    continue;
                }
                return;
            }
            token_.text += c;
        }
    }

    void ReadNumber() {
        token_.kind = TokenKind::Number;
        const std::size_t start = position_;
        while (position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_]))) ++position_;
        // The point is taken only with a digit behind it: "1.5" is one number, but "1." stops
        // after the 1 and the point then fails as an unexpected character.
        if (position_ + 1 < text_.size() && text_[position_] == '.' &&
            std::isdigit(static_cast<unsigned char>(text_[position_ + 1]))) {
            ++position_;
            while (position_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[position_]))) ++position_;
        }
        token_.text = std::string(text_.substr(start, position_ - start));
    }

    // A name runs over letters, digits, "_", "#", "." and quoted parts, so
    // that LinDatos."Nombre del cliente" is one name.
    void ReadName() {
        token_.kind = TokenKind::Name;
        const std::size_t start = position_;
        while (position_ < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[position_]);
            if (c == '"') {
                const std::size_t close = text_.find('"', position_ + 1);
                if (close == std::string_view::npos) Fail("falta la comilla de cierre");
                position_ = close + 1;
            } else if (IsNameChar(c)) {
                ++position_;
            } else {
                break;
            }
        }
        // The quotes stay in the text, so a point inside them can later be told from the one
        // between dataset and field.
        token_.text = std::string(text_.substr(start, position_ - start));
    }

    bool IsSymbol(std::string_view symbol) const { return token_.kind == TokenKind::Symbol && token_.text == symbol; }
    bool IsWord(std::string_view word) const {
        return token_.kind == TokenKind::Name && Utf8SameText(token_.text, word);
    }

    void Expect(std::string_view symbol) {
        if (!IsSymbol(symbol)) Fail("se esperaba \"" + std::string(symbol) + "\"");
        Advance();
    }

    // Counts the levels the parser is inside, so that deep nesting fails
    // before the stack does.
    class Nesting {
    public:
        // One pair of parentheses costs three levels, since ParseOr, ParseNot and ParseUnary each
        // hold one while the inner expression is read.
        explicit Nesting(Parser& parser) : parser_(parser) {
            if (++parser_.nesting_ > kMaxExpressionHeight) parser_.Fail("demasiado anidada");
        }
        ~Nesting() { --parser_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    // Bounds what Nesting cannot see: 1+1+1+... is built in a loop without deeper recursion, yet
    // each step puts the tree so far one level lower under a new node. The check runs per node, so
    // an oversized tree stops growing at once.
    std::unique_ptr<ExprNode> Grown(std::unique_ptr<ExprNode> node) const {
        for (const auto& child : node->children) node->height = std::max(node->height, child->height + 1);
        if (node->height > kMaxExpressionHeight) Fail("demasiado anidada");
        return node;
    }

    std::unique_ptr<ExprNode> MakeOperation(std::string op, std::unique_ptr<ExprNode> left,
                                            std::unique_ptr<ExprNode> right) const {
        auto node = std::make_unique<ExprNode>();
        node->kind = right ? ExprNode::Kind::Binary : ExprNode::Kind::Unary;
        node->op = std::move(op);
        node->children.push_back(std::move(left));
        if (right) node->children.push_back(std::move(right));
        return Grown(std::move(node));
    }

    // Parentheses and call arguments start over here, which is why this level counts toward the
    // nesting while ParseAnd does not.
    std::unique_ptr<ExprNode> ParseOr() {
        const Nesting nesting(*this);
        auto left = ParseAnd();
        while (IsWord("or")) {
            Advance();
            left = MakeOperation("or", std::move(left), ParseAnd());
        }
        return left;
    }

    std::unique_ptr<ExprNode> ParseAnd() {
        auto left = ParseNot();
        while (IsWord("and")) {
            Advance();
            left = MakeOperation("and", std::move(left), ParseNot());
        }
        return left;
    }

    // not binds looser than a comparison: "not a = b" means not (a = b).
    std::unique_ptr<ExprNode> ParseNot() {
        const Nesting nesting(*this);
        if (IsWord("not")) {
            Advance();
            return MakeOperation("not", ParseNot(), nullptr);
        }
        return ParseComparison();
    }

    // Takes at most one operator. In "a < b < c" the second < is left over, and ParseWhole refuses
    // it.
    std::unique_ptr<ExprNode> ParseComparison() {
        auto left = ParseAdditive();
        for (const char* op : {"=", "<>", "<", ">", "<=", ">="}) {
            if (IsSymbol(op)) {
                Advance();
                return MakeOperation(op, std::move(left), ParseAdditive());
            }
        }
        return left;
    }

    // The loop groups from the left: 10 - 4 - 3 becomes (10 - 4) - 3, which is 3.
    std::unique_ptr<ExprNode> ParseAdditive() {
        auto left = ParseTerm();
        while (IsSymbol("+") || IsSymbol("-")) {
            // Copied before Advance, which replaces token_.
            std::string op = token_.text;
            Advance();
            left = MakeOperation(std::move(op), std::move(left), ParseTerm());
        }
        return left;
    }

    // mod and div are lowered because the evaluator compares operators by exact text. Each right
    // side is read by ParseUnary, so "2 * -3" needs no parentheses.
    std::unique_ptr<ExprNode> ParseTerm() {
        auto left = ParseUnary();
        for (;;) {
            std::string op;
            if (IsSymbol("*") || IsSymbol("/"))
                op = token_.text;
            else if (IsWord("mod") || IsWord("div"))
                op = Utf8LowerCase(token_.text);
            else
                return left;
            Advance();
            left = MakeOperation(std::move(op), std::move(left), ParseUnary());
        }
    }

    // A sign binds tighter than *, so -2 * 3 is (-2) * 3, and signs may repeat, as in --2.
    std::unique_ptr<ExprNode> ParseUnary() {
        const Nesting nesting(*this);
        if (IsSymbol("-") || IsSymbol("+")) {
            std::string op = token_.text;
            Advance();
            return MakeOperation(std::move(op), ParseUnary(), nullptr);
        }
        return ParsePrimary();
    }

    std::unique_ptr<ExprNode> ParsePrimary() {
        auto node = std::make_unique<ExprNode>();
        switch (token_.kind) {
            case TokenKind::Number: {
                if (token_.text.find('.') == std::string::npos) {
                    // A whole literal past 64 bits is refused rather than rounded to a double.
                    // Signs are not part of the token, so the number is never negative here.
                    const auto integer = TryStrToInt64(token_.text);
                    if (!integer) Fail("número \"" + QuotedStart(token_.text) + "\" demasiado grande");
                    node->constant = Variant(*integer);
                    if (*integer >= INT32_MIN && *integer <= INT32_MAX)
                        node->constant = Variant(static_cast<int32_t>(*integer));
                } else {
                    double number = 0;
                    // from_chars takes the point as decimal mark whatever the locale.
                    std::from_chars(token_.text.data(), token_.text.data() + token_.text.size(), number);
                    node->constant = Variant(number);
                }
                Advance();
                return node;
            }
            case TokenKind::String:
                node->constant = Variant(token_.text);
                Advance();
                return node;
            case TokenKind::Bracket: {
                // Saved before Advance overwrites the token; the nested parser only views this
                // string.
                std::string inner = token_.text;
                Advance();
                return ParseBracketContent(inner);
            }
            case TokenKind::Name: {
                std::string name = token_.text;
                Advance();
                // Only a following "(" makes a name a call; blanks between them do not matter,
                // since Advance skipped them.
                if (IsSymbol("(")) return ParseCall(std::move(name));
                node->kind = ExprNode::Kind::Variable;
                node->name = std::move(name);
                return node;
            }
            case TokenKind::Symbol:
                if (IsSymbol("(")) {
                    Advance();
                    auto inner = ParseOr();
                    Expect(")");
                    return inner;
                }
                Fail("sobra \"" + QuotedStart(token_.text) + "\"");
            case TokenKind::End: Fail("incompleta");
        }
        Fail("incompleta");
    }

    std::unique_ptr<ExprNode> ParseCall(std::string name) {
        auto node = std::make_unique<ExprNode>();
        node->kind = ExprNode::Kind::Call;
        node->name = AsciiUpperCase(name);
        Advance();  // "("
        if (IsSymbol(")")) {
            Advance();
            return node;
        }
        for (;;) {
            // Noted before parsing moves on. The source from here to the token that ends the
            // argument is kept trimmed, so F( a + 1 , b) yields "a + 1" and "b".
            const std::size_t start = token_.start;
            node->children.push_back(ParseOr());
            node->argumentTexts.push_back(Trimmed(text_.substr(start, token_.start - start)));
            if (IsSymbol(",")) {
                Advance();
                continue;
            }
            Expect(")");
            return Grown(std::move(node));
        }
    }

    // "[Name]" reads the variable or field; anything else inside brackets is
    // an expression of its own.
    std::unique_ptr<ExprNode> ParseBracketContent(const std::string& inner) const {
        // Passing nesting_ on keeps "[[[...]]]" within the same limit as parentheses; starting
        // from 0 would let brackets recurse without bound.
        Parser parser(inner, nesting_);
        return parser.ParseWhole();
    }

    std::string_view text_;
    int nesting_ = 0;
    std::size_t position_ = 0;
    Token token_;
};

}  // namespace

Expression Expression::Parse(std::string_view text) {
    Expression expression;
    // The parser views this copy, not the caller's text, which may go once Parse returns.
    expression.text_ = std::string(text);
    Parser parser(expression.text_);
    expression.root_ = parser.ParseWhole();
    return expression;
}

// open must point at a "[". In "[a[1]]" with open 0, the depth is 1 at index 0, 2 at index 2, 1 at
// index 4 and 0 at index 5, which is returned. Brackets within quotes are not counted, and a quote
// left open runs to the end and yields npos.
std::size_t MatchingBracket(std::string_view text, std::size_t open) {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            if (--depth == 0) return i;
        }
    }
    return std::string_view::npos;
}

// "Total [x] EUR" gives the text "Total ", the expression "x" and the text " EUR"; neighbours such
// as "[a][b]" produce no empty text between them.
std::vector<MemoPart> SplitMemoText(std::string_view text) {
    std::vector<MemoPart> parts;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find('[', position);
        const std::size_t close = open == std::string_view::npos ? open : MatchingBracket(text, open);
        // A "[" that never closes is no error: everything from position on, the bracket included,
        // stays plain text.
        if (close == std::string_view::npos) {
            parts.push_back({false, std::string(text.substr(position))});
            break;
        }
        if (open > position) parts.push_back({false, std::string(text.substr(position, open - position))});
        parts.push_back({true, std::string(text.substr(open + 1, close - open - 1))});
        position = close + 1;
    }
    return parts;
}

}  // namespace zor::report
