#include "platform/report/designedit.h"

#include <charconv>
#include <set>

#include "platform/core/utf8.h"
#include "platform/report/designnodes.h"
#include "platform/report/designxml.h"
#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

constexpr const char* kCannotAdd =
    "Error interno: no se puede añadir un objeto de esa clase al diseño.";

// An empty A4 page, as the engine writes a new report.
constexpr const char* kNewDesign = R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
  <LazReport>
    <Version Value="31"/>
    <Title Value=""/>
    <Subject Value=""/>
    <KeyWords Value=""/>
    <Comments Value=""/>
    <ReportCreateDate Value=""/>
    <ReportLastChange Value=""/>
    <ReportVersionBuild Value=""/>
    <ReportVersionMajor Value=""/>
    <ReportVersionMinor Value=""/>
    <ReportVersionRelease Value=""/>
    <ReportAutor Value=""/>
    <Script Value=""/>
    <Pages>
      <PrintToDefault Value="False"/>
      <DoublePass Value="False"/>
      <SelectedPrinter Value=""/>
      <PageCount Value="1"/>
      <Page1>
        <Name Value="Page1"/>
        <ClassName Value="TfrPageReport"/>
        <Visible Value="True"/>
        <Width Value="2100"/>
        <Height Value="2970"/>
        <Script Value=""/>
        <PgSize Value="9"/>
        <Margins>
          <left Value="36"/>
          <Top Value="36"/>
          <Right Value="36"/>
          <Bottom Value="36"/>
        </Margins>
        <Orientation Value="poPortrait"/>
        <UseMargins Value="True"/>
        <PrintToPrevPage Value="False"/>
        <ColCount Value="1"/>
        <ColGap Value="0"/>
        <LayoutOrder Value="loColumns"/>
        <ObjectCount Value="0"/>
      </Page1>
      <FVal>
        <Count Value="0"/>
      </FVal>
      <ParentVars Value=""/>
    </Pages>
    <DetailReports>
      <Count Value="0"/>
    </DetailReports>
  </LazReport>
</CONFIG>
)";

// The settings of each class, in the engine's order; Name, Size and the
// class-specific values are filled in afterwards.
constexpr const char* kBand = R"(<Object>
  <Name Value=""/>
  <ClassName Value="TfrBandView"/>
  <Visible Value="True"/>
  <Typ Value="gtBand"/>
  <StreamMode Value="0"/>
  <Size><Left Value="0"/><Top Value="0"/><Width Value="0"/><Height Value="0"/></Size>
  <Flags Value="48"/>
  <Data><Script Value=""/><GapX Value="0"/><GapY Value="0"/></Data>
  <Tag Value=""/>
  <FURLInfo Value=""/>
  <Frames><Restrictions Value=""/></Frames>
  <BandType Value=""/>
  <Condition Value=""/>
  <DatasetStr Value=""/>
  <Child Value=""/>
</Object>)";

constexpr const char* kMemo = R"(<Object>
  <Name Value=""/>
  <ClassName Value="TfrMemoView"/>
  <Visible Value="True"/>
  <Typ Value="gtMemo"/>
  <StreamMode Value="0"/>
  <Size><Left Value="0"/><Top Value="0"/><Width Value="0"/><Height Value="0"/></Size>
  <Flags Value="3"/>
  <FillColor Value="clNone"/>
  <Frames><FrameColor Value="clBlack"/><FrameStyle Value="frsSolid"/><FrameWidth Value="1"/><FrameBorders Value=""/><Restrictions Value=""/></Frames>
  <Data><Format Value="556"/><FormatStr Value=""/><Memo Value=""/><Script Value=""/><GapX Value="0"/><GapY Value="0"/><OnClick Value=""/><OnMouseEnter Value=""/><OnMouseLeave Value=""/><DetailReport Value=""/><ParagraphGap Value="0"/><LineSpacing Value="2"/></Data>
  <Tag Value=""/>
  <FURLInfo Value=""/>
  <Font><Name Value="Arial"/><Size Value="10"/><Color Value="clBlack"/><Charset Value="0"/><Style Value=""/></Font>
  <Highlight><FontStyle Value="2"/><FontColor Value="clBlack"/><FillColor Value="clWhite"/><HighlightStr Value=""/></Highlight>
  <Alignment Value="taLeftJustify"/>
  <Layout Value="tlTop"/>
  <Angle Value="0"/>
  <Justify Value="False"/>
  <Cursor Value="0"/>
</Object>)";

constexpr const char* kPicture = R"(<Object>
  <Name Value=""/>
  <ClassName Value="TfrPictureView"/>
  <Visible Value="True"/>
  <Typ Value="gtPicture"/>
  <StreamMode Value="0"/>
  <Size><Left Value="0"/><Top Value="0"/><Width Value="0"/><Height Value="0"/></Size>
  <Flags Value="5"/>
  <FillColor Value="clNone"/>
  <Frames><FrameColor Value="clBlack"/><FrameStyle Value="frsSolid"/><FrameWidth Value="1"/><FrameBorders Value=""/><Restrictions Value=""/></Frames>
  <Data><Memo Value=""/><Script Value=""/><GapX Value="0"/><GapY Value="0"/></Data>
  <Tag Value=""/>
  <FURLInfo Value=""/>
  <Picture><SharedName Value=""/><Type Value="0"/><Size Value="0"/></Picture>
</Object>)";

constexpr const char* kLine = R"(<Object>
  <Name Value=""/>
  <ClassName Value="TfrLineView"/>
  <Visible Value="True"/>
  <Typ Value="gtLine"/>
  <StreamMode Value="0"/>
  <Size><Left Value="0"/><Top Value="0"/><Width Value="0"/><Height Value="0"/></Size>
  <Flags Value="0"/>
  <Frames><FrameColor Value="clBlack"/><FrameStyle Value="frsSolid"/><FrameWidth Value="1"/><Restrictions Value=""/></Frames>
  <Tag Value=""/>
  <FURLInfo Value=""/>
  <Data><GapX Value="0"/><GapY Value="0"/></Data>
</Object>)";

bool IsObjectElement(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    return name.size() > 6 && name.substr(0, 6) == "Object" && name != "ObjectCount";
}

int ObjectCountOf(const pugi::xml_node& page) {
    int count = 0;
    for (const pugi::xml_node& child : page.children())
        if (IsObjectElement(child)) ++count;
    return count;
}

// The template's element as ObjectN of the page, before ObjectCount (or
// last), with ObjectCount updated.
DesignObject AppendObject(DesignPage page, const char* templateText, std::string_view name) {
    pugi::xml_document source;
    source.load_string(templateText);
    pugi::xml_node pageNode = page.Node();
    const int number = ObjectCountOf(pageNode) + 1;
    pugi::xml_node count = pageNode.child("ObjectCount");
    pugi::xml_node node = count ? pageNode.insert_copy_before(source.first_child(), count)
                                : pageNode.append_copy(source.first_child());
    node.set_name(("Object" + std::to_string(number)).c_str());
    SetValueAt(pageNode, "ObjectCount", std::to_string(number));
    DesignObject object(node);
    SetValueAt(node, "Name", name);
    return object;
}

}  // namespace

ReportDesign NewDesign() {
    return ReportDesign::FromText(kNewDesign);
}

void EnsurePage(ReportDesign& design) {
    if (!design.Pages().empty()) return;
    const ReportDesign blank = NewDesign();
    const pugi::xml_node blankPages = blank.Root().child("Pages");
    pugi::xml_node pages = design.Root().child("Pages");
    if (!pages) {
        design.Root().append_copy(blankPages);
        return;
    }
    for (const pugi::xml_node& child : blankPages.children())
        if (!pages.child(child.name())) pages.append_copy(child);
}

DesignObject AddBand(DesignPage page, BandType type, std::string_view name, int top, int height) {
    DesignObject band = AppendObject(page, kBand, name);
    band.SetBounds(0, top, page.PixelWidth(), height);
    SetValueAt(band.Node(), "BandType", BandTypeName(type));
    return band;
}

DesignObject AddView(DesignPage page, ObjectKind kind, std::string_view name, int left, int top,
                     int width, int height) {
    const char* templateText = kind == ObjectKind::Memo      ? kMemo
                               : kind == ObjectKind::Picture ? kPicture
                               : kind == ObjectKind::Line    ? kLine
                                                             : nullptr;
    if (!templateText) throw EReportError(kCannotAdd);
    DesignObject view = AppendObject(page, templateText, name);
    view.SetBounds(left, top, width, height);
    return view;
}

void RemoveObject(DesignPage page, DesignObject object) {
    pugi::xml_node pageNode = page.Node();
    pageNode.remove_child(object.Node());
    int number = 0;
    for (pugi::xml_node child : pageNode.children())
        if (IsObjectElement(child)) child.set_name(("Object" + std::to_string(++number)).c_str());
    SetValueAt(pageNode, "ObjectCount", std::to_string(number));
}

std::string UniqueObjectName(const ReportDesign& design, std::string_view prefix) {
    std::set<int> used;
    for (const DesignPage& page : design.Pages())
        for (const DesignObject& object : page.Objects()) {
            const std::string name = object.Name();
            if (name.size() <= prefix.size() ||
                !Utf8SameText(name.substr(0, prefix.size()), prefix))
                continue;
            int number = 0;
            const char* end = name.data() + name.size();
            const auto [ptr, error] = std::from_chars(name.data() + prefix.size(), end, number);
            if (error == std::errc() && ptr == end) used.insert(number);
        }
    int number = 1;
    while (used.count(number)) ++number;
    return std::string(prefix) + std::to_string(number);
}

}  // namespace zor::report
