#pragma once
// TZorDBCheckBox: a check box bound to a yes/no field, a text field whose
// values are listed in ValueChecked and ValueUnchecked (";"-separated, "S"
// and "N" in the framework's tables) or a Boolean field. A value in neither
// list, or Null, shows grey. Each click writes the field and posts the
// record under the post rule (postrule.h). The caption follows the field's
// display name unless the form gave it another.

#include <QCheckBox>

#include <functional>
#include <string>

#include "platform/data/datasource.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/tcolor.h"

namespace zor {

// The first occurrence of value in the ";"-separated list is a whole entry
// (only blanks between it and the separators or the ends).
bool EnLista(const std::string& value, const std::string& list);

class TZorDBCheckBox : public QCheckBox, public widgets::IDataAwareControl {
public:
    using Event = std::function<void(TZorDBCheckBox&)>;

    explicit TZorDBCheckBox(QWidget* parent = nullptr);
    ~TZorDBCheckBox() override;

    DataSource* GetDataSource() const override { return link_.GetDataSource(); }
    void SetDataSource(DataSource* source) { link_.SetDataSource(source); }
    std::string GetDataField() const override { return link_.FieldName(); }
    void SetDataField(const std::string& name);
    Field* GetField() const override { return link_.GetField(); }
    FieldDataLink* GetDataLink() override { return &link_; }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value);

    const std::string& ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const std::string& value);
    const std::string& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const std::string& value);
    // Not clDefault: a read-only field shows its caption in italics.
    widgets::TColor ReadOnlyColor() const { return readOnlyColor_; }
    void SetReadOnlyColor(widgets::TColor color);

    // The state the field's value calls for.
    Qt::CheckState GetEstadoCampo() const;
    // The post rule for the box's field.
    void GrabarRegistro();

    // After a change by the user was written.
    Event OnChange;

protected:
    // A click checks a grey or unchecked box and unchecks a checked one.
    void nextCheckState() override;

private:
    void ActualizarEstado();
    void ActualizarAspecto();
    void UpdateData();
    void DoOnChange();

    FieldDataLink link_;
    std::string valueChecked_ = "True";
    std::string valueUnchecked_ = "False";
    widgets::TColor readOnlyColor_ = widgets::clDefault;
    // The caption last taken from the field's display name.
    std::string captionFromField_;
};

}  // namespace zor
