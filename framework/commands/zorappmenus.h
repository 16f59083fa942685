#pragma once
// The command and menu model of one database connection: the commands of
// Z_COMANDO and, per form code, the menu entries and buttons Z_GET_MENUS
// returns. Read once when the connection's data module starts; forms get a
// merged, pruned copy for their name and classes (CrearFormMenu), which
// AplicarMenusForm puts onto the live form and whose entries then know the
// controls standing for them.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/commands/zorcomando.h"
#include "platform/core/stringlist.h"
#include "platform/widgets/keycodes.h"

class QWidget;

namespace zor {

class TZorDB;
class TZorQuery;
class TZorAppMenus;
class TZorFormMenu;

// "Posiblemente hay un búcle en la definición de los menús"
extern const char* const kMenuLoop;

class TZorFormMenuItem {
public:
    TZorAppMenus* Modelo = nullptr;
    // The name of the component it stands for or creates. Its menu indexes
    // entries by it: set it through the menu (Add, AsignarItem,
    // SetItemByCode), not on the entry.
    std::string Codigo;
    std::string TipoComponente;
    std::string PerteneceA;  // Codigo of the parent; empty for a root
    std::string Raiz;
    int16_t Orden = 0;
    std::string Etiqueta;
    widgets::TShortCut ShortCut = 0;
    bool ShortCutDeControl = true;  // the shortcut did not come from the database
    int32_t IdComando = -1;
    TZorComando* Comando = nullptr;  // the model's, not owned
    bool EsFijo = false;             // a component the form declares: never created, never pruned
    bool Visible = false;

    // Every field but the children; the shortcut only when the source has
    // one. The bound controls are copied.
    void Assign(const TZorFormMenuItem& source);

    // Children in Orden order (filled when the tree is built).
    TZorFormMenuItem* GetHijo(int index) const;
    int HijosCount() const { return static_cast<int>(hijos_.size()); }
    // Inserted before the first child with a greater Orden.
    void AddHijo(TZorFormMenuItem* hijo);

    // The live controls bound to the entry (a control destroyed since is
    // null).
    QObject* GetControl(int index) const;
    int ControlsCount() const { return static_cast<int>(controls_.size()); }
    void AddControl(QObject* control) { controls_.emplace_back(control); }
    void ClearControls() { controls_.clear(); }

private:
    friend class TZorFormMenu;
    std::vector<TZorFormMenuItem*> hijos_;
    std::vector<QPointer<QObject>> controls_;
};

class TZorFormMenu {
public:
    explicit TZorFormMenu(TZorAppMenus* modelo) : modelo_(modelo) {}
    TZorFormMenu(const TZorFormMenu&) = delete;
    TZorFormMenu& operator=(const TZorFormMenu&) = delete;

    TZorAppMenus* Modelo() const { return modelo_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Null out of range.
    TZorFormMenuItem* GetItem(int index) const;
    // A new entry with the code (which indexes it).
    TZorFormMenuItem* Add(const std::string& codigo);
    // The entry at index takes the values of item.
    void AsignarItem(int index, const TZorFormMenuItem& item);
    // The first entry whose Codigo equals the upper-cased code.
    TZorFormMenuItem* GetItemByCode(const std::string& codigo) const;
    // The first entry of item's code takes its values, or a copy is added;
    // codigo must be item's Codigo.
    void SetItemByCode(const std::string& codigo, const TZorFormMenuItem& item);
    // Replaces the entries with copies of source's (no children yet).
    void Assign(const TZorFormMenu& source);
    // Adds copies of other's entries whose code this menu lacks.
    void Mezclar(const TZorFormMenu& other);
    // Links the children and prunes what leads nowhere; raises kMenuLoop
    // past 21 levels.
    void ConstruirArbol();
    // The control to click for the key: of the entries with that shortcut
    // and source (from a control, or from the database), the last one with
    // a visible bound control gives its first.
    QObject* ControlDeShortCut(widgets::TShortCut shortCut, bool deControl);

private:
    void Reindex();
    bool Podar(TZorFormMenuItem& item, int depth);

    TZorAppMenus* modelo_;
    std::vector<std::unique_ptr<TZorFormMenuItem>> items_;
    std::unordered_map<std::string, int> firstByCode_;
    // The entries with a shortcut and a bound control, built on the first
    // key lookup.
    std::unique_ptr<std::vector<TZorFormMenuItem*>> indiceShortCuts_;
};

class TZorAppMenus : public IComandos {
public:
    using ComandoHandler = std::function<void(QObject* sender, const std::string& texto)>;

    // Reads the commands and the menus of the connection's application.
    explicit TZorAppMenus(TZorDB& db);
    ~TZorAppMenus() override;
    TZorAppMenus(const TZorAppMenus&) = delete;
    TZorAppMenus& operator=(const TZorAppMenus&) = delete;

    // Runs the text of a created item's command; the database data module
    // sets it to its command execution.
    ComandoHandler OnComando;
    // Off: AplicarMenusForm creates items but neither sets shortcuts nor
    // binds controls. The data module switches it on.
    bool AsignarShortCuts = false;
    // CODE=ClassName per run of rows of one form, in the order read.
    StringList ClasesForm;

    TZorComando* GetComando(int32_t id) const override;
    int ComandosCount() const { return static_cast<int>(comandos_.size()); }
    TZorFormMenu* GetFormMenuPorCodigo(const std::string& codigo) const;
    int FormMenusCount() const { return static_cast<int>(formMenus_.size()); }
    // The merged menu applied to forms of that name; null when none (or
    // when the merge found nothing).
    TZorFormMenu* GetFormMenu(const std::string& formName) const;
    // Records the merged menu built for a form name (null too).
    TZorFormMenu* SetMenuAplicado(const std::string& formName, std::unique_ptr<TZorFormMenu> menu);

    // "FormLote;[TFormLote];[TFormCabLinDet];...;[TForm]": the form's name,
    // then its class and ancestors as the form factory knows them.
    static std::string ClavesForm(const QWidget* form);
    // A new menu merged from the menus of the keys, tree built; null when
    // no key has one.
    std::unique_ptr<TZorFormMenu> CrearFormMenu(const std::string& claves);

    // The click of a created menu item: runs its entry's command through
    // OnComando.
    void ComandoDeComponente(QObject* sender);

    // Expires when the model is destroyed: the items it created outlive it
    // on a form that stays open, and their clicks must then do nothing.
    std::weak_ptr<const void> Vida() const { return vida_; }

private:
    void LeerComandos(TZorQuery& query);
    void LeerMenus(TZorQuery& query);

    std::map<int32_t, std::unique_ptr<TZorComando>> comandos_;
    std::vector<std::unique_ptr<TZorFormMenu>> formMenus_;
    std::unordered_map<std::string, TZorFormMenu*> formMenuByCode_;
    std::unordered_map<std::string, std::unique_ptr<TZorFormMenu>> menusAplicados_;
    std::shared_ptr<const void> vida_ = std::make_shared<int>(0);
};

}  // namespace zor
