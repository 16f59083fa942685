/*
 * Carries the unmodelled content of an ods file from reader to writer through stores owned by the
 * workbook and its sheets. PackageRead has to run before the content root and automatic styles are
 * read, and SheetAdded before a sheet's frames, because the later hooks look the store up and drop
 * their data when there is none. On writing, the workbook store supplies parts, manifest entries,
 * styles and namespaces, while the sheet store answers row by row and cell by cell for its frames.
 */
#include "platform/spreadsheet/odsreader.h"
#include "platform/spreadsheet/odswriter.h"
#include "platform/spreadsheet/xmlparts.h"
#include "spreadsheetstore/ptstore.h"
#include "spreadsheetstore/ptstorehooks.h"

namespace zor {

namespace {

using sheet::TsSpreadOpenDocReader;
using sheet::TsSpreadOpenDocWriter;
using sheet::TsWorksheet;

// Null when the workbook has no store or one of another type; the write hooks then add nothing.
// The read hooks repeat the cast themselves because they need a store they can change.
const TPTWBStoreOpenDoc* BookStore(const sheet::TsBasicSpreadReaderWriter& readerOrWriter) {
    return dynamic_cast<const TPTWBStoreOpenDoc*>(readerOrWriter.Workbook().PTStore());
}

const TPTWSStoreOpenDoc* SheetStore(const TsWorksheet& sheet) {
    return dynamic_cast<const TPTWSStoreOpenDoc*>(sheet.PTStore());
}

class HooksOpenDoc : public sheet::OpenDocPassThrough {
public:
    void PackageRead(TsSpreadOpenDocReader& reader, const sheet::ZipReader& package) override {
        auto store = std::make_unique<TPTWBStoreOpenDoc>(&reader.Workbook(), &typeid(TsSpreadOpenDocWriter),
                                                         &typeid(TsSpreadOpenDocReader));
        // Taken before the move empties the unique_ptr; the workbook owns the store by the time
        // ReadFromStream fills it.
        TPTWBStoreOpenDoc& kept = *store;
        reader.Workbook().SetPTStore(std::move(store));
        kept.ReadFromStream(package);
    }

    void ContentRootRead(TsSpreadOpenDocReader& reader, const pugi::xml_node& root) override {
        auto* store = dynamic_cast<TPTWBStoreOpenDoc*>(reader.Workbook().PTStore());
        if (!store) return;
        for (pugi::xml_attribute attribute : root.attributes()) {
            const std::string_view name = attribute.name();
            // Cuts the six characters of "xmlns:", so xmlns:draw is kept as the prefix draw with
            // its URI. A default xmlns attribute has no colon and is passed over.
            if (name.starts_with("xmlns:")) store->Namespaces().emplace_back(name.substr(6), attribute.value());
        }
    }

    void SheetAdded(TsSpreadOpenDocReader&, TsWorksheet& sheet) override {
        sheet.SetPTStore(std::make_unique<TPTWSStoreOpenDoc>(&sheet, &typeid(TsSpreadOpenDocWriter),
                                                             &typeid(TsSpreadOpenDocReader)));
    }

    void AutomaticStyleRead(TsSpreadOpenDocReader& reader, const pugi::xml_node& style) override {
        auto* store = dynamic_cast<TPTWBStoreOpenDoc*>(reader.Workbook().PTStore());
        if (!store) return;
        const std::string_view family = style.attribute("style:family").value();
        // The style is kept as whole XML so that it can be written back verbatim. Family "graphic"
        // is marked 1; other families, and a style with no family attribute, are marked 2.
        store->Estilos().push_back({style.attribute("style:name").value(), NodeToXMLString(style),
                                    family == "graphic" ? 1 : 2});
    }

    void FrameRead(TsSpreadOpenDocReader&, TsWorksheet& sheet, const pugi::xml_node& frame, int64_t row,
                   int64_t col) override {
        if (auto* store = dynamic_cast<TPTWSStoreOpenDoc*>(sheet.PTStore()))
            store->AddFrame(row, col, NodeToXMLString(frame));
    }

    bool WorkbookActive(const TsSpreadOpenDocWriter& writer) const override {
        return PTStoreActivo(writer, writer.Workbook().PTStore());
    }

    bool SheetActive(const TsSpreadOpenDocWriter& writer, const TsWorksheet& sheet) const override {
        return PTStoreActivo(writer, sheet.PTStore());
    }

    void WriteWorkbookParts(const TsSpreadOpenDocWriter& writer, sheet::ZipWriter& zip) const override {
        if (const auto* store = BookStore(writer)) store->WriteToZip(zip);
    }

    void WriteManifest(const TsSpreadOpenDocWriter& writer, std::string& out) const override {
        const auto* store = BookStore(writer);
        if (!store) return;
        // Media type and path come from the file that was read, so both are escaped before they go
        // inside quoted attributes.
        for (const auto& [path, mediaType] : store->Manifest())
            out += "<manifest:file-entry manifest:media-type=\"" + sheet::XmlEscape(mediaType) +
                   "\" manifest:full-path=\"" + sheet::XmlEscape(path) + "\" />\n";
    }

    void WriteAutomaticStyles(const TsSpreadOpenDocWriter& writer, std::string& out) const override {
        if (const auto* store = BookStore(writer))
            for (const TPTEstilo& estilo : store->Estilos()) out += estilo.Xml;
    }

    std::set<std::string> StyleNames(const TsSpreadOpenDocWriter& writer) const override {
        // Only the names, for the writer to compare with its own; a name kept twice appears once
        // in the set.
        std::set<std::string> names;
        if (const auto* store = BookStore(writer))
            for (const TPTEstilo& estilo : store->Estilos()) names.insert(estilo.Name);
        return names;
    }

    void WriteNamespaces(const TsSpreadOpenDocWriter& writer, std::string& out,
                         const std::set<std::string>& declared) const override {
        const auto* store = BookStore(writer);
        if (!store) return;
        // Prefixes the writer has already declared are left out, since repeating an attribute on
        // one element makes the XML malformed. With draw declared and draw and foo kept, only
        // xmlns:foo is added.
        for (const auto& [prefix, uri] : store->Namespaces())
            if (!declared.count(prefix)) out += " xmlns:" + prefix + "=\"" + sheet::XmlEscape(uri) + "\"";
    }

    std::set<std::string> WorkbookPartNames(const TsSpreadOpenDocWriter& writer) const override {
        const auto* store = BookStore(writer);
        return store ? store->EntryNames() : std::set<std::string>();
    }

    int64_t LastFrameRow(const TsWorksheet& sheet) const override {
        const auto* store = SheetStore(sheet);
        // -1 stands for no frames at all, as it lies before row 0.
        return store ? store->LastRow() : -1;
    }

    bool RowIsEmpty(const TsWorksheet& sheet, int64_t row) const override {
        const auto* store = SheetStore(sheet);
        // A sheet without a store counts as empty in each row, in line with the -1 of LastFrameRow
        // and GetLastCol.
        return !store || store->RowIsEmpty(row);
    }

    int64_t GetLastCol(const TsWorksheet& sheet, int64_t row) const override {
        const auto* store = SheetStore(sheet);
        return store ? store->GetLastCol(row) : -1;
    }

    std::string GetCellXML(const TsWorksheet& sheet, int64_t row, int64_t col) const override {
        const auto* store = SheetStore(sheet);
        return store ? store->GetCellXML(row, col) : std::string();
    }
};

}  // namespace

sheet::OpenDocPassThrough& PTStoreHooksOpenDoc() {
    static HooksOpenDoc hooks;
    return hooks;
}

}  // namespace zor
