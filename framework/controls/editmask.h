#pragma once
// Field edit masks as the forms give them ("!99/99/0000;1;_": the mask, a
// flag to keep the literals in the value, the blank character) converted to
// a QLineEdit input mask, whose letters mean other things.

#include <QString>

#include <string_view>

namespace zor {

// The Qt input mask for the mask; empty for an empty mask. Optional and
// required digits and letters swap their letters, "!" (trim leading blanks)
// is dropped, "<>" ends case conversion, the date and time separators are
// literals, and every other literal that Qt would read as a mask character
// is escaped.
QString EditMaskToInputMask(std::string_view editMask);

}  // namespace zor
