#include "database/zorcondition.h"

#include <optional>
#include <string>
#include <vector>

#include "foundation/zorvariants.h"
#include "platform/core/asciichars.h"
#include "platform/core/conversionerror.h"
#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "platform/core/numbertext.h"
#include "platform/data/dataset.h"

namespace zor {

namespace {

enum TokenKind {
    kEnd = 0,
    kGroup = 1,
    kLiteral = 2,
    kNumber = 3,
    kOperator = 4,
    kLogical = 5,
    kField = 6
};

struct Token {
    TokenKind kind = kEnd;
    std::string text;
    std::string_view rest;  // the condition after the token
};

[[noreturn]] void RaiseSyntax(std::string_view condition, std::string_view detail) {
    std::string message = "Error de sintaxis para la condición '" + std::string(condition) + "'";
    if (!detail.empty()) message += " (" + std::string(detail) + ")";
    throw Exception(message + ".");
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string UpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

class Tokenizer {
public:
    Tokenizer(const DataSet& dataSet, std::string_view condition, bool skipCommas = false)
        : dataSet_(&dataSet), condition_(condition), skipCommas_(skipCommas) {}

    Token Next() {
        while (position_ < condition_.size() &&
               (IsBlank(condition_[position_]) || (skipCommas_ && condition_[position_] == ',')))
            ++position_;
        Token token;
        if (position_ >= condition_.size()) return token;
        const std::size_t start = position_;
        const char c = condition_[position_];
        if (c == '\'') {
            token.kind = kLiteral;
            token.text = Quoted(start, '\'');
        } else if (c == '"') {
            token.kind = kField;
            token.text = Quoted(start, '"');
        } else if (c == '(') {
            token.kind = kGroup;
            token.text = Group(start);
        } else if (IsLetter(c)) {
            while (position_ < condition_.size() &&
                   (IsLetter(condition_[position_]) || IsAsciiDigit(condition_[position_])))
                ++position_;
            token.text = UpperAscii(condition_.substr(start, position_ - start));
            if (token.text == "IN")
                token.kind = kOperator;
            else if (token.text == "AND" || token.text == "OR" || token.text == "NOT")
                token.kind = kLogical;
            else if (dataSet_->FindField(token.text))
                token.kind = kField;
            else
                token.kind = kLiteral;
        } else if (c == '-' || c == '.' || IsAsciiDigit(c)) {
            bool point = c == '.';
            ++position_;
            while (position_ < condition_.size() &&
                   (IsAsciiDigit(condition_[position_]) || (condition_[position_] == '.' && !point))) {
                if (condition_[position_] == '.') point = true;
                ++position_;
            }
            token.kind = kNumber;
            token.text = std::string(condition_.substr(start, position_ - start));
        } else if (c == '<' || c == '=' || c == '>') {
            ++position_;
            if (position_ < condition_.size() &&
                (condition_[position_] == '=' || condition_[position_] == '>'))
                ++position_;
            token.kind = kOperator;
            token.text = std::string(condition_.substr(start, position_ - start));
        } else {
            RaiseSyntax(condition_, std::to_string(start + 1));
        }
        token.rest = condition_.substr(position_);
        return token;
    }

private:
    // The text between a quote and the next one; inside a literal a doubled
    // quote stays as two quotes.
    std::string Quoted(std::size_t start, char quote) {
        ++position_;
        while (position_ < condition_.size()) {
            if (condition_[position_] == quote) {
                if (quote == '\'' && position_ + 1 < condition_.size() &&
                    condition_[position_ + 1] == quote) {
                    position_ += 2;
                    continue;
                }
                ++position_;
                return std::string(condition_.substr(start + 1, position_ - start - 2));
            }
            ++position_;
        }
        RaiseSyntax(condition_, std::to_string(start + 1));
    }

    // The text inside a bracket and its matching one, literals skipped.
    std::string Group(std::size_t start) {
        int depth = 0;
        bool literal = false;
        for (; position_ < condition_.size(); ++position_) {
            const char c = condition_[position_];
            if (c == '\'') literal = !literal;
            if (literal) continue;
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) {
                ++position_;
                return std::string(condition_.substr(start + 1, position_ - start - 2));
            }
        }
        RaiseSyntax(condition_, std::to_string(start + 1));
    }

    const DataSet* dataSet_;
    std::string_view condition_;
    bool skipCommas_;
    std::size_t position_ = 0;
};

Variant NumberValue(const std::string& text) {
    std::string localised = text;
    const char separator = GetFormatSettings().decimalSeparator;
    for (char& c : localised)
        if (c == '.') c = separator;
    const std::optional<double> value = TryStrToFloat(localised);
    if (!value) throw Exception(NoEsNumeroValido(localised));
    return Variant(*value);
}

bool IsBoolean(const std::optional<Variant>& value) {
    return value && value->Type() == varBoolean;
}

bool Compare(const Variant& left, const std::string& op, const Variant& right) {
    const bool leftNull = left.IsNull();
    const bool rightNull = right.IsNull();
    if (op == "=")
        return (leftNull && rightNull) || (!leftNull && !rightNull && VariantsEqual(left, right));
    if (op == "<>") return leftNull != rightNull || (!leftNull && !VariantsEqual(left, right));
    if (leftNull || rightNull) return false;
    const std::partial_ordering order = VarCompareValue(left, right);
    if (op == "<") return order == std::partial_ordering::less;
    if (op == ">") return order == std::partial_ordering::greater;
    if (op == "<=")
        return order == std::partial_ordering::less || order == std::partial_ordering::equivalent;
    return order == std::partial_ordering::greater || order == std::partial_ordering::equivalent;
}

class Evaluator {
public:
    explicit Evaluator(const DataSet& dataSet) : dataSet_(dataSet) {}

    std::optional<Variant> Evaluate(std::string_view condition, int depth) {
        // A logical word hands the rest of the condition on; what stood
        // before it waits here until the rest has a value.
        struct Pending {
            std::string_view condition;
            std::optional<Variant> result;
            std::string word;
            std::string_view rest;
        };
        std::vector<Pending> pending;
        std::optional<Variant> left, right, result;
        std::string op;
        Tokenizer tokenizer(dataSet_, condition);
        for (Token token = tokenizer.Next(); token.kind != kEnd; token = tokenizer.Next()) {
            const auto misplaced = [&](const std::string& text) {
                RaiseSyntax(condition, "operador " + text + " mal colocado");
            };
            if (token.kind == kOperator) {
                if (!op.empty()) misplaced(token.text);
                op = token.text;
            } else if (token.kind == kLogical) {
                if (left || right || !op.empty()) misplaced(token.text);
                pending.push_back({condition, result, token.text, token.rest});
                condition = token.rest;
                tokenizer = Tokenizer(dataSet_, condition);
                result.reset();
                continue;
            } else {
                Variant value = Value(token, condition, depth);
                if (!left)
                    left = std::move(value);
                else if (!right)
                    right = std::move(value);
                else
                    RaiseSyntax(condition, "valor sin operador " + VarToStr(value));
            }
            if (left && op == "IN" && !right) {
                if (result) misplaced(op);
                const Token list = tokenizer.Next();
                if (list.kind != kGroup) RaiseSyntax(condition, "lista de valores del operador IN");
                result = Variant(InList(*left, list.text, condition));
                left.reset();
                op.clear();
            }
            if (left && right && !op.empty()) {
                if (result) misplaced(op);
                if (op != "=" && op != "<>" && op != "<" && op != ">" && op != "<=" && op != ">=")
                    RaiseSyntax(condition, "operador " + op + " desconocido");
                result = Variant(Compare(*left, op, *right));
                left.reset();
                right.reset();
                op.clear();
            }
        }
        if (left && !result) {
            result = std::move(left);
            left.reset();
        }
        if (left || right || !op.empty()) RaiseSyntax(condition, "");
        while (!pending.empty()) {
            const Pending& before = pending.back();
            if (!IsBoolean(result))
                RaiseSyntax(before.condition,
                            "parte '" + std::string(before.rest) + "' no es boolean");
            const bool rest = result->AsBoolean();
            if (before.word == "NOT") {
                if (before.result) RaiseSyntax(before.condition, "NOT mal colocado");
                result = Variant(!rest);
            } else {
                if (!IsBoolean(before.result))
                    RaiseSyntax(before.condition, "izquierdo de " + before.word + " no es boolean");
                const bool first = before.result->AsBoolean();
                result = Variant(before.word == "AND" ? first && rest : first || rest);
            }
            pending.pop_back();
        }
        return result;
    }

private:
    Variant Value(const Token& token, std::string_view condition, int depth) {
        switch (token.kind) {
            case kGroup: {
                if (depth >= kMaxConditionDepth)
                    RaiseSyntax(condition, "demasiados paréntesis anidados");
                std::optional<Variant> value = Evaluate(token.text, depth + 1);
                return value ? *value : Variant();
            }
            case kLiteral:
                return token.text == "NULL" ? Variant::Null() : Variant(token.text);
            case kNumber:
                return NumberValue(token.text);
            default: {
                const Field* field = dataSet_.FindField(token.text);
                if (!field) RaiseSyntax(condition, "no existe el campo " + token.text);
                return field->Value();
            }
        }
    }

    bool InList(const Variant& left, const std::string& list, std::string_view condition) {
        Tokenizer items(dataSet_, list, true);
        for (Token item = items.Next(); item.kind != kEnd; item = items.Next()) {
            if (item.kind != kLiteral && item.kind != kNumber) RaiseSyntax(condition, list);
            const Variant value =
                item.kind == kNumber ? NumberValue(item.text)
                                     : (item.text == "NULL" ? Variant::Null() : Variant(item.text));
            if (VariantsEqual(value, left)) return true;
        }
        return false;
    }

    const DataSet& dataSet_;
};

}  // namespace

Variant EvaluarCondicion(const DataSet& dataSet, std::string_view condicion) {
    std::optional<Variant> result = Evaluator(dataSet).Evaluate(condicion, 0);
    return result ? *result : Variant();
}

}  // namespace zor
