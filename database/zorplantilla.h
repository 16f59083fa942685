#pragma once
// The text template expander: a template turned into a finished text from
// the current record of a dataset and a list of name=value parameters.
//
//   {IFDEF cond}then{ELSE}else{ENDIF}   conditional blocks (nest; any case)
//   {[dataset.]name[|[L|R|<|>]width[|format]]}   a field or parameter value
//   #name[|Tn]                          the short form (T: I, D, E, T or S)
//   {$414243}                           bytes in hexadecimal (Windows-1252)
//   \{  \#                              a literal brace or hash
//   \ at the end of a line              the next line is the template of the
//                                       continuation lines
//
// Text in a "<" or ">" column that does not fit continues on extra lines,
// indented to the column. Every failure raises zor::Exception with its
// message; nothing partial is returned.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

class DataSet;
class StringList;

// Finds a dataset of the same owner as the template's dataset by its name
// ("{CLIENTES.NOMBRE}"); nullptr when there is none. The expander asks once
// per name and pass.
using OwnedDataSetFinder = std::function<const DataSet*(const std::string& name)>;

// The conditional pass, then the variable pass over its result. dataSet and
// parametros may be null.
void ExpandirPlantilla(std::string_view plantilla, const DataSet* dataSet,
                       const StringList* parametros, std::string& resultado,
                       const OwnedDataSetFinder& findDataSet = {});

// The conditional pass alone: each {IFDEF} block replaced by its selected part.
std::string EvaluarExpresionPlantilla(std::string_view plantilla, const DataSet* dataSet,
                                      const StringList* parametros);

// The variable pass alone. contador counts the values produced. With
// continuacion the values come from it in order (a continuation line)
// instead of the record and the parameters.
void ExpandirVariablesPlantilla(std::string_view plantilla, const DataSet* dataSet,
                                const StringList* parametros, int& contador,
                                const std::vector<std::string>* continuacion,
                                std::string& resultado, const OwnedDataSetFinder& findDataSet = {});

}  // namespace zor
