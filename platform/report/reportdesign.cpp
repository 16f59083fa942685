/*
 * Reads and edits a report design held as one pugixml document. FromText parses the text and
 * insists on CONFIG/LazReport; Pages, Objects and FindObject then hand out views that hold a node
 * handle. A getter looks its setting up by path on every call, with a default for an absent one,
 * and a setter writes into the tree that ToText later serialises. The views own nothing, so they
 * must not outlive the ReportDesign they came from. Band types, classes and picture bytes are
 * stored as text, and the tables and hexadecimal functions here convert them.
 */
#include "platform/report/reportdesign.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/core/utf8.h"
#include "platform/report/designnodes.h"
#include "platform/report/designxml.h"
#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

constexpr const char* kNotADesign = "El texto no es un diseño de informe: falta el elemento CONFIG/LazReport.";
constexpr const char* kBadHex = "Los datos hexadecimales de la imagen son erróneos.";

// The position of a name is the numeric value of its BandType, so both lists must keep one order
// and grow together: btMasterData is entry 5 and MasterData is 5. Unknown, 23, lies one past the
// last entry and has no name.
constexpr std::array<std::string_view, 23> kBandTypeNames = {
    "btReportTitle",     "btReportSummary",   "btPageHeader",    "btPageFooter",    "btMasterHeader",
    "btMasterData",      "btMasterFooter",    "btDetailHeader",  "btDetailData",    "btDetailFooter",
    "btSubDetailHeader", "btSubDetailData",   "btSubDetailFooter", "btOverlay",     "btColumnHeader",
    "btColumnFooter",    "btGroupHeader",     "btGroupFooter",   "btCrossHeader",   "btCrossData",
    "btCrossFooter",     "btChild",           "btNone"};

struct KindOfClass {
    std::string_view className;
    ObjectKind kind;
};
constexpr std::array<KindOfClass, 9> kKinds = {{{"TfrBandView", ObjectKind::Band},
                                                {"TfrMemoView", ObjectKind::Memo},
                                                {"TfrRoundRectView", ObjectKind::Memo},
                                                {"TfrShapeView", ObjectKind::Shape},
                                                {"TfrCheckBoxView", ObjectKind::CheckBox},
                                                {"TfrPictureView", ObjectKind::Picture},
                                                {"TfrLineView", ObjectKind::Line},
                                                {"TfrBarcodeView", ObjectKind::Barcode},
                                                {"TfrSubReportView", ObjectKind::SubReport}}};

bool HasPrefix(const char* name, std::string_view prefix) {
    // substr stops at the end of a name shorter than the prefix, which then compares unequal.
    return std::string_view(name).substr(0, prefix.size()) == prefix;
}

// Gives 0 to 15, or -1 for any other character, which HexToBytes turns into an error. Small
// letters are taken too, though BytesToHex writes capitals.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// The match is exact, case included. An empty or missing name gives Unknown and not None, which is
// the value of the stored name btNone.
BandType BandTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kBandTypeNames.size(); ++i)
        if (kBandTypeNames[i] == name) return static_cast<BandType>(i);
    return BandType::Unknown;
}

std::string_view BandTypeName(BandType type) {
    const auto index = static_cast<std::size_t>(type);
    // The bound covers Unknown, and a value cast from outside the enum as well.
    return index < kBandTypeNames.size() ? kBandTypeNames[index] : std::string_view();
}

// DesignObject

std::string DesignObject::Name() const { return ValueAt(node_, "Name", ""); }
std::string DesignObject::ClassName() const { return ValueAt(node_, "ClassName", ""); }

ObjectKind DesignObject::Kind() const {
    // Read once before the loop, since ClassName goes to the document on each call.
    const std::string className = ClassName();
    for (const KindOfClass& entry : kKinds)
        if (entry.className == className) return entry.kind;
    return ObjectKind::Unknown;
}

std::string DesignObject::Typ() const { return ValueAt(node_, "Typ", ""); }
bool DesignObject::Visible() const { return BooleanAt(node_, "Visible", true); }
int DesignObject::Left() const { return static_cast<int>(IntegerAt(node_, "Size/Left", 0)); }
int DesignObject::Top() const { return static_cast<int>(IntegerAt(node_, "Size/Top", 0)); }
int DesignObject::Width() const { return static_cast<int>(IntegerAt(node_, "Size/Width", 0)); }
int DesignObject::Height() const { return static_cast<int>(IntegerAt(node_, "Size/Height", 0)); }

void DesignObject::SetBounds(int left, int top, int width, int height) {
    SetValueAt(node_, "Size/Left", std::to_string(left));
    SetValueAt(node_, "Size/Top", std::to_string(top));
    SetValueAt(node_, "Size/Width", std::to_string(width));
    SetValueAt(node_, "Size/Height", std::to_string(height));
}

uint32_t DesignObject::Flags() const { return static_cast<uint32_t>(IntegerAt(node_, "Flags", 0)); }
void DesignObject::SetFlags(uint32_t flags) { SetValueAt(node_, "Flags", std::to_string(flags)); }
std::string DesignObject::Memo() const { return ValueAt(node_, "Data/Memo", ""); }
void DesignObject::SetMemo(std::string_view text) { SetValueAt(node_, "Data/Memo", text); }
std::string DesignObject::Script() const { return ValueAt(node_, "Data/Script", ""); }
uint32_t DesignObject::Format() const { return static_cast<uint32_t>(IntegerAt(node_, "Data/Format", 0)); }
std::string DesignObject::FormatStr() const { return ValueAt(node_, "Data/FormatStr", ""); }
// A missing fill reads as clNone here; the engine's ReadView reads the setting itself, with
// clWindow as its default.
std::string DesignObject::FillColor() const { return ValueAt(node_, "FillColor", "clNone"); }
std::string DesignObject::Alignment() const { return ValueAt(node_, "Alignment", "taLeftJustify"); }
std::string DesignObject::Layout() const { return ValueAt(node_, "Layout", "tlTop"); }
int DesignObject::Angle() const { return static_cast<int>(IntegerAt(node_, "Angle", 0)); }

DesignFont DesignObject::Font() const {
    DesignFont font;
    font.name = ValueAt(node_, "Font/Name", "");
    font.size = static_cast<int>(IntegerAt(node_, "Font/Size", 10));
    font.color = ValueAt(node_, "Font/Color", "clBlack");
    font.charset = static_cast<int>(IntegerAt(node_, "Font/Charset", 0));
    font.style = ValueAt(node_, "Font/Style", "");
    return font;
}

DesignFrame DesignObject::Frame() const {
    DesignFrame frame;
    frame.color = ValueAt(node_, "Frames/FrameColor", "clBlack");
    frame.style = ValueAt(node_, "Frames/FrameStyle", "frsSolid");
    const std::string width = ValueAt(node_, "Frames/FrameWidth", "1");
    // from_chars ignores the locale: "1.5" reads as 1.5, while "1,5" stops at the comma and gives
    // 1. Text that does not begin with a number leaves the width at its initial 1.
    std::from_chars(width.data(), width.data() + width.size(), frame.width);
    frame.borders = ValueAt(node_, "Frames/FrameBorders", "");
    return frame;
}

std::string DesignObject::HighlightCondition() const { return ValueAt(node_, "Highlight/HighlightStr", ""); }

DesignHighlight DesignObject::Highlight() const {
    // The colours and style come filled with defaults even when there is no highlight, so a caller
    // must test the condition first, as the engine's Highlighted does.
    DesignHighlight highlight;
    highlight.condition = HighlightCondition();
    highlight.fontStyle = static_cast<int>(IntegerAt(node_, "Highlight/FontStyle", 2));
    highlight.fontColor = ValueAt(node_, "Highlight/FontColor", "clBlack");
    highlight.fillColor = ValueAt(node_, "Highlight/FillColor", "clWhite");
    return highlight;
}
BandType DesignObject::BandKind() const { return BandTypeFromName(BandTypeText()); }
std::string DesignObject::BandTypeText() const { return ValueAt(node_, "BandType", ""); }
std::string DesignObject::Condition() const { return ValueAt(node_, "Condition", ""); }
std::string DesignObject::DatasetStr() const { return ValueAt(node_, "DatasetStr", ""); }
std::string DesignObject::ChildBand() const { return ValueAt(node_, "Child", ""); }

std::string DesignObject::PictureType() const {
    // The extension is an attribute of Type, not its value. pugixml answers an empty string for a
    // missing node or attribute, so an object without a picture gives "".
    return ChildAt(node_, "Picture/Type").attribute("Ext").value();
}

// Decodes the digits anew on every call, and raises EReportError on bad ones.
std::vector<uint8_t> DesignObject::PictureData() const { return HexToBytes(ValueAt(node_, "Picture/Data", "")); }

void DesignObject::SetPicture(std::string_view typeExtension, const std::vector<uint8_t>& bytes) {
    // Type is written before it is looked up, so that there is an element to carry Ext.
    SetValueAt(node_, "Picture/Type", "255");
    pugi::xml_node type = ChildAt(node_, "Picture/Type");
    pugi::xml_attribute ext = type.attribute("Ext");
    // An Ext already there is reused, so replacing a picture does not leave two of them.
    if (!ext) ext = type.prepend_attribute("Ext");
    // The copy ends the text with a null character, which set_value needs and a string_view does
    // not promise.
    ext.set_value(std::string(typeExtension).c_str());
    // Size counts bytes, not digits: three bytes store a Size of 3 and six digits of Data.
    SetValueAt(node_, "Picture/Size", std::to_string(bytes.size()));
    SetValueAt(node_, "Picture/Data", BytesToHex(bytes));
}

std::string DesignObject::BarcodeSetting(const char* name) const {
    return node_.child("BarCode").attribute(name).value();
}

int DesignObject::SubPage() const { return static_cast<int>(IntegerAt(node_, "SubPage", -1)); }

// The engine's screen pixels: 93 to the inch, less 2.2 % across and 1.5 %
// down, rounded half to even. So A4 is 752 x 1071 and, turned, 1064 x 758.
int PageWidthPixels(int tenthsOfMillimetre) {
    // An inch is 254 tenths of a millimetre, so 2100 gives 2100 * 90.998 / 254, about 752.3, and
    // rounds to 752.
    return static_cast<int>(std::nearbyint(tenthsOfMillimetre * (93 / 1.022) / 254));
}
int PageHeightPixels(int tenthsOfMillimetre) {
    // The divisor is smaller than the one across, so the same length takes more pixels down: 2100
    // is 758 here and 752 there.
    return static_cast<int>(std::nearbyint(tenthsOfMillimetre * (93 / 1.015) / 254));
}

// DesignPage

int DesignPage::PixelWidth() const {
    const int width = Width();
    const int height = Height();
    // Turned only while the stored size is upright, so a landscape page already stored wider than
    // tall is not turned twice. A landscape 2100 x 2970 takes 2970 as its width, 1064 pixels.
    return PageWidthPixels(Landscape() && width < height ? height : width);
}

int DesignPage::PixelHeight() const {
    const int width = Width();
    const int height = Height();
    // The test must stay the same as in PixelWidth, or both directions could take the same side of
    // the sheet.
    return PageHeightPixels(Landscape() && width < height ? width : height);
}

std::string DesignPage::Name() const { return ValueAt(node_, "Name", ""); }
std::string DesignPage::ClassName() const { return ValueAt(node_, "ClassName", ""); }
int DesignPage::Width() const { return static_cast<int>(IntegerAt(node_, "Width", 0)); }
int DesignPage::Height() const { return static_cast<int>(IntegerAt(node_, "Height", 0)); }
int DesignPage::PaperSize() const { return static_cast<int>(IntegerAt(node_, "PgSize", 0)); }
// Anything but this exact text, a missing setting included, counts as portrait.
bool DesignPage::Landscape() const { return ValueAt(node_, "Orientation", "") == "poLandscape"; }
int DesignPage::MarginLeft() const { return static_cast<int>(IntegerAt(node_, "Margins/left", 0)); }
int DesignPage::MarginTop() const { return static_cast<int>(IntegerAt(node_, "Margins/Top", 0)); }
int DesignPage::MarginRight() const { return static_cast<int>(IntegerAt(node_, "Margins/Right", 0)); }
int DesignPage::MarginBottom() const { return static_cast<int>(IntegerAt(node_, "Margins/Bottom", 0)); }
bool DesignPage::UseMargins() const { return BooleanAt(node_, "UseMargins", true); }
int DesignPage::ColumnCount() const { return static_cast<int>(IntegerAt(node_, "ColCount", 1)); }
int DesignPage::ColumnGap() const { return static_cast<int>(IntegerAt(node_, "ColGap", 0)); }
std::string DesignPage::LayoutOrder() const { return ValueAt(node_, "LayoutOrder", "loColumns"); }
std::string DesignPage::Script() const { return ValueAt(node_, "Script", ""); }

std::vector<DesignObject> DesignPage::Objects() const {
    std::vector<DesignObject> objects;
    // Objects are known by the start of their element name; ObjectCount shares it and is left out.
    // The views write through to the document, so changing one in the returned list changes the
    // design.
    for (const pugi::xml_node& child : node_.children())
        if (HasPrefix(child.name(), "Object") && child.name() != std::string_view("ObjectCount"))
            objects.emplace_back(child);
    return objects;
}

// ReportDesign

ReportDesign::ReportDesign() : document_(std::make_unique<pugi::xml_document>()) {}
ReportDesign::~ReportDesign() = default;
// The document sits on the heap and a move hands over its pointer, so nodes already held by pages
// and objects stay valid. A design moved from has no document: assign to it before calling its
// methods again.
ReportDesign::ReportDesign(ReportDesign&&) noexcept = default;
ReportDesign& ReportDesign::operator=(ReportDesign&&) noexcept = default;

ReportDesign ReportDesign::FromText(std::string_view text) {
    ReportDesign design;
    ParseDesignXml(text, *design.document_);
    design.sourceSize_ = text.size();
    if (!design.Root()) {
        int line = 1;
        int column = 1;
        const pugi::xml_node config = design.document_->document_element();
        // offset_debug is the element's name, one past its "<".
        if (config && config.offset_debug() > 0)
            LineAndColumn(text, static_cast<std::size_t>(config.offset_debug() - 1), line, column);
        throw EDesignError(kNotADesign, line, column);
    }
    return design;
}

std::string ReportDesign::ToText() const { return WriteDesignXml(*document_, sourceSize_); }

// A missing CONFIG gives an empty node, whose child is empty too, so the result can simply be
// tested as a bool.
pugi::xml_node ReportDesign::Root() const { return document_->child("CONFIG").child("LazReport"); }
std::string ReportDesign::Title() const { return ValueAt(Root(), "Title", ""); }
void ReportDesign::SetTitle(std::string_view title) { SetValueAt(Root(), "Title", title); }
std::string ReportDesign::Version() const { return ValueAt(Root(), "Version", ""); }
std::string ReportDesign::Script() const { return ValueAt(Root(), "Script", ""); }
bool ReportDesign::DoublePass() const { return BooleanAt(Root(), "Pages/DoublePass", false); }

std::vector<DesignPage> ReportDesign::Pages() const {
    std::vector<DesignPage> pages;
    // A page's place in this list is its number: the engine uses SubPage as an index into it.
    // FVal, which holds the variables, does not start with Page and is passed over.
    for (const pugi::xml_node& child : Root().child("Pages").children())
        if (HasPrefix(child.name(), "Page") && child.name() != std::string_view("PageCount"))
            pages.emplace_back(child);
    return pages;
}

std::vector<DesignVariable> ReportDesign::Variables() const {
    std::vector<DesignVariable> variables;
    for (const pugi::xml_node& child : Root().child("Pages").child("FVal").children()) {
        if (!HasPrefix(child.name(), "Objects")) continue;
        DesignVariable variable;
        variable.name = ValueAt(child, "Item", "");
        variable.typ = static_cast<int>(IntegerAt(child, "Typ", 0));
        variable.otherKind = static_cast<int>(IntegerAt(child, "OtherKind", 0));
        variable.dataset = ValueAt(child, "Dataset", "");
        variable.field = ValueAt(child, "Field", "");
        // A typ of 2 is an expression only together with an otherKind of 1; 2 with 0 becomes
        // Other. Both numbers stay in the variable as read, whatever the kind.
        if (variable.typ == 0)
            variable.kind = DesignVariable::Kind::NotAssigned;
        else if (variable.typ == 1)
            variable.kind = DesignVariable::Kind::Field;
        else if (variable.typ == 2 && variable.otherKind == 1)
            variable.kind = DesignVariable::Kind::Expression;
        else
            variable.kind = DesignVariable::Kind::Other;
        variables.push_back(std::move(variable));
    }
    return variables;
}

DesignObject ReportDesign::FindObject(std::string_view name) const {
    // The first match wins, by page and then by document order. With no match the result tests
    // false.
    for (const DesignPage& page : Pages())
        for (const DesignObject& object : page.Objects())
            if (Utf8SameText(object.Name(), name)) return object;
    return DesignObject();
}

std::vector<uint8_t> HexToBytes(std::string_view hex) {
    // Empty text passes this test and gives no bytes.
    if (hex.size() % 2 != 0) throw EReportError(kBadHex);
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) throw EReportError(kBadHex);
        // "4A" gives 4 * 16 + 10 = 74.
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return bytes;
}

std::string BytesToHex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The high four bits go first, as HexToBytes expects: 74 gives the digits 4 and A.
    for (uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace zor::report
