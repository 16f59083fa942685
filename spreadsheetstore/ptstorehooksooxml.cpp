/*
 * Links the xlsx reader and writer to the stores that carry package parts the workbook itself does
 * not model. On reading, a fresh store is attached to the sheet or workbook and then filled from
 * the package; on writing, the hooks fetch that store back from the same object and let it add its
 * parts and content types. The hooks keep no state of their own, so what was read travels with the
 * workbook.
 */
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/spreadsheet/xlsxwriter.h"
#include "spreadsheetstore/ptstore.h"
#include "spreadsheetstore/ptstorehooks.h"

namespace zor {

namespace {

using sheet::TsSpreadOOXMLReader;
using sheet::TsSpreadOOXMLWriter;
using sheet::TsWorksheet;

class HooksOOXML : public sheet::OOXMLPassThrough {
public:
    void SheetRead(TsSpreadOOXMLReader&, TsWorksheet& sheet, const sheet::ZipReader& package,
                   const std::string& sheetPart) override {
        auto store = std::make_unique<TPTWSStoreOOXML>(&sheet, &typeid(TsSpreadOOXMLWriter), &typeid(TsSpreadOOXMLReader));
        // The reference is taken before the move because the unique_ptr is null afterwards. From
        // SetPTStore on the sheet owns the store, and filling it goes through this reference.
        TPTWSStoreOOXML& kept = *store;
        sheet.SetPTStore(std::move(store));
        kept.ReadFromStream(package, sheetPart);
    }

    void WorkbookRead(TsSpreadOOXMLReader& reader, const sheet::ZipReader& package) override {
        auto store = std::make_unique<TPTWBStoreOOXML>(&reader.Workbook(), &typeid(TsSpreadOOXMLWriter),
                                                       &typeid(TsSpreadOOXMLReader));
        TPTWBStoreOOXML& kept = *store;
        reader.Workbook().SetPTStore(std::move(store));
        kept.ReadFromStream(package);
    }

    bool SheetActive(const TsSpreadOOXMLWriter& writer, const TsWorksheet& sheet) const override {
        return PTStoreActivo(writer, sheet.PTStore());
    }

    bool WorkbookActive(const TsSpreadOOXMLWriter& writer) const override {
        return PTStoreActivo(writer, writer.Workbook().PTStore());
    }

    void WriteContentTypes(const TsSpreadOOXMLWriter& writer, std::string& out,
                           std::set<std::string>& declared) const override {
        // dynamic_cast gives null both for a workbook without a store and for a store of another
        // type; either way nothing is added.
        if (const auto* store = dynamic_cast<const TPTWBStoreOOXML*>(writer.Workbook().PTStore()))
            store->WriteContentTypes(out, declared);
    }

    bool SheetHasDrawing(const TsSpreadOOXMLWriter&, const TsWorksheet& sheet) const override {
        const auto* store = dynamic_cast<const TPTWSStoreOOXML*>(sheet.PTStore());
        return store && store->HasDrawing();
    }

    std::set<std::string> WorkbookPartNames(const TsSpreadOOXMLWriter& writer) const override {
        const auto* store = dynamic_cast<const TPTWBStoreOOXML*>(writer.Workbook().PTStore());
        return store ? store->EntryNames() : std::set<std::string>();
    }

    void WriteWorkbookParts(const TsSpreadOOXMLWriter& writer, sheet::ZipWriter& zip) const override {
        if (const auto* store = dynamic_cast<const TPTWBStoreOOXML*>(writer.Workbook().PTStore()))
            store->WriteToZip(zip);
    }

    void WriteSheetParts(const TsSpreadOOXMLWriter&, const TsWorksheet& sheet, sheet::ZipWriter& zip) const override {
        if (const auto* store = dynamic_cast<const TPTWSStoreOOXML*>(sheet.PTStore())) store->WriteToZip(zip);
    }
};

}  // namespace

sheet::OOXMLPassThrough& PTStoreHooksOOXML() {
    // Built on the first call and shared by later callers, so the returned reference must not be
    // deleted.
    static HooksOOXML hooks;
    return hooks;
}

}  // namespace zor
