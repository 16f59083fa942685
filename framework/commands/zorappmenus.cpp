/*
 * Loads a connection's commands and menu entries into memory and builds from them the menu each
 * form shows. The constructor reads the commands first, then the menu rows, which point straight
 * at the loaded commands. CrearFormMenu copies and merges the menus found for a form's keys, links
 * parents to children and hides branches that lead nowhere, leaving the loaded menus untouched.
 * SetMenuAplicado keeps the result under the form's name, where ComandoDeComponente finds it again
 * on a click. Entries hold plain pointers to commands and children, so a menu must not be used
 * after its model is gone.
 */
#include "framework/commands/zorappmenus.h"

#include <QAction>
#include <QWidget>

#include "database/zordb.h"
#include "foundation/trace.h"
#include "framework/base/zorvoutilswin.h"
#include "platform/core/utf8.h"
#include "platform/widgets/formfactory.h"

namespace zor {

const char* const kMenuLoop = "Posiblemente hay un búcle en la definición de los menús";

namespace {

// The commands of the connection's application and of none, with the flags
// of their form type.
constexpr const char* kSelectComandos =
    "select a.ID, a.COD_APLICACION, a.COD_FORM, a.COD_FORM_COMPONENT, a.COMANDO_CRUDO, "
    "a.NOMBRE_TABLA, a.SQL, "
    "a.SOLO_LECTURA, a.MOSTRAR_TODO, b.ES_INFORME, b.ES_CABLINDET from Z_COMANDO a join Z_CONEXION "
    "c on "
    "((a.COD_APLICACION = c.COD_APLICACION) or (a.COD_APLICACION is null)) and c.ID_CONEXION = "
    "CURRENT_CONNECTION left join Z_FORM_TIPO b on a.COD_FORM_TIPO = b.CODIGO order by a.ID ";
constexpr const char* kSelectMenus = "select * from Z_GET_MENUS(null) ";

// The deepest level a menu tree may reach below its root.
constexpr int kMaxMenuDepth = 21;

// A pool query handed back also when loading fails.
class FreeROQuery {
public:
    // Takes a query from the pool for the lifetime of this object. Copying is deleted because two
    // owners would hand the same query back twice.
    explicit FreeROQuery(TZorDB& db) : db_(db), query_(db.GetFreeROQuery()) {}
    ~FreeROQuery() {
        // Closed before it goes back, so the next user does not receive a query with an open
        // cursor.
        query_->Close();
        db_.FreeROQuery(query_);
    }
    FreeROQuery(const FreeROQuery&) = delete;
    FreeROQuery& operator=(const FreeROQuery&) = delete;
    TZorQuery& operator*() const { return *query_; }
    TZorQuery* operator->() const { return query_; }

private:
    TZorDB& db_;
    TZorQuery* query_;
};

// Exactly "S" counts as set; any other text, lower case included, is false.
bool Flag(const FbColumn& column) {
    return column.AsString() == "S";
}

}  // namespace

// ---------------------------------------------------------------- entries

void TZorFormMenuItem::Assign(const TZorFormMenuItem& source) {
    // Modelo and the children stay the target's own: child pointers lead into the source's menu
    // and would dangle once that menu is gone. Comando is shared, as the model owns it.
    if (&source == this) return;
    Codigo = source.Codigo;
    TipoComponente = source.TipoComponente;
    PerteneceA = source.PerteneceA;
    Raiz = source.Raiz;
    Orden = source.Orden;
    Etiqueta = source.Etiqueta;
    // Both fields move together, so a source without a shortcut leaves the target's key and its
    // origin as they were.
    if (source.ShortCut != 0) {
        ShortCut = source.ShortCut;
        ShortCutDeControl = source.ShortCutDeControl;
    }
    IdComando = source.IdComando;
    Comando = source.Comando;
    EsFijo = source.EsFijo;
    Visible = source.Visible;
    controls_ = source.controls_;
}

// Raises on a bad index, unlike TZorFormMenu::GetItem, which returns null.
TZorFormMenuItem* TZorFormMenuItem::GetHijo(int index) const {
    if (index < 0 || index >= HijosCount())
        throw Exception("GetHijos index fuera del rango (" + std::to_string(index) + ")");
    return hijos_[static_cast<size_t>(index)];
}

// Entries of equal Orden keep the order in which they were added: into 10, 20, 20 a new 20 goes
// last and a 15 goes second. An Orden read as 40000 is held as -25536, so it lands before 0.
void TZorFormMenuItem::AddHijo(TZorFormMenuItem* hijo) {
    if (hijo == nullptr) return;
    auto place = hijos_.begin();
    while (place != hijos_.end() && (*place)->Orden <= hijo->Orden) ++place;
    hijos_.insert(place, hijo);
}

QObject* TZorFormMenuItem::GetControl(int index) const {
    if (index < 0 || index >= ControlsCount())
        throw Exception("GetControls index fuera del rango (" + std::to_string(index) + ")");
    // The pointer is null when the control has been destroyed, so callers test it even for a valid
    // index.
    return controls_[static_cast<size_t>(index)].data();
}

// ---------------------------------------------------------------- form menus

TZorFormMenuItem* TZorFormMenu::GetItem(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

// The code is stored as given, while GetItemByCode upper-cases what it looks for, so a code has to
// be added in upper case to be found that way.
TZorFormMenuItem* TZorFormMenu::Add(const std::string& codigo) {
    auto item = std::make_unique<TZorFormMenuItem>();
    item->Modelo = modelo_;
    item->Codigo = codigo;
    // Runs before push_back, when Count() is still the index the new entry will have. emplace
    // keeps an existing key, so of two entries with one code the first stays the one found.
    firstByCode_.emplace(codigo, Count());
    items_.push_back(std::move(item));
    // Entries are allocated one by one, so this pointer stays valid while the vector grows.
    return items_.back().get();
}

void TZorFormMenu::AsignarItem(int index, const TZorFormMenuItem& item) {
    if (TZorFormMenuItem* target = GetItem(index)) {
        target->Assign(item);
        // Assign may have changed the entry's Codigo, which would leave firstByCode_ pointing from
        // the old code.
        Reindex();
    }
}

TZorFormMenuItem* TZorFormMenu::GetItemByCode(const std::string& codigo) const {
    const auto found = firstByCode_.find(Utf8UpperCase(codigo));
    return found == firstByCode_.end() ? nullptr : GetItem(found->second);
}

void TZorFormMenu::SetItemByCode(const std::string& codigo, const TZorFormMenuItem& item) {
    // The codes must match exactly, case included. As the target already has this code, Assign
    // cannot change it and the index needs no rebuild.
    if (codigo != item.Codigo)
        throw Exception("Error interno en SetItemByCode: No coincide el código dado (" + codigo +
                        ") con el código del elemento (" + item.Codigo + ")");
    const auto found = firstByCode_.find(codigo);
    TZorFormMenuItem* target = found == firstByCode_.end() ? Add(codigo) : GetItem(found->second);
    target->Assign(item);
}

void TZorFormMenu::Assign(const TZorFormMenu& source) {
    if (&source == this) return;
    modelo_ = source.modelo_;
    // The shortcut index holds plain pointers to the entries about to be destroyed, so it is
    // dropped with them.
    indiceShortCuts_.reset();
    items_.clear();
    firstByCode_.clear();
    // Add sets the code and this menu's model, then Assign fills in the rest. The copies have no
    // children until ConstruirArbol links them.
    for (const auto& item : source.items_) Add(item->Codigo)->Assign(*item);
}

// Entries already present win, so the menu merged first has priority. Codes added during the loop
// count as present too, so a code repeated in other is taken once.
void TZorFormMenu::Mezclar(const TZorFormMenu& other) {
    for (const auto& item : other.items_) {
        if (firstByCode_.count(item->Codigo) == 0) Add(item->Codigo)->Assign(*item);
    }
    indiceShortCuts_.reset();
}

// Going upwards with emplace makes the first entry of a duplicated code the indexed one, as Add
// does.
void TZorFormMenu::Reindex() {
    firstByCode_.clear();
    for (int i = 0; i < Count(); ++i)
        firstByCode_.emplace(items_[static_cast<size_t>(i)]->Codigo, i);
}

// Meant to run once on freshly filled entries: AddHijo does not look for duplicates, so a second
// run would link each child twice.
void TZorFormMenu::ConstruirArbol() {
    for (const auto& item : items_) {
        if (item->PerteneceA.empty()) continue;
        const auto parent = firstByCode_.find(item->PerteneceA);
        // An entry whose parent is not in this menu is left without a link.
        if (parent == firstByCode_.end()) continue;
        TZorFormMenuItem* padre = GetItem(parent->second);
        padre->AddHijo(item.get());
        if (!padre->Visible) item->Visible = false;
    }
    // Pruning starts after all links are made, because whether an entry survives depends on its
    // complete set of children.
    for (const auto& item : items_) {
        if (item->PerteneceA.empty()) Podar(*item, 0);
    }
}

// Whether the entry survives: it stands for a component of the form, runs
// a command, or has a surviving child.
bool TZorFormMenu::Podar(TZorFormMenuItem& item, int depth) {
    // Roots have depth 0, so a chain of 21 levels, depths 0 to 20, passes and an entry reached at
    // depth 21 raises.
    if (depth >= kMaxMenuDepth) throw Exception(kMenuLoop);
    if (!item.Visible) return false;
    bool childSurvives = false;
    // The call stands on the left of the || so that it runs for every child; the other way round,
    // the first survivor would stop its siblings from being pruned.
    for (TZorFormMenuItem* hijo : item.hijos_)
        childSurvives = Podar(*hijo, depth + 1) || childSurvives;
    // Pruned entries are hidden, not removed, so indexes and child pointers stay valid. A submenu
    // whose two children have no command is hidden along with them; give one child a command and
    // the submenu stays.
    if (!childSurvives && !item.EsFijo && item.Comando == nullptr) item.Visible = false;
    return item.Visible;
}

QObject* TZorFormMenu::ControlDeShortCut(widgets::TShortCut shortCut, bool deControl) {
    // Entries are chosen once, so shortcuts and controls have to be in place before the first
    // lookup; Assign and Mezclar drop the index so that it is built again.
    if (!indiceShortCuts_) {
        indiceShortCuts_ = std::make_unique<std::vector<TZorFormMenuItem*>>();
        for (const auto& item : items_) {
            if (item->ShortCut != 0 && item->ControlsCount() > 0)
                indiceShortCuts_->push_back(item.get());
        }
    }
    QObject* result = nullptr;
    for (TZorFormMenuItem* item : *indiceShortCuts_) {
        if (item->ShortCut != shortCut || item->ShortCutDeControl != deControl) continue;
        // The break leaves just the controls of this entry. The outer loop goes on, so if the
        // second and fifth entries both match, the fifth one's control is returned.
        for (const QPointer<QObject>& control : item->controls_) {
            // A QPointer turns null when its control is destroyed, so it is tested before
            // visibility is asked.
            if (control && ControlVisible(control.data())) {
                result = control.data();
                break;
            }
        }
    }
    return result;
}

// ---------------------------------------------------------------- model

TZorAppMenus::TZorAppMenus(TZorDB& db) {
    // One free query for the whole load, handed back also on failure.
    FreeROQuery query(db);
    // Commands have to come first, as LeerMenus resolves each entry's command id against the ones
    // already loaded.
    LeerComandos(*query);
    // The same query is used for both reads, so its first result is closed before new SQL is set.
    query->Close();
    LeerMenus(*query);
}

TZorAppMenus::~TZorAppMenus() = default;

void TZorAppMenus::LeerComandos(TZorQuery& query) {
    // The left join to Z_FORM_TIPO keeps commands that have no form type.
    query.SetSQL(kSelectComandos);
    query.ExecQuery();
    while (!query.Eof()) {
        auto command = std::make_unique<TZorComando>(this);
        const int32_t id = query.FieldByName("ID").AsInteger();
        command->SetIdDelModelo(id);
        command->SetApp(query.FieldByName("COD_APLICACION").AsString());
        command->SetForm(query.FieldByName("COD_FORM").AsString());
        command->SetComp(query.FieldByName("COD_FORM_COMPONENT").AsString());
        // Every entry of the stored text is a parameter, keys included.
        SplitCommandText(query.FieldByName("COMANDO_CRUDO").AsString(), command->Parametros);
        // A type flagged as both is treated as a report, since ES_INFORME is tested first.
        if (Flag(query.FieldByName("ES_INFORME")))
            command->SetFormTipo(TZorComando::kFormTipoInforme);
        else if (Flag(query.FieldByName("ES_CABLINDET")))
            command->SetFormTipo(TZorComando::kFormTipoCabLinDet);
        command->SetNombreTabla(query.FieldByName("NOMBRE_TABLA").AsString());
        command->SetSQL(query.FieldByName("SQL").AsString());
        command->SetSoloLectura(Flag(query.FieldByName("SOLO_LECTURA")));
        command->SetMostrarTodo(Flag(query.FieldByName("MOSTRAR_TODO")));
        // The map owns the command. A repeated ID would replace, and so destroy, the earlier one;
        // this is done before any entry points at a command.
        comandos_[id] = std::move(command);
        query.Next();
    }
}

void TZorAppMenus::LeerMenus(TZorQuery& query) {
    query.SetSQL(kSelectMenus);
    query.ExecQuery();
    // Column positions are looked up once ahead of the loop, so the rows are read by index and not
    // by name.
    const int codForm = query.FieldByName("S_COD_FORM").Index();
    const int nombreClase = query.FieldByName("S_NOMBRE_CLASE").Index();
    const int codComp = query.FieldByName("S_COD_FORM_COMP").Index();
    const int tipo = query.FieldByName("S_COD_FORM_COMP_TIPO").Index();
    const int perteneceA = query.FieldByName("S_PERTENECE_A").Index();
    const int raiz = query.FieldByName("S_RAIZ").Index();
    const int orden = query.FieldByName("S_ORDEN").Index();
    const int etiqueta = query.FieldByName("S_ETIQUETA").Index();
    const int idComando = query.FieldByName("S_ID_COMANDO").Index();
    const int esFijo = query.FieldByName("S_ES_FIJO").Index();
    const int visible = query.FieldByName("S_VISIBLE").Index();
    const int shortCut = query.FieldByName("S_SHORTCUT").Index();

    std::string currentCode;
    TZorFormMenu* current = nullptr;
    while (!query.Eof()) {
        // Rows name their form; until one does, rows of no form are
        // skipped. A form's rows need not be contiguous.
        const std::string rowForm = query.Fields(codForm).AsString();
        if (rowForm != currentCode) {
            currentCode = Utf8UpperCase(rowForm);
            ClasesForm.Add(currentCode + "=" + query.Fields(nombreClase).AsString());
            // A form seen earlier gets its existing menu back, so rows that come in separate runs
            // end up in one menu.
            current = GetFormMenuPorCodigo(currentCode);
            if (current == nullptr) {
                formMenus_.push_back(std::make_unique<TZorFormMenu>(this));
                current = formMenus_.back().get();
                formMenuByCode_.emplace(currentCode, current);
            }
        }
        if (current != nullptr) {
            const std::string code = Utf8UpperCase(query.Fields(codComp).AsString());
            // A repeated component code updates its entry instead of adding a second one, so the
            // last row's values stand.
            TZorFormMenuItem* item = current->GetItemByCode(code);
            if (item == nullptr) item = current->Add(code);
            item->TipoComponente = Utf8UpperCase(query.Fields(tipo).AsString());
            item->PerteneceA = Utf8UpperCase(query.Fields(perteneceA).AsString());
            item->Raiz = Utf8UpperCase(query.Fields(raiz).AsString());
            // The toolkit kept the order in 16 bits: 40000 comes out negative.
            item->Orden =
                static_cast<int16_t>(static_cast<uint16_t>(query.Fields(orden).AsInteger()));
            item->Etiqueta = query.Fields(etiqueta).AsString();
            // A row without a command binds none, even when command 0 exists.
            const FbColumn command = query.Fields(idComando);
            item->IdComando = command.IsNull() ? -1 : command.AsInteger();
            // Null when the id is not among the loaded commands; Podar then treats the entry as
            // having no command.
            item->Comando = GetComando(item->IdComando);
            item->EsFijo = Flag(query.Fields(esFijo));
            item->Visible = Flag(query.Fields(visible));
            const std::string keys = query.Fields(shortCut).AsString();
            // A row without keys leaves the shortcut untouched, so a new entry keeps 0 and
            // ShortCutDeControl stays true.
            if (!keys.empty()) {
                item->ShortCut = widgets::TextToShortCut(keys);
                item->ShortCutDeControl = false;
            }
        }
        query.Next();
    }
}

TZorComando* TZorAppMenus::GetComando(int32_t id) const {
    const auto found = comandos_.find(id);
    return found == comandos_.end() ? nullptr : found->second.get();
}

// Upper-cases the code to match the keys LeerMenus stores, so callers may pass any case. The menu
// returned still belongs to the model.
TZorFormMenu* TZorAppMenus::GetFormMenuPorCodigo(const std::string& codigo) const {
    const auto found = formMenuByCode_.find(Utf8UpperCase(codigo));
    return found == formMenuByCode_.end() ? nullptr : found->second;
}

TZorFormMenu* TZorAppMenus::GetFormMenu(const std::string& formName) const {
    const auto found = menusAplicados_.find(Utf8UpperCase(formName));
    return found == menusAplicados_.end() ? nullptr : found->second.get();
}

TZorFormMenu* TZorAppMenus::SetMenuAplicado(const std::string& formName,
                                            std::unique_ptr<TZorFormMenu> menu) {
    // Storing a menu under a name already in use destroys the previous one, so pointers obtained
    // earlier through GetFormMenu must not be kept across this call.
    auto& slot = menusAplicados_[Utf8UpperCase(formName)];
    slot = std::move(menu);
    return slot.get();
}

std::string TZorAppMenus::ClavesForm(const QWidget* form) {
    if (form == nullptr) return {};
    std::string claves = form->objectName().toStdString();
    const std::string className = widgets::FormFactory::ClassNameOf(form);
    // A class the factory does not know adds no keys, so such a form can be matched by its name
    // alone.
    if (className.empty() || !widgets::FormFactory::Instance().IsRegistered(className))
        return claves;
    for (const std::string& name : widgets::FormFactory::Instance().Chain(className)) {
        if (!claves.empty()) claves += ';';
        claves += "[" + name + "]";
    }
    return claves;
}

// The order of the keys is the order of priority: with the form's name first and its ancestors
// last, an entry defined for the form itself beats one of the same code from a base class.
std::unique_ptr<TZorFormMenu> TZorAppMenus::CrearFormMenu(const std::string& claves) {
    std::unique_ptr<TZorFormMenu> merged;
    size_t start = 0;
    while (start <= claves.size()) {
        size_t end = claves.find(';', start);
        if (end == std::string::npos) end = claves.size();
        const std::string key = claves.substr(start, end - start);
        // Moving past the end finishes the loop: "FormLote;[TFormLote]" is 20 characters long, so
        // the second key ends at 20 and start becomes 21.
        start = end + 1;
        if (key.empty()) continue;
        const TZorFormMenu* menu = GetFormMenuPorCodigo(key);
        if (menu == nullptr) continue;
        if (!merged) {
            merged = std::make_unique<TZorFormMenu>(this);
            // Works on a copy, because linking and pruning would otherwise alter the loaded menu
            // that other forms share.
            merged->Assign(*menu);
        } else {
            merged->Mezclar(*menu);
        }
    }
    // The tree waits until all menus are merged, since a child from one menu may name a parent
    // that came from another.
    if (merged) merged->ConstruirArbol();
    return merged;
}

// Finds the entry by names alone: the action must be a direct child of its window and carry the
// entry's code as object name. If any link is absent, the click does nothing.
void TZorAppMenus::ComandoDeComponente(QObject* sender) {
    auto* action = qobject_cast<QAction*>(sender);
    if (action == nullptr) {
        ZTRACE(tlTrace, std::string("Tipo del objeto: ") +
                            (sender ? sender->metaObject()->className() : "nil"));
        return;
    }
    auto* form = qobject_cast<QWidget*>(action->parent());
    const std::string name = action->objectName().toStdString();
    if (form == nullptr || !form->isWindow() || name.empty()) return;
    const TZorFormMenu* menu = GetFormMenu(form->objectName().toStdString());
    const TZorFormMenuItem* item = menu ? menu->GetItemByCode(name) : nullptr;
    if (item == nullptr || item->Comando == nullptr) return;
    const std::string text = item->Comando->GetTexto();
    // Without a handler set the click has no effect; calling an empty std::function would throw.
    if (OnComando) OnComando(sender, text);
}

}  // namespace zor
