#pragma once
// The pass-through store: the parts of an xlsx or ods package that the
// workbook model does not hold (charts, media, drawings, embedded objects,
// frames and their automatic styles), kept from the read of a workbook with
// boPassThrough until it is written again. A workbook store holds the
// package-wide parts, a worksheet store the parts of one sheet.

#include "platform/spreadsheet/passthrough.h"
#include "platform/spreadsheet/workbook.h"
#include "spreadsheetstore/ptstream.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zor::sheet {
class ZipReader;
class ZipWriter;
}  // namespace zor::sheet

namespace zor {

class TPTStore : public sheet::TsPassThroughStore {
public:
    // The classes are those of the reader and writer of one format; the
    // store serves only them. Raises when a class or the workbook is missing.
    TPTStore(sheet::TsWorkbook* workbook, const std::type_info* writerClass, const std::type_info* readerClass);

    virtual bool IsEmpty() const { return true; }
    virtual void Clear() {}

    sheet::TsWorkbook* Workbook() const { return FWorkbook; }
    bool Serves(const sheet::TsBasicSpreadReaderWriter& readerOrWriter) const;

protected:
    const std::type_info* FReaderClass;
    const std::type_info* FWriterClass;
    sheet::TsWorkbook* FWorkbook;
};

// The kept parts of a package, in the order they were read, by entry name.
class TPTWBStore : public TPTStore {
public:
    using TPTStore::TPTStore;
    bool IsEmpty() const override;
    void Clear() override;
    virtual void ReadFromStream(const sheet::ZipReader& package) = 0;
    void WriteToZip(sheet::ZipWriter& zipper) const;
    std::set<std::string> EntryNames() const;
    // The stream kept under that entry name; nullptr when none.
    TPTStream* FindPart(std::string_view name) const;

protected:
    // Extracts the entry into a new part stream; nullptr when it cannot.
    std::unique_ptr<TPTStream> Extract(const sheet::ZipReader& package, const std::string& name) const;

    std::vector<std::pair<std::string, std::unique_ptr<TPTStream>>> FPTDrawingList;
};

class TPTWSStore : public TPTStore {
public:
    // Raises first when the sheet is missing.
    TPTWSStore(sheet::TsWorksheet* worksheet, const std::type_info* writerClass, const std::type_info* readerClass);
    sheet::TsWorksheet* Worksheet() const { return FWorksheet; }

protected:
    sheet::TsWorksheet* FWorksheet;
};

class TPTWBStoreOOXML : public TPTWBStore {
public:
    using TPTWBStore::TPTWBStore;
    bool IsEmpty() const override;
    void Clear() override;
    // Keeps every "xl/charts/" and "xl/media/" entry with its content type.
    void ReadFromStream(const sheet::ZipReader& package) override;
    // The Default lines of the kept parts' extensions not in declared, then
    // the Override lines of the kept parts.
    void WriteContentTypes(std::string& out, std::set<std::string>& declared) const;
    const std::vector<std::pair<std::string, std::string>>& ContentTypes() const { return FContentTypes; }

private:
    std::vector<std::pair<std::string, std::string>> FContentTypes;  // part name, content type
    std::vector<std::pair<std::string, std::string>> FDefaults;      // extension, content type
};

class TPTWSStoreOOXML : public TPTWSStore {
public:
    using TPTWSStore::TPTWSStore;
    bool IsEmpty() const override;
    void Clear() override;
    // Keeps the sheet's drawing and its relationships. sheetPart is the
    // sheet's entry as the workbook's relationships name it; empty when the
    // package does not say, and then the sheet's position names it.
    void ReadFromStream(const sheet::ZipReader& package, const std::string& sheetPart = {});
    // Adds the drawing under the sheet's position: "xl/drawings/drawing<n>.xml".
    void WriteToZip(sheet::ZipWriter& zipper) const;
    bool HasDrawing() const { return FDrawing != nullptr; }
    TPTStream* Drawing() const { return FDrawing.get(); }
    TPTStream* DrawingRels() const { return FDrawingRels.get(); }

private:
    std::unique_ptr<TPTStream> FDrawing;
    std::unique_ptr<TPTStream> FDrawingRels;
};

// An automatic style of a kept frame: graphic (1) or paragraph (2).
struct TPTEstilo {
    std::string Name;
    std::string Xml;
    int Family = 1;
};

class TPTWBStoreOpenDoc : public TPTWBStore {
public:
    using TPTWBStore::TPTWBStore;
    bool IsEmpty() const override;
    void Clear() override;
    // Keeps every entry whose name begins with "Object" or "Pictures", with
    // its manifest media type.
    void ReadFromStream(const sheet::ZipReader& package) override;
    const std::vector<std::pair<std::string, std::string>>& Manifest() const { return FManifest; }
    std::vector<TPTEstilo>& Estilos() { return FEstilos; }
    const std::vector<TPTEstilo>& Estilos() const { return FEstilos; }
    // The namespace declarations of the content part read, which the kept
    // fragments may use.
    std::vector<std::pair<std::string, std::string>>& Namespaces() { return FNamespaces; }
    const std::vector<std::pair<std::string, std::string>>& Namespaces() const { return FNamespaces; }

private:
    std::vector<std::pair<std::string, std::string>> FManifest;  // full path, media type
    std::vector<TPTEstilo> FEstilos;
    std::vector<std::pair<std::string, std::string>> FNamespaces;
};

class TPTWSStoreOpenDoc : public TPTWSStore {
public:
    using TPTWSStore::TPTWSStore;
    bool IsEmpty() const override;
    void Clear() override;

    // Row and column -1 hold the frames of the sheet itself.
    void AddFrame(int64_t row, int64_t col, std::string_view xml);
    bool RowIsEmpty(int64_t row) const;
    // The column of the row's last frame; -1 when the row has none.
    int64_t GetLastCol(int64_t row) const;
    // The frames of the cell, concatenated in their sorted order.
    std::string GetCellXML(int64_t row, int64_t col) const;
    // The last row holding frames of cells (not of the sheet); -1 when none.
    int64_t LastRow() const;
    const std::multiset<std::string>& Frames() const { return FFrames; }

private:
    // Entries "row=col:xml", row and column as ten zero-padded digits, so
    // that the sorted set orders them by row, column and text; lookups by
    // row are logarithmic.
    std::multiset<std::string> FFrames;
};

// True when the store exists, has a workbook with boPassThrough, serves the
// class of readerOrWriter and holds something.
bool PTStoreActivo(const sheet::TsBasicSpreadReaderWriter& readerOrWriter, const sheet::TsPassThroughStore* store);

// Parses the stream from its start, whitespace and line ends kept. A text
// that nests too deeply or would parse into too large a tree is refused
// first, naming part.
void PTReadXML(pugi::xml_document& document, TPTStream& stream, const std::string& part = {});
// The node as XML text, unchanged; empty for no node.
std::string NodeToXMLString(const pugi::xml_node& node);
// The child of the document element named name, else the one named "x:" + name.
pugi::xml_node FindRootChild(std::string_view name, const pugi::xml_document& document);
// From node on through its following siblings, the first whose attribute
// attributeName is type: its "Target", reduced to the file name unless keepPath.
std::string FindRelTarget(std::string_view type, pugi::xml_node node, const char* attributeName, bool keepPath);
// The frame key "%.10u=%.10u:" of a row and column.
std::string FrameKey(int64_t row, int64_t col);

}  // namespace zor
