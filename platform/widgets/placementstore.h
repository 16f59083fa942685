#pragma once
// Window placement per form in the per-installation options file: one
// element named after the form, under the root, holding Top, Left, Width,
// Height, WindowState and WasMaximized. Everything else in the file stays
// byte for byte as it was. The options object merges its own save into
// what the file holds at that moment, so placements written during the run
// survive its save at exit.

#include <QRect>
#include <Qt>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
}

class QWidget;

namespace zor::widgets {

enum class WindowState { Normal, Minimized, Maximized };

struct Placement {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    WindowState state = WindowState::Normal;
    bool wasMaximized = false;

    bool operator==(const Placement&) const = default;
};

class PlacementStore {
public:
    // rootName names the root of a file that does not exist yet.
    explicit PlacementStore(std::string fileName, std::string rootName = "CONFIG");

    // The form's stored placement; none when the file or the element is
    // missing or a number does not read.
    std::optional<Placement> Load(const std::string& formName) const;
    // Writes the form's element (atomically; a new file is readable by its
    // owner only). A file whose text is no XML is kept aside as
    // "<file>.damaged" and a new one written. A save that fails is traced
    // and told to the user once per file and run; it never raises.
    void Save(const std::string& formName, const Placement& placement) const;

    // Another integer of the form's element ("PanelDet.Height"), written
    // beside the placement and kept by its saves.
    std::optional<int> LoadValue(const std::string& formName, const std::string& name) const;
    void SaveValue(const std::string& formName, const std::string& name, int value) const;

    const std::string& FileName() const { return fileName_; }

private:
    // Past the size of an options file (kMaxOptionsFileBytes).
    bool TooLarge() const;
    bool LoadDocument(pugi::xml_document& document) const;
    void Write(const std::string& formName, const std::vector<std::pair<std::string, std::string>>& attributes) const;
    void WriteAttributes(const std::string& formName,
                         const std::vector<std::pair<std::string, std::string>>& attributes) const;

    std::string fileName_;
    std::string rootName_;
};

// What is stored for the window now: the normal bounds, and for a
// maximised window the normal state with WasMaximized set.
Placement CapturePlacement(const QWidget* window);

// Gives the window the stored bounds, centred on the work area of its
// screen when the stored position lies on no screen's work area, and
// returns the state to apply once the window exists (a window stored
// minimised opens normal; one that was maximised opens maximised).
Qt::WindowState RestorePlacement(QWidget* window, const Placement& placement);

// The top-left corner that centres a window of that size on the work area
// (halves round to even).
QPoint CentredTopLeft(const QSize& size, const QRect& workArea);

}  // namespace zor::widgets
