#include "foundation/zorvariables.h"

#include <vector>

#include "foundation/zordates.h"
#include "foundation/zortext.h"
#include "platform/core/datetime.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr std::string_view kSyntaxError = "Error de sintaxis en el variable ";
constexpr std::string_view kDateFunction = "FECHA_ACTUAL";

struct Variable {
    std::string key;
    std::string value;
    std::shared_ptr<void> object;
};

// In the order the keys were first set. Few entries: a scan is enough.
std::vector<Variable>& Registry() {
    static std::vector<Variable> registry;
    return registry;
}

Variable* FindVariable(std::string_view key) {
    for (Variable& variable : Registry())
        if (variable.key == key) return &variable;
    return nullptr;
}

bool IsNameChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string DateOfExpression(std::string_view expression) {
    TDateTime date = 0;
    std::string isoText;
    ParseFecha("FE(" + std::string(expression) + ")", date, "FE", Now(), isoText);
    return isoText;
}

// The text ends in a letter or a digit (a byte of a non-ASCII letter
// counts as one).
bool FollowsWord(const std::string& text) {
    if (text.empty()) return false;
    const auto last = static_cast<unsigned char>(text.back());
    return (last >= '0' && last <= '9') || ((last | 0x20) >= 'a' && (last | 0x20) <= 'z') ||
           last >= 0x80;
}

[[noreturn]] void RaiseSyntaxError(std::string_view text) {
    throw Exception(std::string(kSyntaxError) + std::string(text));
}

}  // namespace

void SetVariable(std::string_view name, std::string_view value, std::shared_ptr<void> object) {
    std::string key = Utf8UpperCase(name);
    Variable* variable = FindVariable(key);
    if (!variable) variable = &Registry().emplace_back(Variable{std::move(key), {}, nullptr});
    variable->value = Trim(value);
    if (object) variable->object = std::move(object);
}

std::string GetVariable(std::string_view name) {
    const Variable* variable = FindVariable(Utf8UpperCase(name));
    return variable ? variable->value : std::string();
}

void ClearVariables() {
    // By index: an object's destructor may itself set a variable.
    for (std::size_t index = 0; index < Registry().size(); ++index)
        Registry()[index].object.reset();
    Registry().clear();
}

std::string ReplaceVariables(std::string_view text, UnknownVariable unknown) {
    const auto reference = [unknown](const std::string& name) {
        if (unknown == UnknownVariable::Keep && !FindVariable(Utf8UpperCase(name)))
            return "@" + name;
        return GetVariable(name);
    };
    enum class State { Copying, InName, InDateExpression };
    State state = State::Copying;
    std::string result;
    result.reserve(text.size());
    std::string name;
    std::string expression;
    for (const char c : text) {
        switch (state) {
            case State::Copying:
                // In a user's text an "@" right after a letter or a digit
                // belongs to the word ("ventas@empresa.es"), not to a
                // reference.
                if (c == '@' && !(unknown == UnknownVariable::Keep && FollowsWord(result))) {
                    state = State::InName;
                    name.clear();
                } else {
                    result += c;
                }
                break;
            case State::InName:
                if (c == '@') {
                    if (unknown == UnknownVariable::Empty) RaiseSyntaxError(text);
                    result += reference(name);
                    name.clear();
                } else if (IsNameChar(c)) {
                    name += c;
                } else if (c == '(' && name == kDateFunction) {
                    state = State::InDateExpression;
                    expression.clear();
                } else {
                    result += reference(name);
                    result += c;
                    state = State::Copying;
                }
                break;
            case State::InDateExpression:
                if (c == ')') {
                    result += DateOfExpression(expression);
                    state = State::Copying;
                } else {
                    expression += c;
                }
                break;
        }
    }
    if (state == State::InName) result += reference(name);
    // The original dropped an open date expression and everything after it,
    // so a filter silently lost its other terms.
    if (state == State::InDateExpression) RaiseSyntaxError(text);
    return result;
}

}  // namespace zor
