#pragma once
// Function libraries: the report functions beyond the built-in ones. A
// library lists its names and evaluates a call from its arguments as
// written; it evaluates an argument through the evaluator when it needs its
// value, so a library may take an argument as a band's name instead (as the
// engine's totals do). Libraries registered here serve every report, the
// way a unit registers its library with the engine when it loads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"

namespace zor::report {

struct ExprNode;
class Evaluator;

// The arguments of one call, unevaluated.
class FunctionArguments {
public:
    FunctionArguments(const ExprNode& call, Evaluator& evaluator) : call_(call), evaluator_(evaluator) {}
    std::size_t Count() const;
    // The argument as written, trimmed.
    const std::string& Text(std::size_t index) const;
    // The argument's value, evaluated now.
    Variant Value(std::size_t index) const;
    Evaluator& GetEvaluator() const { return evaluator_; }

private:
    const ExprNode& call_;
    Evaluator& evaluator_;
};

// The designer's function categories.
enum class FunctionCategory { Aggregate, String, Math, DateTime, Boolean, Other };

struct FunctionDescription {
    FunctionCategory category = FunctionCategory::Other;
    std::string text;  // "NAME(<Param>)/What it does."
};

class FunctionLibrary {
public:
    virtual ~FunctionLibrary() = default;
    // The function names, upper case, in the library's order.
    virtual const std::vector<std::string>& Names() const = 0;
    // Evaluates the call of name (upper case, one of Names()).
    virtual Variant Evaluate(const std::string& name, const FunctionArguments& arguments) = 0;
    virtual FunctionDescription Describe(const std::string& name) const = 0;

    bool Has(std::string_view name) const;
};

// The libraries that serve every report, in order of registration.
class FunctionLibraryRegistry {
public:
    void Register(std::shared_ptr<FunctionLibrary> library);
    void Unregister(const FunctionLibrary* library);
    // The first library that has name (upper case); nullptr when none.
    FunctionLibrary* Find(std::string_view name) const;
    const std::vector<std::shared_ptr<FunctionLibrary>>& Libraries() const { return libraries_; }

private:
    std::vector<std::shared_ptr<FunctionLibrary>> libraries_;
};

FunctionLibraryRegistry& GlobalFunctionLibraries();

// Raises "Número de parámetros erróneo en la función NAME" unless the call
// has between min and max arguments.
void CheckArgumentCount(const std::string& name, const FunctionArguments& arguments, std::size_t min,
                        std::size_t max);

}  // namespace zor::report
