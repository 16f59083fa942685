#pragma once
// One name=value pair of a form's parameter text, written so that the
// form's splitter (";" between pairs, double and single quotes, values
// trimmed) gives the value back unchanged whatever it holds.

#include <string>

namespace zor {

// "NAME=value"; the value between double quotes, any inside doubled, when
// it holds ";" or a quote or has blanks at either end.
std::string ParametroForm(const std::string& name, const std::string& value);

}  // namespace zor
