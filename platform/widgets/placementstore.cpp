#include "platform/widgets/placementstore.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <pugixml.hpp>

#include <cmath>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/keepdamaged.h"
#include "foundation/savefile.h"
#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/xmlparseerror.h"
#include "platform/core/xmlscan.h"
#include "platform/widgets/prompter.h"

namespace zor::widgets {

namespace {

constexpr const char* kStateNames[] = {"wsNormal", "wsMinimized", "wsMaximized"};

bool IsBlank(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    }
    return true;
}

// Where the element begins ('<') and ends (after its '>' or its closing
// tag) in the text it was parsed from.
std::pair<size_t, size_t> ElementSpan(const std::string& text, const pugi::xml_node& element) {
    const size_t from = text.rfind('<', static_cast<size_t>(element.offset_debug()));
    const size_t at = StartTagEnd(text, from);
    if (at == std::string_view::npos) throw Exception("XML mal formado");
    if (text[at - 1] == '/') return {from, at + 1};
    // An element with content: up to its closing tag, past nested ones of the
    // same name.
    std::string open = std::string("<") + element.name();
    std::string close = std::string("</") + element.name();
    int depth = 1;
    for (size_t pos = at + 1; pos < text.size();) {
        size_t nextClose = text.find(close, pos);
        size_t nextOpen = text.find(open, pos);
        if (nextClose == std::string::npos) break;
        if (nextOpen < nextClose) {
            ++depth;
            pos = nextOpen + open.size();
            continue;
        }
        if (--depth == 0) return {from, text.find('>', nextClose) + 1};
        pos = nextClose + close.size();
    }
    throw Exception("XML mal formado");
}

// Where the root's closing tag begins; a root written "<CONFIG/>" is opened
// up first.
size_t RootCloseTag(std::string& text, const pugi::xml_node& root) {
    size_t close = text.rfind(std::string("</") + root.name());
    if (close != std::string::npos) return close;
    auto [from, to] = ElementSpan(text, root);
    size_t slash = text.rfind('/', to - 1);
    std::string closing = std::string("></") + root.name() + ">";
    text.replace(slash, to - slash, closing);
    return slash + 1;
}

// The blank text before the root's first child ("\n  " in an indented file).
std::string ChildIndent(const pugi::xml_node& root) {
    pugi::xml_node first = root.first_child();
    if (first.type() == pugi::node_pcdata && IsBlank(first.value())) return first.value();
    return {};
}

std::optional<int> ReadInt(const pugi::xml_node& element, const char* name) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return std::nullopt;
    std::string text = attribute.value();
    try {
        size_t used = 0;
        int value = std::stoi(text, &used);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string EmptyDocument(const std::string& rootName) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootName + ">\n</" + rootName + ">\n";
}

}  // namespace

PlacementStore::PlacementStore(std::string fileName, std::string rootName)
    : fileName_(std::move(fileName)), rootName_(std::move(rootName)) {}

bool PlacementStore::TooLarge() const {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName_, error);
    return !error && size > kMaxOptionsFileBytes;
}

// A file past the options' size is no options document: the windows open
// where they would without one.
bool PlacementStore::LoadDocument(pugi::xml_document& document) const {
    return !TooLarge() && document.load_file(fileName_.c_str(), pugi::parse_full | pugi::parse_ws_pcdata);
}

std::optional<Placement> PlacementStore::Load(const std::string& formName) const {
    pugi::xml_document document;
    if (!LoadDocument(document)) return std::nullopt;
    pugi::xml_node element = document.document_element().child(formName.c_str());
    if (!element) return std::nullopt;
    std::optional<int> top = ReadInt(element, "Top"), left = ReadInt(element, "Left");
    std::optional<int> width = ReadInt(element, "Width"), height = ReadInt(element, "Height");
    if (!top || !left || !width || !height) return std::nullopt;
    Placement placement{*top, *left, *width, *height};
    std::string state = element.attribute("WindowState").value();
    if (state == kStateNames[1]) placement.state = WindowState::Minimized;
    if (state == kStateNames[2]) placement.state = WindowState::Maximized;
    placement.wasMaximized = std::string(element.attribute("WasMaximized").value()) == "True";
    return placement;
}

void PlacementStore::Save(const std::string& formName, const Placement& placement) const {
    Write(formName, {{"Top", std::to_string(placement.top)},
                               {"Left", std::to_string(placement.left)},
                               {"Width", std::to_string(placement.width)},
                               {"Height", std::to_string(placement.height)},
                               {"WindowState", kStateNames[static_cast<int>(placement.state)]},
                               {"WasMaximized", placement.wasMaximized ? "True" : "False"}});
}

std::optional<int> PlacementStore::LoadValue(const std::string& formName, const std::string& name) const {
    pugi::xml_document document;
    if (!LoadDocument(document)) return std::nullopt;
    pugi::xml_node element = document.document_element().child(formName.c_str());
    if (!element) return std::nullopt;
    return ReadInt(element, name.c_str());
}

void PlacementStore::SaveValue(const std::string& formName, const std::string& name, int value) const {
    Write(formName, {{name, std::to_string(value)}});
}

// A window's position is not worth a dialog at every close: a save that
// fails is traced, and the user hears of it once per file and run (a form
// closing, the next one, the program's exit would each ask again).
void PlacementStore::Write(const std::string& formName,
                           const std::vector<std::pair<std::string, std::string>>& attributes) const {
    try {
        WriteAttributes(formName, attributes);
    } catch (const std::exception& error) {
        Trace(tlError, std::string("PlacementStore.Save(") + formName + "): " + error.what());
        static std::set<std::string> told;
        if (!told.insert(fileName_).second) return;
        try {
            CurrentPrompter().MsgError("No se puede guardar la posición de las ventanas en " + fileName_ + ".\r\n" +
                                       error.what());
        } catch (const std::exception& noDialogs) {
            // Before the dialogs are installed the trace is all there is.
            Trace(tlError, noDialogs.what());
        }
    }
}

void PlacementStore::WriteAttributes(const std::string& formName,
                                     const std::vector<std::pair<std::string, std::string>>& attributes) const {
    std::string text;
    std::error_code error;
    const bool exists = std::filesystem::exists(fileName_, error);
    const bool tooLarge = exists && TooLarge();
    if (exists && !tooLarge) {
        std::ifstream in(fileName_, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        if (!in) throw Exception("No se puede leer " + fileName_ + " para guardar la posición de la ventana");
        text = content.str();
    } else {
        text = EmptyDocument(rootName_);
    }
    pugi::xml_document document;
    pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!result || tooLarge) {
        // As the options save does: the damaged text is kept aside and a new
        // file begins, or every later save would meet the same text.
        const std::string kept = KeepDamaged(fileName_);
        Trace(tlWarning, "Error al leer el fichero de opciones " + fileName_ + ": " +
                             std::string(tooLarge ? "ocupa más de 1 MB" : DescripcionErrorXml(result.status)) +
                             "; se guarda aparte como " + kept + " y se escribe uno nuevo");
        text = EmptyDocument(rootName_);
        document.load_buffer(text.data(), text.size(), pugi::parse_full | pugi::parse_ws_pcdata,
                             pugi::encoding_utf8);
    }
    pugi::xml_node root = document.document_element();
    pugi::xml_node element = root.child(formName.c_str());
    const bool existed = static_cast<bool>(element);
    if (!existed) element = root.append_child(formName.c_str());
    auto set = [&](const char* name, const std::string& value) {
        pugi::xml_attribute attribute = element.attribute(name);
        if (!attribute) attribute = element.append_attribute(name);
        attribute.set_value(value.c_str());
    };
    for (const auto& [name, value] : attributes) set(name.c_str(), value);
    std::ostringstream printed;
    element.print(printed, "", pugi::format_raw, pugi::encoding_utf8);

    // The element's text is spliced into the file's text, so every byte
    // outside it stays as it was (a serialiser would re-space the rest).
    if (existed) {
        auto [from, to] = ElementSpan(text, element);
        text.replace(from, to - from, printed.str());
    } else {
        size_t close = RootCloseTag(text, root);
        size_t at = close;
        while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1]))) --at;
        text.insert(at, ChildIndent(root) + printed.str());
    }
    SaveFile(fileName_, text);
}

Placement CapturePlacement(const QWidget* window) {
    const bool maximized = window->isMaximized();
    const QRect bounds = maximized || window->isMinimized() ? window->normalGeometry() : window->geometry();
    Placement placement{bounds.top(), bounds.left(), bounds.width(), bounds.height()};
    placement.wasMaximized = maximized;
    placement.state = window->isMinimized() ? WindowState::Minimized : WindowState::Normal;
    return placement;
}

QPoint CentredTopLeft(const QSize& size, const QRect& workArea) {
    auto half = [](int room) { return static_cast<int>(std::nearbyint(room * 0.5)); };
    return QPoint(workArea.left() + half(workArea.width() - size.width()),
                  workArea.top() + half(workArea.height() - size.height()));
}

Qt::WindowState RestorePlacement(QWidget* window, const Placement& placement) {
    QRect bounds(placement.left, placement.top, placement.width, placement.height);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect workArea = screen ? screen->availableGeometry() : QRect();
    const QRect desktop = screen ? screen->geometry() : QRect();
    ZTRACE(tlTrace, "Workarea " + std::to_string(workArea.height()) + "/" + std::to_string(workArea.width()) +
                        " - Ventana " + std::to_string(placement.top) + "/" + std::to_string(placement.left));
    ZTRACE(tlTrace, "Desktop  " + std::to_string(desktop.height()) + "/" + std::to_string(desktop.width()) +
                        " - Ventana " + std::to_string(placement.top) + "/" + std::to_string(placement.left));
    bool visible = false;
    for (QScreen* each : QGuiApplication::screens()) {
        // Any part on a screen's work area will do: a screen left of or
        // above the primary has negative coordinates.
        visible = visible || each->availableGeometry().intersects(bounds);
    }
    // A screen that has gone, or a position off the visible area.
    if (!visible) bounds.moveTopLeft(CentredTopLeft(bounds.size(), workArea));
    window->setGeometry(bounds);
    if (placement.state == WindowState::Minimized) return Qt::WindowNoState;
    if (placement.wasMaximized || placement.state == WindowState::Maximized) return Qt::WindowMaximized;
    return Qt::WindowNoState;
}

}  // namespace zor::widgets
