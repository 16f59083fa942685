#pragma once
// The band engine: prepares a design over its datasets into pages
// (preparedreport.h). Bands flow down from the page's top margin: report
// title, page header, column header, master header, master data with its detail and
// subdetail bands, groups with their Condition, footers, report summary,
// the page footer at the foot of the page; a band that does not fit above
// the page footer begins a new page, where the page header and the headers
// marked to repeat print again, unless it stretches and may split: then
// it is cut above the page footer and goes on under the next page's
// headers (stretchedband.h). Groups nest in the order of their headers'
// tops: a change at one level closes the groups inside it (footers
// innermost first) and opens them again (headers outermost first). On a
// page of several columns the data
// bands fill the columns, down or across, between the column header and
// footer. A memo whose highlight condition holds prints in the highlight's
// style. A design that asks for two passes (DoublePass, for TOTALPAGES) is
// prepared twice.
//
// Five events let a program take part, each a std::function that a
// handler replaces, keeping the one it replaced to call it (handlers
// chain): OnBeginDoc, OnBeginPage(page), OnEndBand(band), the context's
// OnGetValue(name, value) and OnEnterRect(memo lines, view).
//
// A sub-report object prints the data bands of another page of the design
// (its headers, data, footers and groups) where it stands in its band, as
// soon as the band has printed; that page is not printed on its own.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/report/preparedreport.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportevaluator.h"
#include "platform/report/reportview.h"
#include "platform/report/textmetrics.h"

namespace zor::report {

class ReportDataSets;
class BandTotals;
struct LaidOutBand;

// A band as OnEndBand sees it.
struct ReportBand {
    std::string name;
    BandType type = BandType::None;
    uint32_t flags = 0;
    std::string condition;  // the group condition, as written
};

using BeginDocEvent = std::function<void()>;
using BeginPageEvent = std::function<void(int page)>;
using EndBandEvent = std::function<void(const ReportBand& band)>;
// memo: the view's memo text, one line per item, before its expressions
// are evaluated; a handler may change it.
using EnterRectEvent = std::function<void(std::vector<std::string>& memo, ReportView& view)>;

class ReportEngine {
public:
    ReportEngine(const ReportDesign& design, const ReportDataSets& dataSets, const TextMetrics& metrics);
    ~ReportEngine();

    // What expressions read; the engine keeps page, line and dataset up to
    // date. Set DATE and TIME here before preparing (they default to now).
    ReportContext& Context() { return context_; }

    BeginDocEvent OnBeginDoc;
    BeginPageEvent OnBeginPage;
    EndBandEvent OnEndBand;
    EnterRectEvent OnEnterRect;
    GetValueEvent& OnGetValue() { return context_.OnGetValue; }

    // The datasets the report reads ("Dataset.Field" lookups).
    const ReportDataSets& DataSets() const { return dataSets_; }

    // Called when the engine is destroyed, so that whoever holds on to it
    // lets go; returns an id for RemoveFreeNotification.
    int AddFreeNotification(std::function<void()> notify);
    void RemoveFreeNotification(int id);

    // Lays the report out. Raises EReportError (or the dataset's error)
    // when an expression, a command or a dataset fails.
    PreparedReport Prepare();

private:
    struct Band;
    struct View;
    using BandList = std::vector<std::unique_ptr<Band>>;
    // The bands of a page a sub-report prints, and the page's left margin
    // (which lines up with the sub-report's left edge).
    struct SubReport {
        BandList bands;
        int marginLeft = 0;
    };

    void RunPass();
    void PreparePage(const DesignPage& page);
    void CollectBands(const DesignPage& page);
    // Objects outside every band go to outside, when given.
    void ReadBands(const DesignPage& page, BandList& bands, Band* outside = nullptr);
    // The data band of a level (0 master, 1 detail, 2 subdetail) over its
    // dataset, with its header, footer and groups, and the levels below.
    // index: which of the level's data bands (and its header and footer,
    // counted the same way); the groups go with the first master.
    void RunLevel(int level, int index = 0);
    // A group of the master: its header, the footer that closes it and the
    // value of its condition while it is open.
    struct Group {
        Band* header = nullptr;
        Band* footer = nullptr;
        std::string value;
    };
    // The groups of the page's master, outermost first.
    std::vector<Group> NestedGroups();
    // Closes groups[from, to), innermost first; atEnd: the data ended, so
    // no new page follows.
    void CloseGroups(std::vector<Group>& groups, std::size_t from, std::size_t to, bool atEnd);
    // Every master data band of the page, one after the other.
    void RunMasters();
    // Prints the sub-report's page where the view stands in band, which
    // printed at bandTop.
    void RunSubReport(const View& view, const Band& band, int bandTop);
    // A group header with "new page after" starts each group but the first
    // on a new page: the break comes when the group changes, and the
    // header's OnEndBand with it, between the group's last page and the
    // next (so a per-copy page counter restarts there).
    static bool BreaksAtGroupEnd(const Band& band);
    // Raises the OnEndBand of the groups whose new page is being taken.
    void EndGroups();
    void PrintHeader(Band& header);
    // The header no longer prints again on each new page.
    void DropRepeatedHeader(const Band* header);
    // Moves a laid-out band's objects onto the page, hiding the repeated
    // values of the memos that hide duplicates.
    void PlaceObjects(std::vector<PreparedObject>& objects);
    // Objects outside every band print once, as the page's first objects.
    void PrintOutsideObjects();
    // A page footer prints where it is put and never begins a page.
    void PrintBand(Band& band, bool pageFooter = false);
    // Prints the pieces of a stretched band laid out at y_ that end above
    // the page footer, each page after the first under its headers; band
    // is left with the last piece, which fits. False when the band cannot
    // be cut where it stands.
    bool PrintPieces(LaidOutBand& band);
    // Where the bands above the page's feet must end: the page footer's
    // and the column footer's tops.
    int FooterTop() const;
    // Columns: data bands, their headers and footers and groups flow in
    // the page's columns; any other band prints across the page below them.
    bool FlowsInColumns(const Band& band) const;
    void EnterColumn();
    void LeaveColumns();
    int PageHeaderHeight() const;
    void StartPage();
    void PrintPageHeaders();
    void EndPage();
    // A band of the page being printed.
    Band* Find(BandType type);
    // A data level's band: the page's, or the sub-report's being printed;
    // index counts the bands of that type.
    Band* FindLevel(BandType type, int index = 0);
    // What a view prints with, read from the design once per report.
    struct View {
        PreparedObject model;
        int top = 0;  // in the design, to place it in its band
        std::vector<std::string> memo;
        uint32_t format = 0;
        std::string formatStr;
        int gapX = 0, gapY = 0;
        DesignHighlight highlight;
        int subPage = -1;
    };
    static View ReadView(const DesignObject& object);
    std::optional<PreparedObject> PrepareObject(const View& view, const Band& band, int top, int left);
    // Whether the memo's highlight condition holds for its text as printed.
    bool Highlighted(const View& view, const std::string& text);
    // Scripts are not run (the designs in use hold none; the census lists
    // any): the first one found is traced as a warning, once a report.
    void WarnScripts(const std::vector<DesignPage>& pages);
    // One warning per class or barcode type and report.
    void WarnUnknownClass(const std::string& className);
    void WarnOnce(const std::string& what, const std::string& message);

    const ReportDesign& design_;
    const ReportDataSets& dataSets_;
    const TextMetrics& metrics_;
    ReportContext context_;
    Evaluator evaluator_;
    std::unique_ptr<BandTotals> totals_;
    BandList bands_;
    std::unique_ptr<Band> outside_;  // what prints outside the bands, on the page's first sheet
    std::map<int, SubReport> subReports_;  // by page index
    BandList* levelBands_ = &bands_;       // where the data levels' bands are found
    std::set<int> runningSubReports_;      // a sub-report never prints itself
    int xShift_ = 0;                       // a sub-report's place: added to what prints
    std::vector<Band*> repeatHeaders_;  // headers printed again on each new page
    std::set<std::string> warned_;
    // A memo that hides duplicates: the text its last print showed, and on
    // which page (the comparison restarts on each page); by band and memo.
    struct ShownValue {
        int page = 0;
        std::string text;
    };
    std::map<std::string, ShownValue> shownValues_;
    std::map<int, std::function<void()>> freeNotifications_;
    int lastNotification_ = 0;
    PreparedReport report_;
    PreparedPage* page_ = nullptr;
    int pageWidth_ = 0, pageHeight_ = 0, paperWidth_ = 0, paperHeight_ = 0;
    int marginTop_ = 0, marginBottom_ = 0;
    int y_ = 0;
    // The page's columns (ColCount), columnStep_ pixels apart.
    int columnCount_ = 1;
    int columnStep_ = 0;
    bool columnsByRows_ = false;  // LayoutOrder loRows: across, then down
    bool inColumns_ = false;
    int column_ = 0;              // the column being filled, from 0
    int cellsInRow_ = 0;          // by rows: the bands in the current row
    int columnTop_ = 0;           // where the page's columns begin
    int columnsBottom_ = 0;       // the lowest end of a column on the page
    int bandPrints_ = 0;
    bool lastPage_ = false;
    bool newPagePending_ = false;
    std::vector<Band*> groupEnds_;  // the group headers whose groups ended (BreaksAtGroupEnd)
};

}  // namespace zor::report
