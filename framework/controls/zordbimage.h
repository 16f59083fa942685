#pragma once
// TZorDBImage: the picture of a blob field. It shows the picture whatever
// its class (zorgraphics.h), scaled to the control when Stretch is on
// (keeping its proportions with Proportional), and takes a new picture from
// the clipboard (Ctrl+V), a file or a program; Ctrl+C copies it, Ctrl+X and
// Delete remove it. A new picture puts the record into edit mode and is
// written into the field when the record is posted.

#include <QFrame>

#include <string>

#include "framework/controls/zorgraphics.h"
#include "platform/data/datasource.h"
#include "platform/widgets/dataawarecontrol.h"

namespace zor {

class TZorDBImage : public QFrame, public widgets::IDataAwareControl {
public:
    explicit TZorDBImage(QWidget* parent = nullptr);
    ~TZorDBImage() override;

    DataSource* GetDataSource() const override { return link_.GetDataSource(); }
    void SetDataSource(DataSource* source) { link_.SetDataSource(source); }
    std::string GetDataField() const override { return link_.FieldName(); }
    void SetDataField(const std::string& name) { link_.SetFieldName(name); }
    Field* GetField() const override { return link_.GetField(); }
    FieldDataLink* GetDataLink() override { return &link_; }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value) { link_.SetReadOnly(value); }

    bool Stretch = false;
    bool Proportional = true;
    bool Center = true;

    // The picture shown (null when the field holds none).
    const QImage& Imagen() const { return graphic_.Imagen(); }
    // The class the field's bytes were read as.
    GraphicClass Clase() const { return graphic_.Clase(); }
    // Takes the picture for the field; false when the record cannot be
    // edited.
    bool LoadPicture(const TZorGraphic& graphic);
    void LoadFromFile(const QString& fileName);
    // Whether the clipboard held a picture, which is then taken.
    bool PasteFromClipboard();
    void CopyToClipboard() const;
    void CutToClipboard();
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DataChange();
    void UpdateData();

    FieldDataLink link_;
    TZorGraphic graphic_{GraphicClass::None};
};

}  // namespace zor
