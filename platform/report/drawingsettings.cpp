#include "platform/report/drawingsettings.h"

#include <cstdlib>

#include "platform/report/designnodes.h"
#include "platform/report/rotatedmemo.h"

namespace zor::report {

void ReadDrawingSettings(const DesignObject& object, PreparedObject& prepared) {
    const pugi::xml_node node = object.Node();
    switch (prepared.kind) {
        case ObjectKind::Shape: prepared.shapeType = ValueAt(node, "ShapeType", "frstRectangle"); break;
        case ObjectKind::CheckBox: prepared.checked = IntegerAt(node, "Data/Checked", 0) != 0; break;
        case ObjectKind::Barcode: {
            // A zoom the design cannot hold (none, zero, text) draws at 1.
            const double zoom = std::atof(object.BarcodeSetting("Zoom").c_str());
            prepared.barZoom = zoom > 0 ? zoom : 1;
            const std::string showText = object.BarcodeSetting("ShowText");
            prepared.barShowText = showText == "1" || showText == "True";
            break;
        }
        case ObjectKind::Memo:
            prepared.angle = MemoAngle(object.Angle());
            if (object.ClassName() == "TfrRoundRectView") {
                // RoundRect 0 keeps the corners square.
                if (IntegerAt(node, "Data/RoundRect", 1) != 0)
                    prepared.cornerCurve = static_cast<int>(IntegerAt(node, "Data/RoundRectCurve", 0));
                prepared.shadowWidth = static_cast<int>(IntegerAt(node, "Data/ShadowWidth", 0));
                prepared.shadowColor = ValueAt(node, "Data/ShadowColor", "clGray");
            }
            break;
        default: break;
    }
}

void MarkCheckBox(PreparedObject& prepared) {
    if (prepared.checked) prepared.lines.push_back({prepared.x, prepared.y, "X"});
}

}  // namespace zor::report
