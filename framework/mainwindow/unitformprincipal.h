#pragma once
// TFormPrincipal, the main window of every application on the framework:
// the main menu (Archivo, Configuración, Formularios, Herramientas, Ayuda),
// one radio item per company when there are several, the status bar with
// the user and the test-mode mark, the caption with the application and
// company names, and the dispatch of menu items to forms. The application's
// main window derives from it and adds its forms by overriding
// EjecutarMenu and AbrirFormTabla.
//
// It is a data-module-bound form (made by the form factory) with the menu
// bar and the status bar in its own layout; its placement is restored only
// once the main data module exists. It answers the data-aware controls'
// questions (lookup, "can this field be looked up", read-only) as the
// program's main services. Closing it ends the program even while other
// windows are open; Esc never closes it.

#include <QPointer>

#include <cstdint>
#include <string>

#include "framework/ui/unitformbase.h"
#include "platform/widgets/mainservices.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace zor {

class Field;

class TFormPrincipal : public TFormBase, public widgets::IMainServices {
public:
    static constexpr const char* kNoSePuedeCrear = "No se puede crear el formulario.";
    // Traced once the window is placed on its main data module.
    static constexpr const char* kVentanaPreparada = "Ventana principal preparada.";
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

    // The form's keys first; a key it leaves runs the menu item of that
    // shortcut (Ctrl+O, and those the menu model gives).
    widgets::KeyDisposition FormKeyDown(QWidget* focus, widgets::TShortCut key,
                                        const QKeyEvent& event) override;
    void DespuesDeCrear() override;
    void DMPrincipalAsignado() override;
    void SetDataModule(TDM* dataModule) override;
    // The main window is never cancelled.
    void Cancelar() override {}

    void FormPonerTitulo();
    // The text of the about box.
    std::string TextoAcercaDe();
    void AcercaDeClick();
    // Ctrl+O: the window picker; the chosen window comes to the front.
    void ListadeventanasClick();
    void MensajesClick();
    // The main data module's "Salir" action; closing the window until the
    // generic actions exist.
    void SalirClick();

    // The main services of the data-aware controls.
    int Ficha(QObject* control, bool filtrar) override;
    bool PuedeOjear(QObject* control, const Field* field) override;
    int SoloLectura() override { return 0; }
    // The related record of the focused lookup field, opened from the
    // active form; true when a form was opened.
    bool FormRelacionado();

    // The handler of every main menu item (also of those the menu model
    // adds).
    void MenuClick(QAction* sender);

protected:
    QMenu* AgregarMenu(const char* name, const QString& caption, int groupIndex);
    QAction* AgregarItem(QMenu* menu, const char* name, const QString& caption);
    void FormShow();

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Once both the window and the main data module exist: the stored
    // placement and the company items.
    void PrepararConDMPrincipal();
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
    bool preparado_ = false;
};

}  // namespace zor
