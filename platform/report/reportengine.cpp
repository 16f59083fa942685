/*
 * Turns a design and its datasets into prepared pages of laid-out objects. Prepare runs one pass,
 * or two for a double-pass design; a pass takes the design's pages in turn, where PreparePage
 * reads the bands and RunLevel walks the datasets, calling PrintBand row by row. PrintBand
 * evaluates the objects, places them at y_ and begins new columns and pages. It shares y_, page_,
 * the column state and context_ with StartPage, EndPage and RunSubReport, which print bands
 * themselves, so a member read before a band prints may differ after it.
 */
#include "platform/report/reportengine.h"

#include <algorithm>
#include <utility>

#include "foundation/trace.h"
#include "platform/core/datetime.h"
#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/report/bandtotals.h"
#include "platform/report/barcodesymbols.h"
#include "platform/report/designlimits.h"
#include "platform/report/designnodes.h"
#include "platform/report/designwarnings.h"
#include "platform/report/drawingsettings.h"
#include "platform/report/memohighlight.h"
#include "platform/report/memolayout.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportformat.h"
#include "platform/report/rotatedmemo.h"
#include "platform/report/stretchedband.h"

namespace zor::report {
namespace {

// A line break ends a line and carriage returns are dropped: "a\r\nb\n" gives a and b, with no
// empty third line. Empty text gives no lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// No break follows the last line, so one empty line and no lines both give ""; PrepareObject looks
// at the list itself to tell them apart.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace

// A band as read for the page being prepared. Groups, repeatHeaders_ and groupEnds_ hold plain
// pointers to it, so the lists of bands must not be rebuilt while a page prints.
struct ReportEngine::Band {
    DesignObject object;
    std::string name;
    BandType type = BandType::None;
    uint32_t flags = 0;
    int top = 0;
    int height = 0;
    std::string condition;
    std::string child;
    // Null for a band without a dataset of its own: a data band is then skipped with a warning,
    // and any other prints from the current dataset.
    DataSet* dataSet = nullptr;
    std::vector<View> objects;
    BandList* list = nullptr;  // the bands it is one of (its child is there)

    ReportBand Info() const { return {name, type, flags, condition}; }
};

ReportEngine::ReportEngine(const ReportDesign& design, const ReportDataSets& dataSets, const TextMetrics& metrics)
    : design_(design), dataSets_(dataSets), metrics_(metrics), evaluator_(context_),
      totals_(std::make_unique<BandTotals>()) {
    context_.SetDesign(&design_);
    context_.dataSets = &dataSets_;
    // The empty deleter leaves the totals owned by totals_, with the context merely pointing at
    // them. They must therefore be reset in place, as CollectBands does by assignment; a new
    // object would leave this pointer dangling.
    context_.libraries.push_back(std::shared_ptr<FunctionLibrary>(totals_.get(), [](FunctionLibrary*) {}));
    // One reading is split in two, so date and time belong to the same instant: the engine's
    // construction, not the call of Prepare.
    const TDateTime now = Now();
    context_.values.date = DateOf(now);
    context_.values.time = TimeOf(now);
}

ReportEngine::~ReportEngine() {
    // Handlers may remove themselves while notified: walk a copy.
    const auto notifications = freeNotifications_;
    for (const auto& [id, notify] : notifications) notify();
}

// Ids count up and are not given out again after a removal, so an old id cannot remove a later
// handler.
int ReportEngine::AddFreeNotification(std::function<void()> notify) {
    freeNotifications_.emplace(++lastNotification_, std::move(notify));
    return lastNotification_;
}

void ReportEngine::RemoveFreeNotification(int id) { freeNotifications_.erase(id); }

// The first of two passes serves to count the pages, so that memos of the second can show the
// total. With a single pass the count is set after the bands are laid out. Handlers such as
// OnBeginDoc and OnEnterRect are called in both passes.
PreparedReport ReportEngine::Prepare() {
    CheckDesignLimits(design_);
    // Cleared here and not in RunPass, so the second pass does not trace the same warnings again.
    warned_.clear();
    if (design_.DoublePass()) {
        RunPass();
        context_.values.totalPages = static_cast<int>(report_.pages.size());
    }
    RunPass();
    if (!design_.DoublePass()) context_.values.totalPages = static_cast<int>(report_.pages.size());
    // page_ points into the pages that leave with the result, so it is cleared below.
    PreparedReport result = std::move(report_);
    report_ = PreparedReport();
    page_ = nullptr;
    return result;
}

void ReportEngine::RunPass() {
    // Emptied before the warnings are gathered, because WarnOnce writes them into this report.
    report_ = PreparedReport();
    report_.title = design_.Title();
    page_ = nullptr;
    bandPrints_ = 0;
    context_.values.page = 0;
    context_.values.lineThrough = 0;
    runningSubReports_.clear();
    shownValues_.clear();
    if (OnBeginDoc) OnBeginDoc();
    const std::vector<DesignPage> pages = design_.Pages();
    WarnScripts(pages);
    for (const std::string& warning : UnhonouredFeatures(design_)) WarnOnce(warning, warning);
    // The pages sub-reports print are printed by them alone.
    std::set<int> subPages;
    for (const DesignPage& page : pages)
        for (const DesignObject& object : page.Objects())
            if (object.Kind() == ObjectKind::SubReport) subPages.insert(object.SubPage());
    // Pages are matched by their place in the design. A sub-report that names no page has added
    // -1, which matches none.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (!subPages.count(static_cast<int>(i))) PreparePage(pages[i]);
}

// Reads the bands of the page and of the pages its sub-reports reach before anything prints, so
// that totals_ has collected the memos of them all.
void ReportEngine::CollectBands(const DesignPage& page) {
    bands_.clear();
    subReports_.clear();
    levelBands_ = &bands_;
    repeatHeaders_.clear();
    *totals_ = BandTotals();
    // Holds the objects that no band contains. Its top is 0, so they keep the position the design
    // gives them.
    outside_ = std::make_unique<Band>();
    ReadBands(page, bands_, outside_.get());
    // The pages of the page's sub-reports, and of theirs.
    const std::vector<DesignPage> pages = design_.Pages();
    std::vector<const BandList*> pending = {&bands_};
    // A page already in subReports_ is not read again, which also ends the walk when sub-reports
    // name each other's pages. pending points into subReports_ while it grows, so that container
    // must not move its entries.
    while (!pending.empty()) {
        const BandList* bands = pending.back();
        pending.pop_back();
        for (const auto& band : *bands)
            for (const View& view : band->objects) {
                const int index = view.subPage;
                if (view.model.kind != ObjectKind::SubReport || index < 0 ||
                    index >= static_cast<int>(pages.size()) || subReports_.count(index))
                    continue;
                SubReport& subReport = subReports_[index];
                subReport.marginLeft = pages[index].MarginLeft();
                // No outside band is passed, so objects that no band of a sub-report's page holds
                // are left out.
                ReadBands(pages[index], subReport.bands);
                pending.push_back(&subReport.bands);
            }
    }
    if (Band* master = Find(BandType::MasterData)) totals_->SetMainDataSet(master->dataSet);
}

void ReportEngine::ReadBands(const DesignPage& page, BandList& bands, Band* outside) {
    // Views wait here until the bands are known, as an object may stand before its band in the
    // document.
    std::vector<DesignObject> views;
    for (const DesignObject& object : page.Objects()) {
        if (!object.Visible()) continue;
        if (object.Kind() != ObjectKind::Band) {
            views.push_back(object);
            continue;
        }
        auto band = std::make_unique<Band>();
        band->object = object;
        band->name = object.Name();
        band->type = object.BandKind();
        band->flags = object.Flags();
        band->top = object.Top();
        band->height = object.Height();
        band->condition = object.Condition();
        band->child = object.ChildBand();
        band->list = &bands;
        // The main dataset stands in only for a master data band that names none.
        if (const std::string source = object.DatasetStr(); !source.empty())
            band->dataSet = dataSets_.FindReportDataSet(source);
        else if (band->type == BandType::MasterData)
            band->dataSet = dataSets_.MainDataSet();
        bands.push_back(std::move(band));
    }
    // An object belongs to the band whose vertical span holds its top.
    for (const DesignObject& view : views) {
        // The bottom is excluded: a band at 100 with height 20 holds tops from 100 to 119. Where
        // bands overlap, the first in the document takes the object.
        const auto holder = std::find_if(bands.begin(), bands.end(), [&](const auto& band) {
            return view.Top() >= band->top && view.Top() < band->top + band->height;
        });
        Band* band = holder != bands.end() ? holder->get() : outside;
        if (!band) continue;
        band->objects.push_back(ReadView(view));
        if (view.Kind() == ObjectKind::Memo || view.Kind() == ObjectKind::Barcode)
            totals_->Collect(view.Name(), band->name, view.Memo());
    }
}

ReportEngine::Band* ReportEngine::Find(BandType type) {
    for (auto& band : bands_)
        if (band->type == type) return band.get();
    return nullptr;
}

// index counts the bands of the type from 0 and drops at each match: from 2, two matches bring it
// to 0 and the third is returned. The search is in levelBands_, so inside a sub-report it finds
// that page's bands, while Find stays with the main page.
ReportEngine::Band* ReportEngine::FindLevel(BandType type, int index) {
    for (auto& band : *levelBands_)
        if (band->type == type && index-- == 0) return band.get();
    return nullptr;
}

void ReportEngine::RunMasters() {
    for (int index = 0; FindLevel(BandType::MasterData, index); ++index) RunLevel(0, index);
}

void ReportEngine::PreparePage(const DesignPage& page) {
    CollectBands(page);
    paperWidth_ = page.Width();
    paperHeight_ = page.Height();
    // Exchanged before the change to pixels, because the scales across and down differ.
    if (page.Landscape() && paperWidth_ < paperHeight_) std::swap(paperWidth_, paperHeight_);
    pageWidth_ = PageWidthPixels(paperWidth_);
    pageHeight_ = PageHeightPixels(paperHeight_);
    marginTop_ = page.MarginTop();
    marginBottom_ = page.MarginBottom();
    // The columns share the width between the margins, less the gaps; the
    // design draws the first one.
    columnCount_ = std::max(1, page.ColumnCount());
    // A gap or a count the page has no room for never makes the columns
    // run leftwards.
    const int gap = std::max(0, page.ColumnGap());
    // On a page 752 wide with margins of 36, three columns and a gap of 10, the width is (752 - 72
    // - 20) / 3 = 220 and the step 230.
    const int columnWidth = std::max(
        1, (pageWidth_ - page.MarginLeft() - page.MarginRight() - gap * (columnCount_ - 1)) / columnCount_);
    columnStep_ = columnWidth + gap;
    columnsByRows_ = page.LayoutOrder() == "loRows";
    lastPage_ = false;
    newPagePending_ = false;
    groupEnds_.clear();

    StartPage();
    PrintOutsideObjects();
    if (Band* title = Find(BandType::ReportTitle)) PrintBand(*title);
    // The flag matters for the first page alone; later pages get their header from
    // PrintPageHeaders, which does not test it.
    if (Band* header = Find(BandType::PageHeader); header && (header->flags & kBandOnFirstPage))
        PrintBand(*header);
    if (Band* columns = Find(BandType::ColumnHeader)) PrintBand(*columns);
    RunMasters();
    if (Band* summary = Find(BandType::ReportSummary)) PrintBand(*summary);
    // Set just before the final EndPage, which reads it to decide on the page footer.
    lastPage_ = true;
    EndPage();
    // No StartPage follows to report the groups that ended on the last page.
    EndGroups();
}

namespace {
struct LevelBands {
    BandType header, data, footer;
};
constexpr LevelBands kLevels[] = {{BandType::MasterHeader, BandType::MasterData, BandType::MasterFooter},
                                  {BandType::DetailHeader, BandType::DetailData, BandType::DetailFooter},
                                  {BandType::SubDetailHeader, BandType::SubDetailData, BandType::SubDetailFooter}};
}  // namespace

// Prints the rows of one data band and, after each row it prints, calls itself for the level
// inside. index pairs the data band with the header and footer that have the same place among
// their own type.
void ReportEngine::RunLevel(int level, int index) {
    if (level >= 3) return;
    Band* data = FindLevel(kLevels[level].data, index);
    if (!data) return;
    if (!data->dataSet) {
        WarnOnce("dataset " + data->name, "Informe: la banda " + data->name + " no tiene conjunto de datos");
        return;
    }
    DataSet& dataSet = *data->dataSet;
    if (!dataSet.Active()) return;
    Band* header = FindLevel(kLevels[level].header, index);
    Band* footer = FindLevel(kLevels[level].footer, index);
    // Groups belong to the first master data band; the other data bands run ungrouped.
    std::vector<Group> groups = level == 0 && index == 0 ? NestedGroups() : std::vector<Group>();
    Band* next = level < 2 ? FindLevel(kLevels[level + 1].data) : nullptr;

    dataSet.First();
    // With no rows, neither header nor footer prints.
    if (dataSet.Eof()) return;
    // With groups the header waits, since it prints inside the loop, under the group headers,
    // whenever they open.
    if (header && groups.empty()) PrintHeader(*header);
    std::size_t open = 0;  // the groups open, from the outermost
    int line = 0;
    while (!dataSet.Eof()) {
        context_.currentDataSet = &dataSet;
        // The outermost group whose value changed closes with the groups
        // inside it, and they all open again.
        std::vector<std::string> values;
        std::size_t changed = groups.size();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // The values go on being evaluated after a change is found, because the inner groups
            // that open again need theirs.
            values.push_back(PlainText(evaluator_.Evaluate(groups[i].header->condition)));
            // The test on open makes the first row open every group even when a value is empty and
            // so equal to the initial one. With A and B open, a new B gives changed = 1 and closes
            // B alone; a new A gives 0 and closes both, even if B is the same.
            if (changed == groups.size() && (i >= open || values[i] != groups[i].value)) changed = i;
        }
        if (changed < groups.size()) {
            if (changed < open) {
                // The footers show their group's last row.
                dataSet.Prior();
                CloseGroups(groups, changed, open, false);
                dataSet.Next();
                context_.currentDataSet = &dataSet;
            }
            // Taken off the list before it prints again, or PrintHeader would list it twice.
            DropRepeatedHeader(header);
            for (std::size_t i = changed; i < groups.size(); ++i) {
                groups[i].value = values[i];
                PrintHeader(*groups[i].header);
            }
            if (header) PrintHeader(*header);
            open = groups.size();
            line = 0;  // LINE# counts the rows of the group
        }
        // A detail band with no dataset, or with a closed one, does not count as empty, so the row
        // prints.
        const bool detailEmpty = next && next->dataSet && next->dataSet->Active() && next->dataSet->IsEmpty();
        if (!detailEmpty || (data->flags & kBandPrintIfSubsetEmpty)) {
            // Skipped rows are not counted. lineThrough runs on through the whole pass, over
            // master rows of sub-reports too.
            context_.values.line = ++line;
            if (level == 0) ++context_.values.lineThrough;
            context_.currentDataSet = &dataSet;
            PrintBand(*data);
            RunLevel(level + 1);
        }
        dataSet.Next();
    }
    // The inner levels may have left their own dataset current.
    context_.currentDataSet = &dataSet;
    CloseGroups(groups, 0, open, true);
    DropRepeatedHeader(header);
    if (footer) PrintBand(*footer);
}

std::vector<ReportEngine::Group> ReportEngine::NestedGroups() {
    std::vector<Band*> headers, footers;
    for (auto& band : *levelBands_) {
        if (band->type == BandType::GroupHeader) headers.push_back(band.get());
        if (band->type == BandType::GroupFooter) footers.push_back(band.get());
    }
    auto byTop = [](const Band* a, const Band* b) { return a->top < b->top; };
    std::stable_sort(headers.begin(), headers.end(), byTop);
    std::stable_sort(footers.begin(), footers.end(), byTop);
    // The footers nest around the data band as the headers do: the one
    // nearest it closes the innermost group.
    std::vector<Group> groups;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        // Headers at 10 and 20 with footers at 60 and 80 pair 20 with 60 and 10 with 80. With a
        // single footer the outer group gets none.
        const std::size_t fromInside = headers.size() - 1 - i;
        groups.push_back({headers[i], fromInside < footers.size() ? footers[fromInside] : nullptr, {}});
    }
    return groups;
}

void ReportEngine::CloseGroups(std::vector<Group>& groups, std::size_t from, std::size_t to, bool atEnd) {
    // Runs from the innermost group outwards, to being one past it. The decrement inside the test
    // keeps the unsigned index from passing below 0, and equal bounds close nothing.
    for (std::size_t i = to; i-- > from;) {
        if (groups[i].footer) PrintBand(*groups[i].footer);
        // Dropped after the footer, so that a page the footer begins still repeats the header.
        DropRepeatedHeader(groups[i].header);
        if (BreaksAtGroupEnd(*groups[i].header)) {
            // Reported later by EndGroups, once the page that holds the group's end is finished.
            // The new page waits for the next band to print, and at the end of the data none is
            // asked for.
            groupEnds_.push_back(groups[i].header);
            if (!atEnd) newPagePending_ = true;
        }
    }
}

void ReportEngine::RunSubReport(const View& view, const Band& band, int bandTop) {
    const auto found = subReports_.find(view.subPage);
    // Refuses a page already being printed further out as well as a missing one: running it again
    // inside itself would not end.
    if (found == subReports_.end() || runningSubReports_.count(view.subPage)) {
        WarnOnce("subreport " + view.model.name,
                 "Informe: el subinforme " + view.model.name + " no tiene una página que imprimir");
        return;
    }
    // What the sub-report changes, given back when it ends.
    BandList* const levelBands = levelBands_;
    const int xShift = xShift_;
    const std::vector<Band*> repeatHeaders = repeatHeaders_;
    const int line = context_.values.line;
    DataSet* const current = context_.currentDataSet;
    // The number is kept and not the pointer, because a new page may move the ones page_ points
    // into.
    const int page = page_->number;
    const int bandEnd = y_;

    runningSubReports_.insert(view.subPage);
    levelBands_ = &found->second.bands;
    // Puts the left margin of the sub-report's page at the view: x 100 and margin 20 shift by 80.
    // Added to the shift in force, so nested sub-reports accumulate theirs.
    xShift_ += view.model.x - found->second.marginLeft;
    // A view 10 below the top of a band printed at 300 starts its sub-report at 310.
    y_ = bandTop + view.top - band.top;
    RunMasters();
    // The band's own end when the sub-report ended above it on its page.
    if (page_->number == page) y_ = std::max(y_, bandEnd);
    runningSubReports_.erase(view.subPage);
    levelBands_ = levelBands;
    xShift_ = xShift;
    repeatHeaders_ = repeatHeaders;
    context_.values.line = line;
    context_.currentDataSet = current;
}

void ReportEngine::PrintHeader(Band& header) {
    PrintBand(header);
    // Listed after it prints, so that a page begun by the header itself does not show it twice.
    if (header.flags & kBandRepeatHeader) repeatHeaders_.push_back(&header);
}

void ReportEngine::DropRepeatedHeader(const Band* header) {
    // A null header, from a level that has none, matches nothing, since only real bands are
    // listed.
    std::erase(repeatHeaders_, header);
}

// Prints a band, then its sub-reports, then its child. pageFooter marks the bands with a fixed
// place: overlay, column footer and page footer. These begin no page or column and print no
// sub-report or child, which keeps StartPage and EndPage from being entered again through them.
void ReportEngine::PrintBand(Band& band, bool pageFooter) {
    if (newPagePending_ && !pageFooter) {
        // Cleared first, or a header printed below would find it set and begin yet another page.
        newPagePending_ = false;
        EndPage();
        StartPage();
        PrintPageHeaders();
    }
    const bool columned = !pageFooter && FlowsInColumns(band);
    if (columned)
        EnterColumn();
    else if (!pageFooter)
        LeaveColumns();
    // Told once for each print, outside layOut, which may run twice.
    totals_->BandPrinted(band.name, evaluator_);
    ++bandPrints_;
    LaidOutBand laid;
    // A column header or footer shows its objects over every column.
    const bool acrossColumns = band.type == BandType::ColumnHeader || band.type == BandType::ColumnFooter;
    // Evaluates and positions the objects at the current y_ and column without adding them to the
    // page, so the result can be discarded and made again elsewhere. OnEnterRect is therefore
    // called again for a band that moves.
    auto layOut = [&] {
        context_.values.column = columned ? column_ + 1 : 1;
        laid = LaidOutBand{{}, y_, band.height};
        for (int copy = 0; copy < (acrossColumns ? columnCount_ : 1); ++copy) {
            // With a step of 230, the column numbered 2 starts 460 to the right of xShift_. A band
            // outside the columns has a single copy, 0, and no offset.
            const int left = xShift_ + (columned ? column_ : copy) * columnStep_;
            for (const View& view : band.objects) {
                std::optional<PreparedObject> prepared = PrepareObject(view, band, y_, left);
                if (!prepared) continue;
                // Only a band that stretches grows with what it holds; a
                // memo running past any other band prints over the next.
                if (band.flags & kBandStretched)
                    laid.height = std::max(laid.height, prepared->y + prepared->height - y_);
                laid.objects.push_back(std::move(*prepared));
            }
        }
    };
    layOut();
    // A stretched band may be cut at the page footer: where it may split,
    // or when it is too tall for a page of its own.
    const bool cuttable = !columned && (band.flags & kBandStretched);
    // A band that ends exactly at FooterTop still fits. One that may break is cut where it stands;
    // otherwise it looks for a new place.
    if (!pageFooter && y_ + laid.height > FooterTop() &&
        !(cuttable && (band.flags & kBandPageBreak) && PrintPieces(laid))) {
        // The band begins the next column or the next page, and is laid out
        // again there: its PAGE# and COLUMN# are the new place's.
        bool moved = true;
        // The next column helps only when the band is not already at the top of one.
        if (columned && !columnsByRows_ && column_ + 1 < columnCount_ && y_ > columnTop_) {
            ++column_;
            y_ = columnTop_;
        } else if (y_ > marginTop_ + PageHeaderHeight()) {
            EndPage();
            StartPage();
            PrintPageHeaders();
            // StartPage closed the columns, so they open again here, under the headers of the new
            // page.
            if (columned) EnterColumn();
        } else {
            moved = false;  // taller than a page: it prints where it is
        }
        if (moved) {
            ++bandPrints_;  // after the headers the new page printed
            layOut();
        }
        // Moved or not, a stretched band that is still too tall is cut now.
        if (cuttable && y_ + laid.height > FooterTop()) PrintPieces(laid);
    }
    FinishBand(laid, band.flags & kBandStretched);
    PlaceObjects(laid.objects);
    const int height = laid.height;
    // Taken before y_ advances, because the sub-reports are placed from the band's top.
    const int bandTop = y_;
    if (columned) {
        // By rows y_ stays still until the row is full: cells of heights 20, 35 and 25 at 200
        // leave the bottom at 235, where the next row starts.
        columnsBottom_ = std::max(columnsBottom_, y_ + height);
        if (columnsByRows_)
            ++cellsInRow_;
        else
            y_ += height;
    } else {
        y_ += height;
    }
    // Comes after the layout, since the memos read the totals as they are expanded.
    totals_->ResetOwnedBy(band.name);
    if (OnEndBand && !BreaksAtGroupEnd(band)) OnEndBand(band.Info());
    if (pageFooter) return;
    for (const View& view : band.objects)
        if (view.model.kind == ObjectKind::SubReport) RunSubReport(view, band, bandTop);
    if ((band.flags & kBandNewPageAfter) && !BreaksAtGroupEnd(band)) newPagePending_ = true;
    // The child is sought in the band's own list, so a sub-report's band finds it on its own page.
    // A band that names itself is passed over.
    if (!band.child.empty() && band.list) {
        for (auto& child : *band.list)
            if (Utf8SameText(child->name, band.child) && child.get() != &band) {
                PrintBand(*child);
                break;
            }
    }
}

// Prints every piece but the last, which stays in band for PrintBand to finish and place. False
// means that SplitBand found no place to cut.
bool ReportEngine::PrintPieces(LaidOutBand& band) {
    LaidOutBand rest;
    while (y_ + band.height > FooterTop()) {
        if (!SplitBand(band, FooterTop(), rest)) return false;
        // Nothing lies beyond the cut, so band already is the last piece.
        if (rest.objects.empty()) break;
        FinishBand(band, true);
        PlaceObjects(band.objects);
        EndPage();
        StartPage();
        PrintPageHeaders();
        ++bandPrints_;  // the rest is a print of its own in the exports
        for (PreparedObject& object : rest.objects) object.bandPrint = bandPrints_;
        // The rest still has its place from the old page; it goes up to just under the new
        // headers.
        MoveBand(rest, y_);
        band = std::move(rest);
    }
    return true;
}

bool ReportEngine::FlowsInColumns(const Band& band) const {
    if (columnCount_ < 2) return false;
    switch (band.type) {
        case BandType::MasterHeader:
        case BandType::MasterData:
        case BandType::MasterFooter:
        case BandType::DetailHeader:
        case BandType::DetailData:
        case BandType::DetailFooter:
        case BandType::SubDetailHeader:
        case BandType::SubDetailData:
        case BandType::SubDetailFooter:
        case BandType::GroupHeader:
        case BandType::GroupFooter: return true;
        // A child band goes where its parent went.
        case BandType::Child: return inColumns_;
        default: return false;
    }
}

void ReportEngine::EnterColumn() {
    // The first band to flow fixes the top of the columns at the present y_; a new page closes
    // them, so they get a new top there.
    if (!inColumns_) {
        inColumns_ = true;
        column_ = 0;
        cellsInRow_ = 0;
        columnTop_ = y_;
        columnsBottom_ = y_;
        return;
    }
    // When the columns fill downwards, PrintBand moves column_ itself once a band does not fit.
    if (!columnsByRows_) return;
    // Across: the next cell of the row, or the first of a new row.
    if (cellsInRow_ == columnCount_) {
        y_ = columnsBottom_;
        cellsInRow_ = 0;
    }
    // With three columns the cells go 0, 1, 2; the fourth band finds the row full and starts at 0
    // again, below the tallest cell.
    column_ = cellsInRow_;
}

void ReportEngine::LeaveColumns() {
    if (!inColumns_) return;
    inColumns_ = false;
    // Resumes below the longest column, which need not be the last: with ends at 400 and 150, y_
    // becomes 400.
    y_ = std::max(y_, columnsBottom_);
    column_ = 0;
    cellsInRow_ = 0;
}

int ReportEngine::FooterTop() const {
    // A page 1071 high with a margin of 36 and a footer of 40 gives 995. The room is kept even on
    // pages where EndPage leaves the footer out, and bands_ is used so that the limit is the same
    // inside a sub-report.
    int top = pageHeight_ - marginBottom_;
    for (const auto& band : bands_)
        if (band->type == BandType::PageFooter || band->type == BandType::ColumnFooter) top -= band->height;
    return top;
}

// Adds up design heights; PrintBand compares y_ with the sum to tell whether a new page would give
// the band more room.
int ReportEngine::PageHeaderHeight() const {
    int height = 0;
    for (const auto& band : bands_)
        if (band->type == BandType::PageHeader) height += band->height;
    for (const Band* header : repeatHeaders_) height += header->height;
    return height;
}

// On a group header the new-page flag acts when the group ends, not after the header. PrintBand
// and CloseGroups both ask here, so the event and the page break stay in step.
bool ReportEngine::BreaksAtGroupEnd(const Band& band) {
    return band.type == BandType::GroupHeader && (band.flags & kBandNewPageAfter);
}

void ReportEngine::EndGroups() {
    // Emptied before the handlers run, so a group is reported once, and emptied even when no
    // handler is set.
    const std::vector<Band*> ended = std::exchange(groupEnds_, {});
    if (OnEndBand)
        for (const Band* header : ended) OnEndBand(header->Info());
}

void ReportEngine::PlaceObjects(std::vector<PreparedObject>& objects) {
    for (PreparedObject& object : objects) {
        if (object.kind == ObjectKind::Memo && (object.flags & kMemoHideDuplicates)) {
            // The separator keeps band "ab" with memo "c" apart from band "a" with memo "bc".
            ShownValue& shown = shownValues_[object.bandName + '\x1f' + object.name];
            // Of Madrid, Madrid, Lugo the second is hidden. The page is compared too, so a value
            // carried over to a new page shows there again.
            if (shown.page == page_->number && shown.text == object.text) {
                object.hidden = true;
                object.lines.clear();
            }
            shown = {page_->number, object.text};
        }
        page_->objects.push_back(std::move(object));
    }
}

void ReportEngine::StartPage() {
    // Groups that asked for a page break are reported here, before the new page exists.
    EndGroups();
    report_.pages.emplace_back();
    page_ = &report_.pages.back();
    page_->number = static_cast<int>(report_.pages.size());
    page_->width = pageWidth_;
    page_->height = pageHeight_;
    page_->paperWidth = paperWidth_;
    page_->paperHeight = paperHeight_;
    context_.values.page = page_->number;
    y_ = marginTop_;
    // LeaveColumns is not used: y_ is already set for the new page, and the bottom of the old
    // columns no longer counts.
    inColumns_ = false;
    column_ = 0;
    cellsInRow_ = 0;
    if (OnBeginPage) OnBeginPage(page_->number);
    // The overlay prints first, under everything else, where the design
    // puts it; the bands flow as if it were not there.
    if (Band* overlay = Find(BandType::Overlay)) {
        y_ = overlay->top;
        // The flag skips the test for room, which could otherwise begin a page from inside
        // StartPage.
        PrintBand(*overlay, true);
        y_ = marginTop_;
    }
}

// PreparePage is the only caller, so these objects print on the first sheet of a design page and
// are not repeated.
void ReportEngine::PrintOutsideObjects() {
    if (!outside_ || outside_->objects.empty()) return;
    ++bandPrints_;
    for (const View& view : outside_->objects)
        if (std::optional<PreparedObject> prepared = PrepareObject(view, *outside_, 0, 0))
            page_->objects.push_back(std::move(*prepared));
}

void ReportEngine::PrintPageHeaders() {
    if (Band* header = Find(BandType::PageHeader)) PrintBand(*header);
    if (Band* columns = Find(BandType::ColumnHeader)) PrintBand(*columns);
    // Copied: printing a header may not change the list being walked.
    const std::vector<Band*> repeated = repeatHeaders_;
    for (Band* band : repeated) PrintBand(*band);
}

void ReportEngine::EndPage() {
    // The column footer closes the columns at the foot of every page.
    if (Band* columns = Find(BandType::ColumnFooter)) {
        // FooterTop has already taken off the heights of both footers, so the column footer sits
        // right above the page footer.
        y_ = FooterTop();
        PrintBand(*columns, true);
    }
    Band* footer = Find(BandType::PageFooter);
    // On a one-page report the footer needs both flags. The number counts pages of the whole
    // report, not of this design page.
    if (!footer || (lastPage_ && !(footer->flags & kBandOnLastPage)) ||
        (page_->number == 1 && !(footer->flags & kBandOnFirstPage)))
        return;
    y_ = pageHeight_ - marginBottom_ - footer->height;
    PrintBand(*footer, true);
}

// Gathers what is the same in all prints of an object, so the document is not read again for each
// row. PrepareObject copies the model and adds position, text and symbol.
ReportEngine::View ReportEngine::ReadView(const DesignObject& object) {
    View view;
    PreparedObject& prepared = view.model;
    const ObjectKind kind = object.Kind();
    prepared.name = object.Name();
    prepared.className = object.ClassName();
    prepared.kind = kind;
    prepared.typ = ObjectTypeNumber(object.Typ());
    prepared.x = object.Left();
    prepared.width = object.Width();
    prepared.height = object.Height();
    prepared.flags = object.Flags();
    prepared.frame = object.Frame();
    // A line is one side of its frame: the top of a horizontal line, the
    // left of a vertical one.
    if (kind == ObjectKind::Line) prepared.frame.borders = prepared.width == 0 ? "frbLeft" : "frbTop";
    // Views that store no fill (lines, barcodes) are drawn on the window colour.
    prepared.fillColor = ValueAt(object.Node(), "FillColor", "clWindow");
    if (kind == ObjectKind::Memo) {
        prepared.font = object.Font();
        prepared.alignment = object.Alignment();
        prepared.layout = object.Layout();
        const pugi::xml_node node = object.Node();
        view.gapX = static_cast<int>(IntegerAt(node, "Data/GapX", 0));
        view.gapY = static_cast<int>(IntegerAt(node, "Data/GapY", 0));
        prepared.lineHeight = LineHeightOf(prepared.font, static_cast<int>(IntegerAt(node, "Data/LineSpacing", 2)));
        view.highlight = object.Highlight();
    }
    if (kind == ObjectKind::Picture) {
        // The copy made for each print shares these bytes, which is why they are const.
        if (std::vector<uint8_t> bytes = object.PictureData(); !bytes.empty()) {
            prepared.pictureType = object.PictureType();
            prepared.picture = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
        }
    }
    if (kind == ObjectKind::Barcode) prepared.barType = object.BarcodeSetting("BarType");
    if (kind == ObjectKind::SubReport) view.subPage = object.SubPage();
    ReadDrawingSettings(object, prepared);
    view.top = object.Top();
    view.memo = SplitLines(object.Memo());
    view.format = object.Format();
    view.formatStr = object.FormatStr();
    return view;
}

std::optional<PreparedObject> ReportEngine::PrepareObject(const View& view, const Band& band, int top, int left) {
    const ObjectKind kind = view.model.kind;
    // A sub-report prints bands, not itself (RunSubReport).
    if (kind == ObjectKind::SubReport) return std::nullopt;
    if (kind == ObjectKind::Unknown) {
        WarnUnknownClass(view.model.className);
        return std::nullopt;
    }
    PreparedObject prepared = view.model;
    prepared.band = band.type;
    prepared.bandName = band.name;
    prepared.bandPrint = bandPrints_;
    prepared.x += left;
    // A view at 112 in a band designed at 100 and printed at 300 comes out at 312.
    prepared.y = top + view.top - band.top;
    if (kind == ObjectKind::CheckBox) MarkCheckBox(prepared);

    // A copy, so that lines changed by the handler hold for this print alone. The handler runs
    // before the expansion, so expressions it puts in are evaluated.
    std::vector<std::string> memo = view.memo;
    ReportView reportView(prepared);
    if (OnEnterRect) OnEnterRect(memo, reportView);
    // A band without a dataset, such as a footer, evaluates against the one left current.
    context_.currentDataSet = band.dataSet ? band.dataSet : context_.currentDataSet;
    totals_->SetCurrentObject(prepared.name);
    if (kind == ObjectKind::Memo || kind == ObjectKind::Barcode) {
        // Each line keeps its line end, so that an empty value still makes
        // an (empty) line.
        std::string text = evaluator_.ExpandMemo(JoinLines(memo) + (memo.empty() ? "" : "\n"), view.format,
                                                 view.formatStr, prepared.flags);
        // Highlighted before it is laid out: a bold style wraps otherwise.
        if (kind == ObjectKind::Memo && Highlighted(view, text)) ApplyHighlight(prepared, view.highlight);
        if (kind == ObjectKind::Memo && prepared.angle)
            LayOutRotatedMemo(prepared, SplitLines(text), view.gapX, view.gapY, metrics_);
        else if (kind == ObjectKind::Memo)
            LayOutMemo(prepared, SplitLines(text), view.gapX, view.gapY, band.flags & kBandStretched, metrics_);
        // The line end of the last line goes; a line break typed after it
        // stays part of the text (the CSV export writes it).
        if (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
        prepared.text = std::move(text);
    } else {
        // The other kinds keep their memo as typed, with no expressions expanded.
        prepared.text = JoinLines(memo);
    }
    // A type that is not supported still gives an object, without a symbol, and a warning.
    if (kind == ObjectKind::Barcode && !prepared.text.empty()) {
        SymbolType type;
        if (SymbolTypeOfBarType(prepared.barType, type))
            prepared.symbol = EncodeSymbol(type, prepared.text);
        else
            WarnOnce(prepared.barType, "Informe: los códigos de barras de tipo " + prepared.barType + " no se imprimen");
    }
    return prepared;
}

// Must follow the ExpandMemo of the same object, because LastMemoValue belongs to the latest one.
bool ReportEngine::Highlighted(const View& view, const std::string& text) {
    if (view.highlight.condition.find_first_not_of(" \t\r\n") == std::string::npos) return false;
    // Value is the memo's last expression, or its text when it has none.
    Variant value = evaluator_.LastMemoValue();
    // "12\n" gives "12". When the text holds nothing but line ends the search fails, and npos + 1
    // wraps to 0, which gives "".
    if (value.IsEmpty()) value = Variant(text.substr(0, text.find_last_not_of("\r\n") + 1));
    context_.values.value = value;
    // Clears the value on every way out, an exception included, so that no later expression sees
    // it.
    struct ValueGuard {
        std::optional<Variant>& value;
        ~ValueGuard() { value.reset(); }
    } guard{context_.values.value};
    return IsTrue(evaluator_.Evaluate(view.highlight.condition));
}

// Looks at the report, then at each page before its objects, and names the first script found; one
// warning stands for all of them.
void ReportEngine::WarnScripts(const std::vector<DesignPage>& pages) {
    auto blank = [](const std::string& script) { return script.find_first_not_of(" \t\r\n") == std::string::npos; };
    std::string where;
    if (!blank(design_.Script())) where = "del informe";
    for (const DesignPage& page : pages) {
        if (where.empty() && !blank(page.Script())) where = "de " + page.Name();
        for (const DesignObject& object : page.Objects())
            if (where.empty() && !blank(object.Script())) where = "de " + object.Name();
    }
    if (!where.empty()) WarnOnce("script", "Informe: los scripts no se ejecutan (el script " + where + ")");
}

void ReportEngine::WarnUnknownClass(const std::string& className) {
    WarnOnce(className, "Informe: los objetos de la clase " + className + " no se imprimen");
}

void ReportEngine::WarnOnce(const std::string& what, const std::string& message) {
    // The two checks differ on purpose: warned_ lasts for a whole Prepare, while the report's list
    // is emptied by the second pass and has to be filled again with warnings already traced.
    if (warned_.insert(what).second) Trace(tlWarning, message);
    // The prepared report carries them to where the user prints.
    if (std::find(report_.warnings.begin(), report_.warnings.end(), message) == report_.warnings.end())
        report_.warnings.push_back(message);
}

}  // namespace zor::report
