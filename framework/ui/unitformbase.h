#pragma once
// TFormBase, the form that belongs to one company database: its data module
// is a TDM and its transaction works on that module's database. It is
// registered and given its menus through the module, its keys drive the
// main data module's generic actions, it keeps its window placement in the
// per-installation options file, it refreshes its datasets when another
// program changed their table, and it posts a record after a lookup has
// written into it.
//
// Only the main window, the login dialog ("TDlgAbrirBD") and the message
// dialog ("TDlgMsg") may live without a database data module.

#include <QPointer>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/ui/unitzorformbase.h"
#include "platform/core/stringlist.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/placementstore.h"

namespace zor {

class DataSet;
class FbTransaction;
class TDMPrincipal;
class TZorFormMenu;

// "TFormBase.FormCreate error interno: No se ha asignado el DataModule."
extern const char* const kSinDataModule;
// "TFormBase.SetDataModule error interno: El DataModule no es de tipo TDM (o es nulo)."
extern const char* const kDataModuleNoTDM;

class TFormBase : public TZorFormBase, public widgets::IKeyPreview {
public:
    // The main data module is the main form's when that is a TFormBase.
    explicit TFormBase(QWidget* owner);
    ~TFormBase() override;

    // The transaction (write, read committed, record version, no wait),
    // bound to the module's database by SetDataModule.
    FbTransaction& IBT() { return ibt_; }
    // The menu model applied to the form; null before FormCreate or when
    // the module has no menus for it.
    TZorFormMenu* FormMenu() const { return formMenu_; }
    TDMPrincipal* DMPrincipal() const;
    Qt::WindowState EstadoARestaurar() const { return estadoARestaurar_; }
    // The per-installation options file the placement is kept in: the
    // start-up object's; empty (placement not kept) without one.
    virtual std::string FicheroOpciones() const;

    // The data source of the active control; null for none, a grid or a
    // control without a data source.
    virtual DataSource* GetDataSourceActivo();
    void SetDMPrincipal(TDMPrincipal* dmPrincipal) override;
    // The form's data module (always a TDM once created), or null.
    TDM* GetDM() const { return GetDataModule(); }
    // Runs from the queue once the form exists and the main data module is
    // known.
    virtual void DMPrincipalAsignado() {}
    // Reopens the open dataset on the same record when its table is the
    // one named. rest: the further lines of the notice.
    virtual void RefrescarDataSetTabla(DataSet& dataSet, const std::string& table, const StringList& rest);
    // Decides which keys stay with the focused control: toForm false keeps
    // the key with it (toMenu follows toForm in this rule); swallow drops
    // the key; spare is free for the descendants.
    virtual void FiltrarTecla(QWidget* control, widgets::TShortCut key, bool& toForm, bool& toMenu,
                              bool& swallow, bool& spare);
    // The key handler every key of the form passes first: the form's menu
    // shortcuts, then the generic actions.
    widgets::KeyDisposition FormKeyDown(QWidget* focus, widgets::TShortCut key,
                                        const QKeyEvent& event) override;

    void FormCreate() override;
    void DespuesDeCrear() override;
    void SetDataModule(TDM* dataModule) override;

    // The element the placement is kept under: the form's name unless a
    // root was set (a generic form keeps one per table or form code).
    std::string RaizPropiedades() const;
    void SetRaizPropiedades(std::string root) { raizPropiedades_ = std::move(root); }

    // Writes the window placement into the options file (when one is
    // known); a maximised window stores its normal bounds and
    // WasMaximized. Runs when the form closes.
    void GuardarPosicion();
    // Reads the stored placement and applies the bounds (the state follows
    // in DespuesDeCrear).
    void RestaurarPosicion();
    // Processes the pending refresh notices (on activation). While a
    // dataset of the form holds a record being edited or inserted they
    // wait, and go on once that record is posted or cancelled.
    void ProcesarRefrescos();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The placement storage: off, the form neither restores nor saves its
    // placement (the main window keeps it off until it can place itself).
    bool XMLPropStorageActivo = true;

private:
    // UWM_POSTDATASET: Data holds the DataSet* or the Field* a lookup
    // wrote into.
    void PostDataSetDiferido(const widgets::FormEvent& message);
    // Watches the data sources whose datasets edit a record: true when
    // there is one, and the refreshes then wait for it.
    bool EsperarEdicion();
    // A watched record was posted or cancelled: the refreshes go on once
    // the current event is over.
    void ReanudarRefrescos();
    void CentrarEnAreaDeTrabajo();

    FbTransaction& ibt_;
    QPointer<TDMPrincipal> dmPrincipal_;
    TZorFormMenu* formMenu_ = nullptr;
    Qt::WindowState estadoARestaurar_ = Qt::WindowNoState;
    std::set<std::string> refrescosPendientes_;
    class EsperaEdicion;
    std::vector<std::unique_ptr<EsperaEdicion>> esperas_;
    bool reanudacionPendiente_ = false;
    std::string raizPropiedades_;
};

}  // namespace zor
