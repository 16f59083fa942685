#pragma once
// What the property grid shows of a band or a view, and how each row writes
// back into the design: only the setting edited, and only when its value
// changed.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "platform/report/reportdesign.h"

class QWidget;

namespace zor::report {

class PropertyGrid;
class ReportDataSets;

struct PropertyContext {
    ReportDesign* design = nullptr;
    const ReportDataSets* dataSets = nullptr;
    // Told after a row changed the object.
    std::function<void(const DesignObject&)> changed;
    // Opens the memo editor on a text; apply receives the edited text;
    // replace: the text starts selected.
    std::function<void(const QString& caption, const QString& text,
                       std::function<void(const QString&)> apply, bool replace)>
        editText;
};

void ShowObjectProperties(PropertyGrid& grid, DesignObject object, const PropertyContext& context);

// The datasets a data band can walk, as (the data's own name, the report
// dataset the band stores): ("LinDatos", "frDBDSetDatos").
std::vector<std::pair<QString, QString>> DataBandChoices(const ReportDataSets& dataSets);

inline constexpr const char* kNameInUse = "Ya existe un objeto con el nombre ";

}  // namespace zor::report
