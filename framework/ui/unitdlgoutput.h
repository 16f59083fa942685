#pragma once
// TDlgOutput, an output box: a dialog that shows one result in large
// centred words (LblMsg), with room for a picture above it (Imagen). Only
// the centre and the bottom bar of the dialog base are shown.

#include <QLabel>

#include "framework/ui/unitdlgbase.h"

namespace zor {

class TDlgOutput : public TDlgBase {
public:
    explicit TDlgOutput(QWidget* owner);

    QLabel* Imagen;
    QLabel* LblMsg;
};

}  // namespace zor
