#pragma once
// TFormPrincipal, the main window of every application on the framework:
// the main menu (Archivo, Configuración, Formularios, Herramientas, Ayuda),
// one radio item per company when there are several, the status bar with
// the user and the test-mode mark, the caption with the application and
// company names, and the dispatch of menu items to forms. The application's
// main window derives from it and adds its forms by overriding
// EjecutarMenu and AbrirFormTabla.
//
// It is a framework form like any other (made by the form factory), with
// the menu bar and the status bar in its own layout. Closing it ends the
// program even while other windows are open; Esc never closes it.

#include <QPointer>

#include <cstdint>
#include <string>

#include "unitzorformbase.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace zor {

class Field;
class TDMPrincipal;

class TFormPrincipal : public TZorFormBase {
public:
    static constexpr const char* kNoSePuedeCrear = "No se puede crear el formulario.";
    // The group index of the company items.
    static constexpr int kGrupoEmpresas = 9;

    explicit TFormPrincipal(QWidget* owner);
    ~TFormPrincipal() override;

    // Items and their names (the component names the menu model and
    // MismoComponente know them by).
    QMenuBar* MainMenu() const { return mainMenu_; }
    QStatusBar* StatusBar() const { return statusBar_; }
    QLabel* Panel(int index) const { return panels_[index]; }
    QMenu* Archivo() const { return archivo_; }
    QMenu* Configuracion() const { return configuracion_; }
    QMenu* Formularios() const { return formularios_; }
    QMenu* Herramientas() const { return herramientas_; }
    QAction* ArchivoN2() const { return archivoN2_; }

    // The main data module, through the window's module; null before one.
    TDMPrincipal* DMPrincipal() const;

    virtual void EmpresaClick(QAction* sender);
    virtual void MenuItemClick(QAction* sender);
    // Opens the form of the menu item; true when a form was opened.
    virtual bool EjecutarMenu(QObject* sender);
    // Both set and their names equal (any case), or A's name is "BTN", "PM"
    // or "LBL" followed by B's.
    virtual bool MismoComponente(const QObject* a, const QObject* b) const;
    // The application's form for the table's records, opened with the
    // condition as parameter text; the form opened, or null (none here).
    virtual QWidget* AbrirFormTabla(QWidget* form, const std::string& table,
                                    const std::string& condicion, int32_t id, bool flag,
                                    const std::string& values, const std::string& keys);
    virtual void MostrarMensaje(const std::string& text);
    // Opens the form of the record the lookup field refers to; true when a
    // form was opened. A missing or null field opens nothing.
    virtual bool AbrirFormRelacionado(QWidget* form, Field* field, std::string condicion,
                                      int32_t id, bool flag);

    void DespuesDeCrear() override;
    void SetDataModule(TDM* dataModule) override;
    // The main window is never cancelled.
    void Cancelar() override {}

    void FormPonerTitulo();
    // The text of the about box.
    std::string TextoAcercaDe();
    void AcercaDeClick();
    void MensajesClick();
    void SalirClick();

    // The handler of every main menu item (also of those the menu model
    // adds).
    void MenuClick(QAction* sender);

protected:
    QMenu* AgregarMenu(const char* name, const QString& caption, int groupIndex);
    QAction* AgregarItem(QMenu* menu, const char* name, const QString& caption);
    void FormShow();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CrearItemsEmpresa();
    void MarcarEmpresa();
    void PonerPanel(int index, const QString& text);

    QMenuBar* mainMenu_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panels_[3] = {};
    QMenu* archivo_ = nullptr;
    QMenu* configuracion_ = nullptr;
    QMenu* formularios_ = nullptr;
    QMenu* herramientas_ = nullptr;
    QMenu* ayuda_ = nullptr;
    QAction* archivoN2_ = nullptr;
    QActionGroup* empresas_ = nullptr;
    bool mostrado_ = false;
};

}  // namespace zor
