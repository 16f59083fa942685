#pragma once
// The Spanish tax identifier: CIF of companies, NIF and NIE of persons.

#include <string>

namespace zor {

// Checks cifNif and works out its control character. cifNif is upper-cased;
// an identifier starting with two letters is accepted unchanged (corrected :=
// cifNif). Otherwise blanks, "-" and "." are dropped (cifNif := that clean
// form) and corrected := the form with the right control; the result is
// whether the two agree. An identifier of the wrong shape (digit count, first
// letter) returns false with cifNif only upper-cased and corrected unchanged.
bool ComprobarCif(std::string& cifNif, std::string& corrected);

}  // namespace zor
