#pragma once
// One column of the data-aware grid: the field it shows, its title and
// width, and the button style that picks its cell editor.

#include <string>
#include <vector>

namespace zor {
class Field;
}

namespace zor::grid {

// The toolkit's column button styles.
enum class ButtonStyle {
    Auto,      // a text editor; a date editor for date and date-time fields
    Ellipsis,  // a text editor with a "..." button that runs the lookup
    PickList,  // a drop-down list of PickList
    CheckBox,  // ValueChecked / ValueUnchecked shown as a check box
    Button,    // a "..." button alone
};

struct GridColumn {
    std::string FieldName;
    Field* field = nullptr;  // bound while the dataset is open
    std::string Title;       // the field's label when empty
    bool Visible = true;
    ButtonStyle Style = ButtonStyle::Auto;
    std::vector<std::string> PickList;
    std::string ValueChecked = "S";
    std::string ValueUnchecked = "N";
    // A hint on the column's title (the dictionary's warning text).
    std::string TitleHint;
    bool ShowTitleHint = false;
};

}  // namespace zor::grid
