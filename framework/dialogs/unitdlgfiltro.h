#pragma once
// The filter dialog: the condition of one field of a data source, or, after
// "...", the conditions of all its visible fields in a grid, with "Mostrar
// todo" to clear every filter. The dialog only collects field names and
// condition texts; FiltrarCampo, the filter action's work, hands them to the
// data source.

#include <string>

#include "framework/dialogs/unitdlginput.h"
#include "platform/core/stringlist.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zor {

class DataSet;
class Field;
class TZorDataSource;

class TDlgFiltro : public TDlgInput {
public:
    // The columns of GridFiltros.
    enum Columna { kNombre = 0, kFiltro = 1, kCodigo = 2, kCambiado = 3 };

    explicit TDlgFiltro(QWidget* owner);
    // Writes "FILTROS_IGNORAR_MAYUS_MINUS" when the box was changed.
    ~TDlgFiltro() override;

    QWidget* PanelCTop() const { return panelCTop_; }
    QLabel* LblFiltro() const { return lblFiltro_; }
    QLineEdit* EdtFiltro() const { return edtFiltro_; }
    QCheckBox* CBIgnorar() const { return cbIgnorar_; }
    QPushButton* ZorBitBtn2() const { return zorBitBtn2_; }
    QWidget* PanelCBottom() const { return panelCBottom_; }
    QTableWidget* GridFiltros() const { return gridFiltros_; }
    QPushButton* ZorBitBtn1() const { return zorBitBtn1_; }

    virtual bool GetIgnorar() const;
    virtual void SetIgnorar(bool value);
    virtual void SetIgnorarVisible(bool value);
    virtual bool GetIgnorarVisible() const { return ignorarVisible_; }
    virtual void SetCaption(const std::string& text);
    virtual std::string GetCaption() const;
    virtual void SetLabelCaption(const std::string& text);
    virtual std::string GetLabelCaption() const;
    // Name=condition lines: the field's in single-field mode, the edited
    // rows' in all-fields mode.
    virtual const StringList& GetResultado();
    // Setting both loads EdtFiltro with the field's current condition.
    virtual void SetNombreCampo(const std::string& name);
    virtual void SetDataSource(TZorDataSource* source);

    // Switches to all-fields mode (the "..." button).
    void ZorBitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CargarFiltro();
    void GridFiltrosValidateEntry(int row, int column);

    QWidget* panelCTop_;
    QLabel* lblFiltro_;
    QLineEdit* edtFiltro_;
    QCheckBox* cbIgnorar_;
    QPushButton* zorBitBtn2_;
    QWidget* panelCBottom_;
    QTableWidget* gridFiltros_;
    QPushButton* zorBitBtn1_;
    std::string nombreCampo_;
    TZorDataSource* dataSource_ = nullptr;
    StringList resultado_;
    bool ignorarInicial_ = false;
    bool ignorarVisible_ = true;
    bool llenando_ = false;
};

// Whether a filter on the field may ignore case: a Firebird dataset or a
// framework memory table, a string field with a size or a memo, and the
// global variable "FILTROS_PUEDEN_IGNORAR_MAYUS_MINUS" at "S".
bool PuedeIgnorarMayusMinus(const DataSet& dataSet, const Field& field);

// Shows the filter dialog for a field of the source's dataset and fills
// result with name=condition lines; ignoreCase comes in as the box's state
// and goes out as the user left it (False when it was not offered).
// The modal result: OK, Yes ("Mostrar todo"), Cancel; 0 when there is no
// dataset or no such field, and then no dialog.
int PedirFiltro(TZorDataSource* source, const std::string& fieldName, StringList* result, bool& ignoreCase);

// The filter action on a field: asks the filter; on OK stores the box's
// state into ignorarMayusMinus (the option INTERFAZ.IgnorarMayusMinus) and
// gives the source each line's condition (on the linked source too),
// upper-cased for a code field and for a field that ignores case, with the
// case flag only for a field that was offered it; on "Mostrar todo" clears
// every filter of the source and of the linked source. True when the
// dialog was shown.
bool FiltrarCampo(TZorDataSource& source, const std::string& fieldName, bool& ignorarMayusMinus);

}  // namespace zor
