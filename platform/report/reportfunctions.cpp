#include "platform/report/reportfunctions.h"

#include <algorithm>

#include "platform/report/reporterror.h"
#include "platform/report/reportevaluator.h"
#include "platform/report/reportexpression.h"

namespace zor::report {

std::size_t FunctionArguments::Count() const { return call_.children.size(); }

const std::string& FunctionArguments::Text(std::size_t index) const { return call_.argumentTexts.at(index); }

Variant FunctionArguments::Value(std::size_t index) const { return evaluator_.Evaluate(*call_.children.at(index)); }

bool FunctionLibrary::Has(std::string_view name) const {
    const std::vector<std::string>& names = Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void FunctionLibraryRegistry::Register(std::shared_ptr<FunctionLibrary> library) {
    libraries_.push_back(std::move(library));
}

void FunctionLibraryRegistry::Unregister(const FunctionLibrary* library) {
    std::erase_if(libraries_, [&](const auto& entry) { return entry.get() == library; });
}

FunctionLibrary* FunctionLibraryRegistry::Find(std::string_view name) const {
    for (const auto& library : libraries_)
        if (library->Has(name)) return library.get();
    return nullptr;
}

FunctionLibraryRegistry& GlobalFunctionLibraries() {
    static FunctionLibraryRegistry registry;
    return registry;
}

void CheckArgumentCount(const std::string& name, const FunctionArguments& arguments, std::size_t min,
                        std::size_t max) {
    if (arguments.Count() < min || arguments.Count() > max)
        throw EReportError("Número de parámetros erróneo en la función " + name);
}

}  // namespace zor::report
