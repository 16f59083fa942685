/*
 * Keeps trees of options in XML files, driven by descriptors: an OptionClass lists properties,
 * whose accessors read and set the values of a TZorOption. CreateInstance builds an object and,
 * recursively, the sections it owns. Load parses and checks a file, and ReadFrom stores what it
 * finds. Save parses the existing file again, lets WriteTo update the nodes of known properties
 * against a defaults object, and writes the whole text. Objects must be released through
 * OptionDeleter, whose Destroy call writes modified options back to the loaded files.
 */
#include "foundation/zoroption.h"

#include <charconv>
#include <filesystem>
#include <sstream>
#include <unordered_set>

#include <pugixml.hpp>

#include "foundation/keepdamaged.h"
#include "foundation/savefile.h"
#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"
#include "platform/core/xmlparseerror.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

// Compared with the result of LowerExtension, hence in lower case and with the dot.
constexpr std::string_view kXmlExt = ".xml";
// The words a Bool is written with. StoreValue looks at the first letter alone, so the S of Si
// reads as true and the N of No as false.
constexpr std::string_view kTrue = "Si";
constexpr std::string_view kFalse = "No";
constexpr std::string_view kMasked = "xxx";
// Goes to pugixml through data() as a C string, which works because the view covers a whole
// literal.
constexpr std::string_view kIndent = "  ";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The kind as the original's type information named it in messages.
std::string_view KindName(PropKind kind) {
    switch (kind) {
        case PropKind::Text: return "tkUString";
        case PropKind::Bool: return "tkBool";
        case PropKind::Integer: return "tkInteger";
        case PropKind::Enum: return "tkEnumeration";
        case PropKind::Section: return "tkClass";
    }
    return "tkUnknown";
}

// For trace lines only: a property marked secret shows as xxx, and the value itself is untouched.
std::string TracedValue(const PropDesc& prop, const std::string& value) {
    return prop.secret ? std::string(kMasked) : value;
}

// Takes the first attribute whose name matches without regard to case. CheckStructure refuses only
// exact duplicates, so Port and PORT may stand side by side, and the earlier one wins. No match
// gives an empty handle, which tests as false.
pugi::xml_attribute FindAttribute(const pugi::xml_node& element, std::string_view name) {
    for (pugi::xml_attribute attribute : element.attributes()) {
        if (Utf8SameText(attribute.name(), name)) return attribute;
    }
    return {};
}

// Matches as FindAttribute does, but must test the node type as well, since a processing
// instruction has a name too. Repeated elements are allowed, and the first one counts.
pugi::xml_node FindChild(const pugi::xml_node& element, std::string_view name) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element && Utf8SameText(child.name(), name)) return child;
    }
    return {};
}

// The value's text in the file.
std::string ValueText(const PropDesc& prop, TZorOption& option) {
    switch (prop.kind) {
        case PropKind::Text:
            return prop.getText(option);
        case PropKind::Bool:
            return std::string(prop.getOrdinal(option) != 0 ? kTrue : kFalse);
        case PropKind::Integer:
            return std::to_string(prop.getOrdinal(option));
        case PropKind::Enum: {
            int64_t ordinal = prop.getOrdinal(option);
            // The ordinal is an index into enumNames. With three names, 1 gives the second name,
            // while 7 has no name and gives the text 7.
            if (ordinal >= 0 && ordinal < static_cast<int64_t>(prop.enumNames.size())) {
                return prop.enumNames[static_cast<size_t>(ordinal)];
            }
            return std::to_string(ordinal);
        }
        // A section has no text of its own; ReadFrom, WriteTo and IsEmpty descend into it before
        // they would ask here.
        case PropKind::Section:
            break;
    }
    return {};
}

// Stores a value text; a text that does not convert raises `failure`.
void StoreValue(const PropDesc& prop, TZorOption& option, const std::string& value,
                const std::string& failure) {
    switch (prop.kind) {
        case PropKind::Text:
            prop.setText(option, value);
            return;
        case PropKind::Bool: {
            // Only the first character decides: Si, true, yes and 1 are true, while everything
            // else, an empty text included, is false. A Bool text therefore never raises the
            // failure.
            char first = value.empty() ? '\0' : value[0];
            bool isTrue = first == 't' || first == 'T' || first == 's' || first == 'S' ||
                          first == '1' || first == 'y' || first == 'Y';
            prop.setOrdinal(option, isTrue ? 1 : 0);
            return;
        }
        case PropKind::Integer: {
            std::string_view digits = value;
            // std::from_chars accepts a minus sign but no plus, so +80 must lose its sign to read
            // as 80.
            if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
            int64_t number = 0;
            // Parsing stops at the first character that does not fit, hence the test of end below:
            // 80x yields 80 but leaves end at the x and is refused. A number too large for int64_t
            // comes back as an error. Both limits of the property are themselves allowed.
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            // Out of the property's range is refused rather than cut to its
            // width, which turned a port of 70000 into 4464.
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
                number < prop.minimum || number > prop.maximum) {
                throw Exception(failure);
            }
            prop.setOrdinal(option, number);
            return;
        }
        case PropKind::Enum:
            // Names match without regard to case, and the index found becomes the ordinal, so
            // enumNames must be in the order of the enumeration's values, counted from 0.
            for (size_t index = 0; index < prop.enumNames.size(); ++index) {
                if (Utf8SameText(prop.enumNames[index], value)) {
                    prop.setOrdinal(option, static_cast<int64_t>(index));
                    return;
                }
            }
            throw Exception(failure);
        case PropKind::Section:
            break;
    }
}

std::string LowerExtension(const std::string& fileName) {
    return Utf8LowerCase(fs::path(fileName).extension().string());
}

// No options file nests anywhere near this deep; a document that does is
// refused, since its indented save would grow with the square of the depth.
constexpr int kMaxDepth = 64;

// A file whose text is no options document (not well-formed, cut short,
// empty, nested too deep): the load refuses it, the save keeps it aside.
class DamagedOptionsFile : public Exception {
public:
    using Exception::Exception;
};

// The position counts bytes from 1, as everywhere in the program; the
// parser's offset counts from 0.
std::string ReadErrorText(const std::string& fileName, std::string_view what, ptrdiff_t offset) {
    std::string text = "Error al leer el fichero de opciones " + fileName + ": " + std::string(what);
    // A negative offset means that no position is known, and none is shown. Offset 0 becomes
    // position 1.
    if (offset >= 0) text += " (posición " + std::to_string(offset + 1) + ")";
    return text;
}

// What the parser leaves to its caller: the depth, and attributes named
// twice in one element (which XML forbids). Walked without recursion.
void CheckStructure(const std::string& fileName, const pugi::xml_document& document) {
    // Each entry pairs a node with its depth, the document's own children being at 1. A chain of
    // 64 nested elements passes, and a 65th raises.
    std::vector<std::pair<pugi::xml_node, int>> pending;
    for (pugi::xml_node child : document.children()) pending.emplace_back(child, 1);
    std::unordered_set<std::string_view> names;
    while (!pending.empty()) {
        // This must be a copy, because pop_back destroys the entry.
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (node.type() != pugi::node_element) continue;
        if (depth > kMaxDepth) {
            throw DamagedOptionsFile(ReadErrorText(
                fileName, "los elementos anidan más de " + std::to_string(kMaxDepth) + " niveles",
                node.offset_debug()));
        }
        // The set is reused, so it has to be emptied for each element; otherwise an attribute
        // named like one of an earlier element would count as a duplicate. Its views point into
        // the document, which outlives them.
        names.clear();
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (!names.insert(attribute.name()).second) {
                throw DamagedOptionsFile(ReadErrorText(
                    fileName, "atributo duplicado " + Quoted(attribute.name()) + " en el elemento " +
                                  Quoted(node.name()),
                    node.offset_debug()));
            }
        }
        for (pugi::xml_node child : node.children()) pending.emplace_back(child, depth + 1);
    }
}

// Two kinds of failure leave here, and SaveXML relies on the difference: a plain Exception when
// the file cannot be read, which ends the save, and DamagedOptionsFile when the content is at
// fault, which lets the save put the file aside and start a new one.
pugi::xml_document ParseFile(const std::string& fileName) {
    // The parser takes a folder's size for a file's and asks for exabytes.
    std::error_code error;
    // With the error code overload, a path that is missing or cannot be examined gives false
    // instead of throwing, and ends in the same message.
    if (!fs::is_regular_file(fileName, error))
        throw Exception(ReadErrorText(fileName, "no es un fichero", -1));
    // On failure file_size returns the largest possible number, which would pass for an oversized
    // file. The check of error, made after the call, leaves that case to load_file.
    if (fs::file_size(fileName, error) > kMaxOptionsFileBytes && !error)
        throw DamagedOptionsFile(ReadErrorText(fileName, "ocupa más de 1 MB", -1));
    pugi::xml_document document;
    // parse_full keeps comments, processing instructions, the doctype and the declaration in the
    // tree. The default flags drop them, and since SaveXML writes this tree back, they would
    // vanish from the user's file.
    pugi::xml_parse_result result = document.load_file(fileName.c_str(), pugi::parse_full);
    switch (result.status) {
        case pugi::status_ok:
            break;
        // These codes say nothing about the text: the file or the memory could not be had. Raising
        // DamagedOptionsFile for them would make a save put a good file aside.
        case pugi::status_file_not_found:
        case pugi::status_io_error:
        case pugi::status_out_of_memory:
        case pugi::status_internal_error:
            throw Exception(ReadErrorText(fileName, DescripcionErrorXml(result.status), -1));
        // What is left concerns the content, a document without a root element included, and the
        // offset tells where parsing failed.
        default:
            throw DamagedOptionsFile(ReadErrorText(fileName, DescripcionErrorXml(result.status), result.offset));
    }
    CheckStructure(fileName, document);
    return document;
}

}  // namespace

// --- OptionClass ---

bool OptionClass::InheritsFrom(const OptionClass& ancestor) const {
    // Classes are compared by address, so each class needs a single descriptor object; a copy
    // would not be recognised. A class counts as inheriting from itself.
    for (const OptionClass* each = this; each != nullptr; each = each->parent) {
        if (each == &ancestor) return true;
    }
    return false;
}

std::vector<const PropDesc*> OptionClass::Properties() const {
    // Ancestors come first, then the class's own properties, which is also the order in which new
    // attributes are appended to an element. The pointers lead into the props lists and hold only
    // while those lists stay unchanged.
    std::vector<const PropDesc*> all = parent ? parent->Properties() : std::vector<const PropDesc*>{};
    for (const PropDesc& prop : props) all.push_back(&prop);
    return all;
}

// Searches from the class up through its ancestors, so a property declared again in a derived
// class hides the inherited one. The comparison is exact, unlike that of names in a file.
const PropDesc* OptionClass::FindProperty(std::string_view name) const {
    for (const OptionClass* each = this; each != nullptr; each = each->parent) {
        for (const PropDesc& prop : each->props) {
            if (prop.name == name) return &prop;
        }
    }
    return nullptr;
}

// --- creation and destruction ---

void OptionDeleter::operator()(TZorOption* option) const noexcept {
    if (option == nullptr) return;
    // A bare delete would lose the changes, because the destructor does no write-back.
    option->Destroy();
    delete option;
}

TZorOption::TZorOption() {
    // The list serves as a set: IsExcluded asks only whether a name is present, so order and
    // repeats carry no meaning.
    ExcludedProps.SetSorted(true);
    ExcludedProps.SetDuplicates(Duplicates::Ignore);
}

TZorOption::~TZorOption() = default;

// Done before the destructor runs, while the object is still of its own
// class: the traces name it, and the write-back needs the whole object.
void TZorOption::Destroy() noexcept {
    ZTRACE(tlTrace, "TZorOption.Destroy(" + Class().name + ")...");
    // Has to come before the sections are released, because saving walks through them.
    WriteBackIfModified();
    for (auto& [name, section] : sections_) {
        ZTRACE(tlAll, "  liberar propiedad " + Quoted(name) + " (clase)...");
        section.reset();
    }
    ZTRACE(tlTrace, "...TZorOption.Destroy");
}

const OptionClass& TZorOption::StaticClass() {
    // The local static is built at the first call, so it does not depend on the start-up order of
    // other statics, and it keeps one address, which InheritsFrom needs. This class ends the
    // chain: no parent and no properties.
    static const OptionClass optionClass{"TZorOption", nullptr, [] { return new TZorOption; }, {}};
    return optionClass;
}

// Sections are made after construct has returned, because only a complete object answers Class()
// with its own class. CreateSections calls back here for each section, so a class that contained
// itself would recurse without end.
OptionPtr<> TZorOption::CreateInstance(const OptionClass& optionClass) {
    ZTRACE(tlTrace, "  crear instancia de la clase " + optionClass.name);
    OptionPtr<> option(optionClass.construct());
    option->CreateSections();
    return option;
}

void TZorOption::CreateSections() {
    const std::string& className = Class().name;
    ZTRACE(tlTrace, "TZorOption.Create(" + className + ")...");
    for (const PropDesc* prop : Class().Properties()) {
        if (prop->kind != PropKind::Section) continue;
        ZTRACE(tlAll, "  crear propiedad " + Quoted(prop->name) + "...");
        // The class declared for the property is only a proposal: MapPropClass decides which one
        // is created, and the version here returns it unchanged.
        const OptionClass& sectionClass = MapPropClass(*prop->sectionClass);
        OptionPtr<> section = CreateInstance(sectionClass);
        ZTRACE(tlAll, "Clase creada: " + sectionClass.name);
        // The section points back to this object, while sections_ holds the ownership.
        section->owner_ = this;
        sections_.emplace_back(prop->name, std::move(section));
    }
    ZTRACE(tlTrace, "...TZorOption.Create(" + className + ")...");
}

OptionPtr<> TZorOption::CreateRoot(const OptionClass& optionClass, const std::string& rootName,
                                   const std::string& appName, const OptionClass* requiredClass,
                                   const std::string& secondExt) {
    ZTRACE(tlTrace,
           "TZorOption.Create(" + rootName + ", " + appName + ", " + optionClass.name + ")...");
    OptionPtr<> option = CreateInstance(optionClass);
    option->RootName = rootName;
    option->AppName = appName;
    // WriteTo later takes its defaults from RequiredClass and matches them with this object by
    // property name, which is why it must be the same class or an ancestor. On a throw the new
    // option is released by its OptionPtr.
    if (requiredClass != nullptr && !optionClass.InheritsFrom(*requiredClass)) {
        throw Exception("TZorOption.Create error de configuración: mi clase " + optionClass.name +
                        " no hereda de la clase " + requiredClass->name);
    }
    option->RequiredClass = requiredClass;
    // Compared as it stands with a lower-case extension, so it must be given in lower case and
    // with its dot.
    option->SecondExt = secondExt;
    ZTRACE(tlTrace, "...TZorOption.Create(" + appName + ")...");
    return option;
}

void TZorOption::WriteBackIfModified() noexcept {
    if (!modified_) return;
    // Each file on its own: one that cannot be written (read-only, broken)
    // must not cost the others the changes. A destructor must not throw, so
    // failures go to the log.
    for (const std::string& line : LoadedFiles) {
        try {
            // A line reads extension=file name, so .xml=/tmp/a.xml gives /tmp/a.xml. Only the
            // first equals sign separates, and later ones belong to the file name.
            Save(line.substr(line.find('=') + 1));
        } catch (const std::exception& e) {
            LogException(e);
        }
    }
}

// The pointer is borrowed, as sections_ keeps the ownership, and is null when no section has
// exactly this name.
TZorOption* TZorOption::Section(std::string_view name) const {
    for (const auto& [sectionName, section] : sections_) {
        if (sectionName == name) return section.get();
    }
    return nullptr;
}

bool TZorOption::IsExcluded(const std::string& name) const {
    return ExcludedProps.IndexOf(name) >= 0;
}

// ReadFrom passes each text from the file through here before it is converted, so what is returned
// is what StoreValue sees.
std::string TZorOption::BeforeLoadProp(const std::string&, const std::string& value) {
    return value;
}

// The counterpart on the way to the file. WriteTo calls it after the comparison with the default,
// which therefore sees the value as it was before this step.
std::string TZorOption::BeforeSaveProp(const std::string&, const std::string& value) {
    return value;
}

const OptionClass& TZorOption::MapPropClass(const OptionClass& declared) { return declared; }

// --- copying and emptiness ---

void TZorOption::Assign(const TZorOption& source) {
    const std::string& mine = Class().name;
    const std::string& theirs = source.Class().name;
    ZTRACE(tlTrace, mine + ".Assign(" + theirs + ")...");
    TZorOption& from = const_cast<TZorOption&>(source);  // read accessors may fill values in
    // If the source is of this class or derived from it, this class's properties are walked and
    // the source's additional ones are ignored. Otherwise the source's properties are walked, and
    // this object must have them all; additional ones of its own keep their values.
    const OptionClass& walked = source.Class().InheritsFrom(Class()) ? Class() : source.Class();
    const OptionClass& other = &walked == &Class() ? source.Class() : Class();
    for (const PropDesc* prop : walked.Properties()) {
        ZTRACE(tlAll, "  copiar propiedad " + Quoted(prop->name) + "...");
        const PropDesc* match = other.FindProperty(prop->name);
        if (match == nullptr) {
            // A throw ends the copy where it stands, and properties handled earlier keep their new
            // values.
            throw Exception("TZorOption.Assign(" + mine + "<-" + theirs + "): No existe la propiedad " +
                            Quoted(prop->name) + " en ambas clases.");
        }
        if (match->kind != prop->kind) {
            throw Exception("TZorOption.Assign(" + mine + "<-" + theirs + "): Propiedad " +
                            Quoted(prop->name) + " con tipo diferente en ambas clases.");
        }
        // Both lookups succeed, since the name was found in the walked class and in the other one.
        // Each side uses its own descriptor, because the accessors belong to the class they are
        // called on.
        const PropDesc& target = *Class().FindProperty(prop->name);
        const PropDesc& origin = *source.Class().FindProperty(prop->name);
        switch (prop->kind) {
            case PropKind::Text:
                target.setText(*this, origin.getText(from));
                break;
            case PropKind::Bool:
            case PropKind::Integer:
            case PropKind::Enum:
                target.setOrdinal(*this, origin.getOrdinal(from));
                break;
            case PropKind::Section: {
                TZorOption* mineSection = Section(prop->name);
                TZorOption* theirSection = source.Section(prop->name);
                if (mineSection == nullptr || theirSection == nullptr) {
                    throw Exception(
                        "Error interno en TZorOption.Assign: no está asignada la subclase de la "
                        "propiedad " + prop->name + " en origen y/o destino.");
                }
                // Sections are copied in place, not exchanged, so pointers to this object's
                // sections stay valid. The call also takes over the section's own settings, such
                // as Excluded.
                mineSection->Assign(*theirSection);
                mineSection->owner_ = this;
                break;
            }
        }
    }
    // LoadedFiles is not among the members copied, so a later write-back still goes to the files
    // this object was loaded from.
    RootName = source.RootName;
    AppName = source.AppName;
    SecondExt = source.SecondExt;
    SaveAll = source.SaveAll;
    RequiredClass = source.RequiredClass;
    Excluded = source.Excluded;
    ExcludedProps.Clear();
    for (const std::string& name : source.ExcludedProps) ExcludedProps.Add(name);
    ZTRACE(tlTrace, "..." + mine + ".Assign(" + theirs + ")...");
}

// Empty means equal to a newly created object of the same class, judged by the text of each value.
// Properties that are not stored or are excluded do not count, whatever they hold.
bool TZorOption::IsEmpty() {
    ZTRACE(tlTrace, "TZorOption.IsEmpty...");
    OptionPtr<> defaults = CreateInstance(Class());
    bool empty = true;
    for (const PropDesc* prop : Class().Properties()) {
        ZTRACE(tlAll, "  comprobar propiedad " + Quoted(prop->name) + "...");
        if (!prop->stored) {
            Trace(tlAll, "  ...NO se comprueba porque no lleva el atributo STORED.");
            continue;
        }
        if (IsExcluded(prop->name)) {
            Trace(tlAll, "  ...NO se comprueba porque se ha excluido.");
            continue;
        }
        if (prop->kind == PropKind::Section) {
            // A section judges itself against defaults of its own class, so the sections inside
            // the local defaults object play no part. A null or excluded section counts as empty.
            TZorOption* section = Section(prop->name);
            if (section == nullptr) {
                Trace(tlAll, "  ...objeto es nulo, no se puede comprobar.");
            } else if (section->Excluded) {
                ZTRACE(tlAll, "  ...nodo " + prop->name + " excluido...");
            } else if (!section->IsEmpty()) {
                empty = false;
                break;
            }
            continue;
        }
        if (ValueText(*prop, *this) != ValueText(*prop, *defaults)) {
            empty = false;
            break;
        }
    }
    ZTRACE(tlTrace, "...TZorOption.IsEmpty");
    return empty;
}

// --- files ---

void TZorOption::Load(const std::string& fileName) {
    // The extension keeps its dot, so Options.XML gives .xml. Both accepted extensions lead to the
    // same XML reader.
    std::string extension = LowerExtension(fileName);
    if (extension != kXmlExt && extension != SecondExt) {
        throw Exception("La extensión del fichero de opciones " + fileName + " está desconocida.");
    }
    LoadXML(fileName);
    // Reached only when LoadXML did not throw, so a refused file is not recorded for the
    // write-back. A file that does not exist is recorded, since LoadXML returns quietly, and the
    // write-back can then create it.
    LoadedFiles.SetValue(extension, fileName);
}

void TZorOption::Save(const std::string& fileName) {
    std::string extension = LowerExtension(fileName);
    if (extension != kXmlExt && extension != SecondExt) {
        throw Exception("La extensión del fichero de opciones " + fileName + " está desconocida.");
    }
    // LoadedFiles is left alone, so saving under another name does not redirect the write-back.
    SaveXML(fileName, false);
}

void TZorOption::LoadXML(const std::string& fileName) {
    ZTRACE(tlTrace, Class().name + ".LoadXML(" + fileName + ")...");
    std::error_code error;
    // A missing file is no error: the options keep the values they have.
    if (!fs::exists(fileName, error)) {
        Trace(tlTrace, "...LoadXML: El fichero no existe.");
        return;
    }
    pugi::xml_document document = ParseFile(fileName);
    // The name of the root element is not compared with RootName, so any root is read.
    ReadFrom(document.document_element());
    ZTRACE(tlTrace, "..." + Class().name + ".LoadXML");
}

void TZorOption::ReadFrom(const pugi::xml_node& element) {
    const std::string elementName = element.name();
    ZTRACE(tlTrace, "InternalLoadXML(" + elementName + ")...");
    // The walk goes over the properties, not over the file: a property the file lacks keeps its
    // present value, and names in the file that match no property are passed over. If a property
    // is there both as attribute and as element, the attribute wins.
    for (const PropDesc* prop : Class().Properties()) {
        ZTRACE(tlAll, "  leer propiedad " + Quoted(prop->name) + "...");
        if (IsExcluded(prop->name)) {
            ZTRACE(tlAll, "...nodo " + prop->name + " excluido...");
            continue;
        }
        // An attribute cannot hold a section.
        pugi::xml_attribute attribute;
        if (prop->kind != PropKind::Section) attribute = FindAttribute(element, prop->name);
        pugi::xml_node child;
        if (attribute) {
            Trace(tlAll, "  ...la propiedad se ha guardado en un atributo del nodo actual...");
        } else if ((child = FindChild(element, prop->name))) {
            Trace(tlAll, "  ...la propiedad se ha guardado en un subnodo...");
        } else {
            Trace(tlAll, "  ...el atributo no se ha guardado en el fichero...");
            continue;
        }
        if (prop->kind == PropKind::Section) {
            TZorOption* section = Section(prop->name);
            if (section == nullptr) {
                Trace(tlAll, "  ...objeto es nulo, no se puede importar.");
            } else if (section->Excluded) {
                ZTRACE(tlAll, "...nodo " + prop->name + " excluido...");
            } else {
                // The section reads its own element in the same way and applies its own
                // ExcludedProps.
                section->ReadFrom(child);
            }
            continue;
        }
        // The value of an element is its first text or CDATA child; an element without one gives
        // an empty text, not null.
        std::string value = BeforeLoadProp(prop->name, attribute ? attribute.value() : child.child_value());
        ZTRACE(tlAll, "  ...Valor=" + Quoted(TracedValue(*prop, value)) + "...");
        std::string failure = elementName + "." + prop->name + ": Error al convertir el valor " +
                              Quoted(value) + " a un " + std::string(KindName(prop->kind));
        try {
            // Errors of the setters are caught as well, so that each message names element and
            // property. The first failure ends the load, with the properties before it already
            // stored.
            StoreValue(*prop, *this, value, failure + ".");
        } catch (const std::exception& e) {
            throw Exception(failure + " (" + e.what() + ")");
        }
    }
    ZTRACE(tlTrace, "...InternalLoadXML(" + elementName + ")");
}

void TZorOption::SaveXML(const std::string& fileName, bool appNameAsRoot) {
    ZTRACE(tlTrace, Class().name + ".SaveXML(" + fileName + ")...");
    // Used only for a new document; an existing file keeps the name of its root element.
    const std::string& rootName = appNameAsRoot ? AppName : RootName;
    pugi::xml_document document;
    std::error_code error;
    bool fresh = !fs::exists(fileName, error);
    if (!fresh) {
        try {
            // The existing file is altered and not replaced, so comments and elements unknown to
            // the program survive the save. Only damage is caught here; a file that cannot be read
            // ends the save.
            document = ParseFile(fileName);
        } catch (const DamagedOptionsFile& damage) {
            // One unreadable file must not block every later save.
            // Kept whatever the trace level: the trace's arguments are only
            // evaluated at an enabled level.
            const std::string kept = KeepDamaged(fileName);
            ZTRACE(tlWarning, std::string(damage.what()) + "; se guarda aparte como " + kept +
                                  " y se escribe uno nuevo");
            document.reset();
            fresh = true;
        }
    }
    if (!fresh) {
        // The text is written as UTF-8 whatever the file declared before.
        pugi::xml_node declaration = document.first_child();
        // XML allows the declaration only at the very start, so a missing one goes in front of
        // everything, comments included.
        if (declaration.type() != pugi::node_declaration) {
            declaration = document.prepend_child(pugi::node_declaration);
            declaration.append_attribute("version").set_value("1.0");
        }
        if (!declaration.attribute("encoding")) declaration.append_attribute("encoding");
        declaration.attribute("encoding").set_value("UTF-8");
    } else {
        // Only a new document needs a root name, so options without one can still be saved over an
        // existing file.
        if (rootName.empty()) {
            throw Exception(
                "No se puede guardar el fichero porque no se ha asignado ningún nombre para la raíz "
                "del fichero xml.");
        }
        pugi::xml_node declaration = document.append_child(pugi::node_declaration);
        declaration.append_attribute("version").set_value("1.0");
        declaration.append_attribute("encoding").set_value("UTF-8");
        document.append_child(rootName.c_str());
    }
    pugi::xml_node root = document.document_element();
    bool holdsSecret = false;
    // The null makes WriteTo create the defaults. holdsSecret is gathered over all sections and
    // can be used only after the call.
    WriteTo(root, nullptr, appNameAsRoot, false, holdsSecret);
    std::ostringstream text;
    // The text is completed in memory, so a throw from WriteTo comes before SaveFile has started.
    document.save(text, kIndent.data(), pugi::format_default, pugi::encoding_utf8);
    // A file with a password in it is the owner's only, also when an older
    // file was readable by others.
    SaveFile(fileName, text.str(), holdsSecret ? SaveFileMode::OwnerOnly : SaveFileMode::KeepExisting);
    Trace(tlTrace, "...SaveXML");
}

// Updates one element and recurses for sections. defaults is the object to compare with: null at
// the root, the matching section of the parent's defaults below it. holdsSecret is set to true
// here but never cleared, so the caller must start it as false.
void TZorOption::WriteTo(pugi::xml_node& element, TZorOption* defaults, bool appNameAsRoot,
                         bool saveAll, bool& holdsSecret) {
    ZTRACE(tlTrace, "InternalSaveSXF(" + std::string(element.name()) + ")...");
    // The start-up's "write every option" switch is set on the root only.
    saveAll = saveAll || SaveAll;
    // Declared outside the block, because defaults points to this object until the method ends.
    OptionPtr<> ownDefaults;
    if (defaults == nullptr) {
        // With a RequiredClass the file is limited to that class's properties and compared with
        // its defaults, so additions of a derived class are not written. Saving under AppName uses
        // the full class.
        const OptionClass& defaultsClass =
            !appNameAsRoot && RequiredClass != nullptr ? *RequiredClass : Class();
        ownDefaults = CreateInstance(defaultsClass);
        defaults = ownDefaults.get();
    }
    for (const PropDesc* defaultProp : defaults->Class().Properties()) {
        const std::string& name = defaultProp->name;
        ZTRACE(tlAll, "  guardar propiedad " + Quoted(name) + "...");
        // The defaults may be of another class than this object, so the property is looked up by
        // name and may be absent.
        const PropDesc* prop = Class().FindProperty(name);
        if (!defaultProp->stored) {
            Trace(tlAll, "  ...NO se guarda porque no lleva el atributo STORED.");
            continue;
        }
        if (IsExcluded(name)) {
            Trace(tlAll, "  ...NO se guarda porque se ha excluido.");
            continue;
        }
        if (prop == nullptr) {
            ZTRACE(tlAll, "  ...NO se guarda porque no existe en la clase " + Class().name +
                              ", solo existe en " + defaults->Class().name + ".");
            continue;
        }
        if (prop->kind != defaultProp->kind) {
            throw Exception(name + ": Tipo del campo " + std::string(KindName(prop->kind)) +
                            " no soportado.");
        }
        // An attribute cannot hold a section; a hand-edited name in another
        // case is reused rather than doubled.
        pugi::xml_attribute attribute;
        if (prop->kind != PropKind::Section) attribute = FindAttribute(element, name);
        pugi::xml_node child;
        if (attribute) {
            Trace(tlAll, "  ...la propiedad se había guardado en un atributo del nodo actual, se "
                         "sustituye su valor...");
        } else if ((child = FindChild(element, name))) {
            Trace(tlAll, "  ...la propiedad se ha guardado en un subnodo, que vamos a reutilizar...");
        }

        if (prop->kind == PropKind::Section) {
            TZorOption* section = Section(name);
            if (section == nullptr) {
                Trace(tlAll, "  ...objeto es nulo, no se puede exportar.");
                continue;
            }
            if (section->Excluded) {
                ZTRACE(tlAll, "  ...nodo " + name + " excluido...");
                continue;
            }
            // Created before its content is known, so a section with nothing to save still leaves
            // an empty element.
            if (!child) child = element.append_child(name.c_str());
            // Passing on the section of the defaults keeps the comparison tied to the class chosen
            // at the root. If it is null, the section creates defaults of its own.
            section->WriteTo(child, defaults->Section(name), false, saveAll, holdsSecret);
            continue;
        }

        std::string value = ValueText(*prop, *this);
        // A password element a hand-edited file holds is left in place below.
        if (prop->secret && (!value.empty() || (child && *child.child_value() != '\0')))
            holdsSecret = true;
        // With a default of 10, a value of 10 is not added while 11 is. saveAll switches the test
        // off, so that defaults are written too.
        if (!saveAll && value == ValueText(*defaultProp, *defaults)) {
            Trace(tlAll, "  ...no se tiene que guardar porque coincide con el valor por defecto...");
            if (attribute) {
                Trace(tlAll, "  ...borramos el atributo...");
                // Left in place, the attribute would bring its old value back at the next load.
                element.remove_attribute(attribute);
            }
            continue;
        }
        value = BeforeSaveProp(name, value);
        if (attribute) {
            ZTRACE(tlAll, "  ...poner nodo o atributo " + name + " con valor " +
                              Quoted(TracedValue(*prop, value)) + "...");
            // A property stays in the form the file already has, attribute or element; a new one
            // becomes an attribute.
            attribute.set_value(value.c_str());
        } else if (child) {
            ZTRACE(tlAll, "  ...poner nodo o atributo " + name + " con valor " +
                              Quoted(TracedValue(*prop, value)) + "...");
            // text() stands for the first text or CDATA child, and set creates one if the element
            // has none.
            child.text().set(value.c_str());
        } else {
            ZTRACE(tlAll, "  ...poner atributo " + name + " con valor " +
                              Quoted(TracedValue(*prop, value)) + "...");
            element.append_attribute(name.c_str()).set_value(value.c_str());
        }
    }
    ZTRACE(tlTrace, "...InternalSaveSXF(" + std::string(element.name()) + ")");
}

}  // namespace zor
