#pragma once
// A report design over its XML document. The document is the only store:
// the classes below are views that read and write the settings of one node
// in place, so whatever the layer does not model (an unknown object class,
// an element or attribute a newer engine added) stays in the document and
// goes back out unchanged, and editing one object leaves every other node
// as it was.
//
// Units (docs/report-format.md): positions and sizes of objects and the
// margins are page pixels, about 91 per inch (A4 is 752 x 1071), measured
// from the page's corner; page width and height are tenths of a millimetre.

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor::report {

// What an object is, from its class name. Unknown classes are kept opaque.
// A round rectangle is a memo drawn with round corners and a shadow.
enum class ObjectKind { Band, Memo, Picture, Line, Barcode, SubReport, Shape, CheckBox, Unknown };

// Band types of the engine, in the order of their names in the design.
enum class BandType {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    MasterHeader,
    MasterData,
    MasterFooter,
    DetailHeader,
    DetailData,
    DetailFooter,
    SubDetailHeader,
    SubDetailData,
    SubDetailFooter,
    Overlay,
    ColumnHeader,
    ColumnFooter,
    GroupHeader,
    GroupFooter,
    CrossHeader,
    CrossData,
    CrossFooter,
    Child,
    None,
    Unknown,  // a name this layer does not know; the text is kept
};

BandType BandTypeFromName(std::string_view name);
// "btMasterData" and so on; "" for Unknown.
std::string_view BandTypeName(BandType type);

// Flags of a band (the Flags setting of a band object).
inline constexpr uint32_t kBandStretched = 0x01;
inline constexpr uint32_t kBandNewPageAfter = 0x02;
inline constexpr uint32_t kBandPrintIfSubsetEmpty = 0x04;
inline constexpr uint32_t kBandPageBreak = 0x08;  // a stretched band may be cut at the page's foot
inline constexpr uint32_t kBandOnFirstPage = 0x10;
inline constexpr uint32_t kBandOnLastPage = 0x20;
inline constexpr uint32_t kBandRepeatHeader = 0x40;
// Flags of a memo.
inline constexpr uint32_t kMemoStretched = 0x01;
inline constexpr uint32_t kMemoWordWrap = 0x02;
inline constexpr uint32_t kMemoHideDuplicates = 0x10;  // a value equal to the row above's is not drawn
inline constexpr uint32_t kMemoHideZeros = 0x80;
// Flags of a picture.
inline constexpr uint32_t kPictureStretched = 0x01;
inline constexpr uint32_t kPictureCenter = 0x02;
inline constexpr uint32_t kPictureKeepRatio = 0x04;

struct DesignFont {
    std::string name;
    int size = 10;         // points
    std::string color;     // a colour name or "$00BBGGRR"
    int charset = 0;
    std::string style;     // "fsBold,fsItalic,fsUnderline,fsStrikeOut", any of them
};

// A memo's highlight: when the condition holds as the memo prints, the
// memo takes this font style, font colour and fill. The style is a number:
// 1 italic, 2 bold, 4 underline, 8 strike-out (the designer's default, 2,
// is bold).
struct DesignHighlight {
    std::string condition;  // "" for none
    int fontStyle = 2;
    std::string fontColor;
    std::string fillColor;
};

struct DesignFrame {
    std::string color;
    std::string style;     // frsSolid, frsDash, frsDot, frsDashDot, frsDashDotDot, frsDouble
    double width = 1;
    std::string borders;   // "frbLeft,frbTop,frbRight,frbBottom", any of them
};

// One object of a page: a band or a view.
class DesignObject {
public:
    DesignObject() = default;
    explicit DesignObject(pugi::xml_node node) : node_(node) {}
    explicit operator bool() const { return bool(node_); }
    pugi::xml_node Node() const { return node_; }

    std::string Name() const;
    std::string ClassName() const;
    ObjectKind Kind() const;
    std::string Typ() const;  // gtBand, gtMemo, gtPicture, gtLine, gtAddIn, gtSubReport
    bool Visible() const;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    uint32_t Flags() const;
    void SetFlags(uint32_t flags);

    // Memo text with its line breaks; every expression view has one.
    std::string Memo() const;
    void SetMemo(std::string_view text);
    // Script of the object (run before it prints); "" when none.
    std::string Script() const;
    uint32_t Format() const;     // display format (see reportformat.h)
    std::string FormatStr() const;
    std::string FillColor() const;
    std::string Alignment() const;  // taLeftJustify, taRightJustify, taCenter
    std::string Layout() const;     // tlTop, tlCenter, tlBottom
    int Angle() const;
    DesignFont Font() const;
    DesignFrame Frame() const;
    std::string HighlightCondition() const;
    DesignHighlight Highlight() const;

    // Bands.
    BandType BandKind() const;
    std::string BandTypeText() const;
    std::string Condition() const;   // group condition
    std::string DatasetStr() const;  // report dataset of a data band
    std::string ChildBand() const;

    // Pictures: the stored picture's type extension ("png", "bmp", "jpg"...)
    // and its bytes, decoded from the hexadecimal Data.
    std::string PictureType() const;
    std::vector<uint8_t> PictureData() const;
    void SetPicture(std::string_view typeExtension, const std::vector<uint8_t>& bytes);

    // An attribute of the BarCode element of a barcode object ("BarType").
    std::string BarcodeSetting(const char* name) const;

    // Sub-reports: the page (from 0) whose bands the sub-report prints; -1
    // when it names none.
    int SubPage() const;

private:
    pugi::xml_node node_;
};

// Page size in page pixels from tenths of a millimetre. The engine's paper
// table gives A4 (2100 x 2970) as 752 x 1071 page pixels: a little more
// pixels to the millimetre down than across, so a landscape A4 is
// 1064 x 758.
int PageWidthPixels(int tenthsOfMillimetre);
int PageHeightPixels(int tenthsOfMillimetre);

class DesignPage {
public:
    explicit DesignPage(pugi::xml_node node) : node_(node) {}
    pugi::xml_node Node() const { return node_; }

    std::string Name() const;
    std::string ClassName() const;
    int Width() const;    // tenths of a millimetre
    int Height() const;
    int PaperSize() const;  // the printer's paper code (9 = A4)
    bool Landscape() const;
    // The sheet in page pixels, turned for a landscape page.
    int PixelWidth() const;
    int PixelHeight() const;
    int MarginLeft() const;  // page pixels
    int MarginTop() const;
    int MarginRight() const;
    int MarginBottom() const;
    bool UseMargins() const;
    int ColumnCount() const;
    int ColumnGap() const;
    // How data bands fill the columns: "loColumns" down each column, then
    // across; "loRows" across the columns, then down.
    std::string LayoutOrder() const;
    std::string Script() const;

    // The page's objects in document order (bands and views alike).
    std::vector<DesignObject> Objects() const;

private:
    pugi::xml_node node_;
};

// A report variable defined in the design (the designer's variable list).
struct DesignVariable {
    enum class Kind { NotAssigned, Field, Expression, Other };
    std::string name;
    Kind kind = Kind::NotAssigned;
    std::string dataset;  // Field: the dataset
    std::string field;    // Field: the field; Expression: the expression
    int typ = 0;          // as stored, for kinds this layer does not evaluate
    int otherKind = 0;
};

class ReportDesign {
public:
    ReportDesign();
    ~ReportDesign();
    ReportDesign(ReportDesign&&) noexcept;
    ReportDesign& operator=(ReportDesign&&) noexcept;

    // Reads a design text (raw bytes as stored, UTF-8). Raises EDesignError
    // with line and column for text that is not XML or is not a design.
    static ReportDesign FromText(std::string_view text);
    std::string ToText() const;

    pugi::xml_document& Document() { return *document_; }
    const pugi::xml_document& Document() const { return *document_; }
    // The LazReport element under CONFIG.
    pugi::xml_node Root() const;

    std::string Title() const;
    void SetTitle(std::string_view title);
    std::string Version() const;
    std::string Script() const;
    bool DoublePass() const;

    std::vector<DesignPage> Pages() const;
    std::vector<DesignVariable> Variables() const;
    // The object of that name on any page (names compared ignoring case).
    DesignObject FindObject(std::string_view name) const;

private:
    std::unique_ptr<pugi::xml_document> document_;
    std::size_t sourceSize_ = 0;
};

// Hexadecimal picture data ("89504E47...") to bytes and back (upper case,
// as the engine writes it). Raises EReportError on a character that is no
// hexadecimal digit or an odd length.
std::vector<uint8_t> HexToBytes(std::string_view hex);
std::string BytesToHex(const std::vector<uint8_t>& bytes);

}  // namespace zor::report
