/*
 * Carries package entries that the workbook model does not hold from the reading of an xlsx or ods
 * file to its writing. Workbook stores scan the entry names, keep matching entries as raw streams
 * in one inherited list and record their content types. Sheet stores keep either a drawing with
 * its relationships or a sorted set of frame fragments keyed by cell. PTStoreActivo decides
 * whether a store applies to a given reader or writer. The workbook reads append to what is held,
 * so reading another package into the same store needs Clear first.
 */
#include "spreadsheetstore/ptstore.h"

#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/core/xmlparseerror.h"
#include "platform/spreadsheet/ooxmlnames.h"
#include "platform/spreadsheet/packageparts.h"
#include "platform/spreadsheet/xmlparts.h"
#include "platform/spreadsheet/zippackage.h"

#include <cinttypes>
#include <cstdio>
#include <map>

namespace zor {

using sheet::TsWorkbook;
using sheet::TsWorksheet;
using sheet::ZipReader;
using sheet::ZipWriter;

namespace {

constexpr char kMissingClass[] = "You must call the constructor Create(..., AReaderClass, AWriterClass) with valid classes.";
constexpr char kMissingWorkbook[] =
    "You must call the constructor Create(ws/wb: TsBasicWorkbook/TsBasicWorksheet, ...) with a valid workbook or worksheet.";
constexpr char kMissingWorksheet[] = "You must call the constructor Create(ws: TsBasicWorksheet) with a valid worksheet ws.";

// Runs in the initializer list of TPTWSStore, so a missing sheet raises before it is dereferenced
// and before the base constructor checks the classes.
TsWorkbook* WorkbookOf(TsWorksheet* worksheet) {
    if (!worksheet) throw Exception(kMissingWorksheet);
    return &worksheet->Workbook();
}

// The cast wraps, so -1 becomes 4294967295 and sorts after every smaller row or column, while 7
// gives "0000000007". Ten digits fit any 32-bit value, which makes text order equal numeric order.
std::string Key10(int64_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.10" PRIu32, static_cast<uint32_t>(value));
    return buffer;
}

// The entry in a new part stream; nullptr when it cannot be extracted.
std::unique_ptr<TPTStream> ExtractPart(const ZipReader& package, const std::string& name, const TsWorkbook& workbook) {
    auto stream = CreatePTStream(workbook);
    stream->Reserve(package.DeclaredSize(name));
    // Whatever the callback wrote before a failure goes with the stream, which is destroyed on
    // return, so a truncated part is not kept.
    if (!package.ExtractTo(name, [&](const char* data, size_t size) { stream->Write(data, size); })) return nullptr;
    return stream;
}

std::string Extension(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder: "xl/a.b/image" has no extension, while
    // "xl/media/image1.PNG" gives "png".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

// ---- TPTStore

TPTStore::TPTStore(TsWorkbook* workbook, const std::type_info* writerClass, const std::type_info* readerClass)
    : FReaderClass(readerClass), FWriterClass(writerClass), FWorkbook(workbook) {
    if (!FReaderClass || !FWriterClass) throw Exception(kMissingClass);
    if (!FWorkbook) throw Exception(kMissingWorkbook);
}

bool TPTStore::Serves(const sheet::TsBasicSpreadReaderWriter& readerOrWriter) const {
    const std::type_info& type = typeid(readerOrWriter);
    // The types must be equal; a class derived from the registered reader or writer does not
    // match.
    return type == *FReaderClass || type == *FWriterClass;
}

bool PTStoreActivo(const sheet::TsBasicSpreadReaderWriter& readerOrWriter, const sheet::TsPassThroughStore* store) {
    // The cast gives null both for a null store and for one of another class, so the later tests
    // run only on a real TPTStore.
    const auto* ptStore = dynamic_cast<const TPTStore*>(store);
    return ptStore && ptStore->Workbook() && ptStore->Workbook()->HasOption(sheet::boPassThrough) &&
           ptStore->Serves(readerOrWriter) && !ptStore->IsEmpty();
}

// ---- TPTWBStore

bool TPTWBStore::IsEmpty() const { return TPTStore::IsEmpty() && FPTDrawingList.empty(); }

void TPTWBStore::Clear() { FPTDrawingList.clear(); }

std::unique_ptr<TPTStream> TPTWBStore::Extract(const ZipReader& package, const std::string& name) const {
    return ExtractPart(package, name, *FWorkbook);
}

void TPTWBStore::WriteToZip(ZipWriter& zipper) const {
    for (size_t i = 0; i < FPTDrawingList.size(); ++i) {
        const auto& [name, stream] = FPTDrawingList[i];
        ZTRACE(tlTrace, "TPTWBStore.WriteToZip " + std::to_string(i) + ": " + name);
        // Rewinding first copies the part whole even if its stream was read or written out before.
        stream->Rewind();
        stream->AddToZip(zipper, name);
    }
}

std::set<std::string> TPTWBStore::EntryNames() const {
    std::set<std::string> names;
    for (const auto& entry : FPTDrawingList) names.insert(entry.first);
    return names;
}

TPTStream* TPTWBStore::FindPart(std::string_view name) const {
    // The first entry wins if a name occurs twice. The store keeps ownership, so the pointer is
    // good only until Clear or the store's destruction.
    for (const auto& entry : FPTDrawingList)
        if (entry.first == name) return entry.second.get();
    return nullptr;
}

// ---- TPTWSStore

TPTWSStore::TPTWSStore(TsWorksheet* worksheet, const std::type_info* writerClass, const std::type_info* readerClass)
    : TPTStore(WorkbookOf(worksheet), writerClass, readerClass), FWorksheet(worksheet) {}

// ---- TPTWBStoreOOXML

bool TPTWBStoreOOXML::IsEmpty() const { return TPTWBStore::IsEmpty() && FContentTypes.empty(); }

void TPTWBStoreOOXML::Clear() {
    TPTWBStore::Clear();
    FContentTypes.clear();
    FDefaults.clear();
}

void TPTWBStoreOOXML::ReadFromStream(const ZipReader& package) {
    // Gathered for all extensions and filtered after the loop, because the content types entry may
    // come before the parts that decide which ones are needed. A repeated extension keeps its last
    // type.
    std::map<std::string, std::string> defaults;
    for (const std::string& name : package.Names()) {
        if (name == "[Content_Types].xml") {
            auto stream = Extract(package, name);
            if (!stream) continue;
            pugi::xml_document document;
            PTReadXML(document, *stream, name);
            for (pugi::xml_node node : document.document_element().children()) {
                if (node.type() != pugi::node_element) continue;
                const pugi::xml_attribute contentType = node.attribute("ContentType");
                if (sheet::LocalName(node) == "Default" && node.attribute("Extension") && contentType) {
                    std::string extension = node.attribute("Extension").value();
                    // Lower case here matches what Extension returns, so a declared "PNG" serves a
                    // part named "image1.png".
                    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
                    defaults[extension] = contentType.value();
                }
                const pugi::xml_attribute partName = node.attribute("PartName");
                if (sheet::LocalName(node) != "Override" || !partName || !contentType) continue;
                const std::string_view part = partName.value();
                // Part names in the content types start with a slash, entry names in the package
                // do not: "/xl/media/image1.png" is the entry "xl/media/image1.png".
                if (part.starts_with("/xl/media/") || part.starts_with("/xl/charts/"))
                    FContentTypes.emplace_back(partName.value(), contentType.value());
            }
        } else if ((name.starts_with("xl/charts/") || name.starts_with("xl/media/")) && !name.ends_with('/')) {
            auto stream = Extract(package, name);
            if (!stream) continue;
            ZTRACE(tlTrace, "TPTWBStoreOOXML.ReadFromStream FPTDrawingList.AddObject(" + name + ")");
            FPTDrawingList.emplace_back(name, std::move(stream));
        }
    }
    // Media are mostly typed by extension: keep the Default entries of the
    // kept parts' extensions, or the written package has untyped parts.
    std::set<std::string> kept;
    for (const auto& entry : FPTDrawingList) kept.insert(Extension(entry.first));
    // A default is added only for the extension of a kept part, so IsEmpty has no need to look at
    // FDefaults. Kept parts ending in "xml", such as a chart, get their type here from their
    // Override line alone.
    for (const auto& [extension, contentType] : defaults)
        if (kept.count(extension) && extension != "xml" && extension != "rels")
            FDefaults.emplace_back(extension, contentType);
}

void TPTWBStoreOOXML::WriteContentTypes(std::string& out, std::set<std::string>& declared) const {
    // The insert both tests and records the extension, so one the caller already declared is not
    // written twice. With "xml" and "rels" declared and "png" kept, one line is added and declared
    // then holds three. The test is case-sensitive, and the stored extensions are in lower case.
    for (const auto& [extension, contentType] : FDefaults)
        if (declared.insert(extension).second)
            out += "<Default Extension=\"" + sheet::XmlEscape(extension) + "\" ContentType=\"" +
                   sheet::XmlEscape(contentType) + "\"/>\r\n";
    for (const auto& [part, contentType] : FContentTypes)
        out += "<Override PartName=\"" + sheet::XmlEscape(part) + "\" ContentType=\"" +
               sheet::XmlEscape(contentType) + "\"/>\r\n";
}

// ---- TPTWSStoreOOXML

bool TPTWSStoreOOXML::IsEmpty() const { return TPTWSStore::IsEmpty() && !FDrawing && !FDrawingRels; }

void TPTWSStoreOOXML::Clear() {
    FDrawing.reset();
    FDrawingRels.reset();
}

void TPTWSStoreOOXML::ReadFromStream(const ZipReader& package, const std::string& sheetPart) {
    // Index counts from 0 and the part names from 1, so the first sheet falls back to
    // "xl/worksheets/sheet1.xml".
    const std::string part =
        sheetPart.empty() ? "xl/worksheets/sheet" + std::to_string(FWorksheet->Index() + 1) + ".xml" : sheetPart;
    const std::string rels = sheet::RelsPartOf(part);
    std::string drawing;
    auto extract = [&](const std::string& name) { return ExtractPart(package, name, *FWorkbook); };
    if (auto relsStream = extract(rels)) {
        pugi::xml_document document;
        PTReadXML(document, *relsStream, rels);
        // The path is kept because the target is relative to the sheet part:
        // "../drawings/drawing1.xml" seen from "xl/worksheets/sheet1.xml" is
        // "xl/drawings/drawing1.xml".
        const std::string target =
            FindRelTarget(sheet::ooxml::kRelDrawing, FindRootChild("Relationship", document), "Type", true);
        if (!target.empty()) drawing = sheet::ResolvePartTarget(part, target);
    } else if (FWorkbook->GetWorksheetCount() == 1) {
        // Guessed only when the relationships cannot be extracted and the workbook has a single
        // sheet, so the drawing cannot be credited to the wrong one. Relationships that name no
        // drawing lead to no guess.
        drawing = "xl/drawings/drawing1.xml";
    }
    if (drawing.empty()) return;
    FDrawing = extract(drawing);
    // Stays null when the drawing has no relationships part, and WriteToZip then leaves that entry
    // out.
    FDrawingRels = extract(sheet::RelsPartOf(drawing));
}

void TPTWSStoreOOXML::WriteToZip(ZipWriter& zipper) const {
    // The number comes from the sheet's position at writing time, not from the name read: a
    // drawing read as "drawing5.xml" on the second sheet is written as "drawing2.xml", and its
    // relationships are renamed with it. Relative targets inside them still hold if the drawing
    // came from "xl/drawings", because the workbook store writes its parts under their old names.
    const std::string n = std::to_string(FWorksheet->Index() + 1);
    if (FDrawing) {
        FDrawing->Rewind();
        FDrawing->AddToZip(zipper, "xl/drawings/drawing" + n + ".xml");
    }
    if (FDrawingRels) {
        FDrawingRels->Rewind();
        FDrawingRels->AddToZip(zipper, "xl/drawings/_rels/drawing" + n + ".xml.rels");
    }
}

// ---- TPTWBStoreOpenDoc

bool TPTWBStoreOpenDoc::IsEmpty() const {
    return TPTWBStore::IsEmpty() && FManifest.empty() && FEstilos.empty();
}

void TPTWBStoreOpenDoc::Clear() {
    TPTWBStore::Clear();
    FManifest.clear();
    FEstilos.clear();
    FNamespaces.clear();
}

// Fills just the manifest and the parts; the styles and namespaces come in through the non-const
// accessors.
void TPTWBStoreOpenDoc::ReadFromStream(const ZipReader& package) {
    for (const std::string& name : package.Names()) {
        if (name == "META-INF/manifest.xml") {
            auto stream = Extract(package, name);
            if (!stream) continue;
            pugi::xml_document document;
            PTReadXML(document, *stream, name);
            for (pugi::xml_node node : document.document_element().children()) {
                if (node.type() != pugi::node_element || std::string_view(node.name()) != "manifest:file-entry")
                    continue;
                const pugi::xml_attribute path = node.attribute("manifest:full-path");
                const pugi::xml_attribute mediaType = node.attribute("manifest:media-type");
                if (!path || !mediaType) continue;
                const std::string_view fullPath = path.value();
                // The prefix also takes in "ObjectReplacements/". A folder path such as "Object
                // 1/" keeps its media type here, although the branch below skips folder entries.
                if (fullPath.starts_with("Object") || fullPath.starts_with("Pictures"))
                    FManifest.emplace_back(path.value(), mediaType.value());
            }
        } else if ((name.starts_with("Object") || name.starts_with("Pictures")) && !name.ends_with('/')) {
            auto stream = Extract(package, name);
            if (!stream) continue;
            ZTRACE(tlTrace, "TPTWBStoreOpenDoc.ReadFromStream FPTDrawingList.AddObject(" + name + ")");
            FPTDrawingList.emplace_back(name, std::move(stream));
        }
    }
}

// ---- TPTWSStoreOpenDoc

std::string FrameKey(int64_t row, int64_t col) { return Key10(row) + "=" + Key10(col) + ":"; }

bool TPTWSStoreOpenDoc::IsEmpty() const { return TPTWSStore::IsEmpty() && FFrames.empty(); }

void TPTWSStoreOpenDoc::Clear() { FFrames.clear(); }

void TPTWSStoreOpenDoc::AddFrame(int64_t row, int64_t col, std::string_view xml) {
    // The multiset keeps identical frames of one cell as separate entries. Row 2, column 3 is
    // stored as "0000000002=0000000003:" followed by the XML.
    FFrames.insert(FrameKey(row, col) + std::string(xml));
}

// Entries of one row lie between "<row>=" and "<row>>", '>' following '='.
bool TPTWSStoreOpenDoc::RowIsEmpty(int64_t row) const {
    const std::string key = Key10(row);
    const auto first = FFrames.lower_bound(key + "=");
    // When the row has no frames the search lands on a later row's entry or the end, hence the
    // prefix check.
    return first == FFrames.end() || !first->starts_with(key + "=");
}

int64_t TPTWSStoreOpenDoc::GetLastCol(int64_t row) const {
    const std::string key = Key10(row);
    // The bound lies just past the row's last entry, so one step back reaches it, or an entry of
    // an earlier row when this row is empty.
    auto end = FFrames.lower_bound(key + ">");
    if (end == FFrames.begin()) return -1;
    --end;
    if (!end->starts_with(key + "=")) return -1;
    // The column digits follow ten row digits and the '=', so they start at offset 11.
    const uint32_t col = static_cast<uint32_t>(std::stoul(end->substr(11, 10)));
    // Column -1 was stored as the largest 32-bit value and is turned back here. The result is then
    // the same as for a row without frames; RowIsEmpty tells the two apart.
    return col == UINT32_MAX ? -1 : int64_t(col);
}

// Entries of one cell lie between "<row>=<col>:" and "<row>=<col>;".
std::string TPTWSStoreOpenDoc::GetCellXML(int64_t row, int64_t col) const {
    std::string key = FrameKey(row, col);
    std::string xml;
    auto it = FFrames.lower_bound(key);
    // The second argument is a start position, not a length: the 22 characters of the key are
    // dropped and the rest is appended.
    for (; it != FFrames.end() && it->starts_with(key); ++it) xml.append(*it, key.size());
    return xml;
}

int64_t TPTWSStoreOpenDoc::LastRow() const {
    // The sheet's own frames sort last, under row 4294967295.
    auto end = FFrames.lower_bound(Key10(-1) + "=");
    // Reached when the set is empty or holds only frames of the sheet itself. With frames in rows
    // 2, 5 and -1, the step back below lands on row 5.
    if (end == FFrames.begin()) return -1;
    --end;
    return int64_t(std::stoul(end->substr(0, 10)));
}

// ---- unit routines

void PTReadXML(pugi::xml_document& document, TPTStream& stream, const std::string& part) {
    stream.Rewind();
    const std::string bytes = stream.ReadAll();
    // Must come before the parse, since its purpose is to refuse a text before a tree is built
    // from it. The exception leaves the calling read, unlike an entry that cannot be extracted,
    // which is skipped.
    sheet::CheckXmlTextShape(bytes, part, {});
    // The document copies the buffer, so it outlives the local bytes.
    const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size(), sheet::kXmlKeepText);
    if (!result) throw Exception("PTReadXML: " + std::string(DescripcionErrorXml(result.status)));
}

std::string NodeToXMLString(const pugi::xml_node& node) {
    if (!node) return {};
    struct Collect : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } out;
    // Raw format adds no indentation or line breaks that would alter the fragment. The writer may
    // be called several times for one node, so Collect appends.
    node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.text;
}

pugi::xml_node FindRootChild(std::string_view name, const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    const std::string plain(name);
    // A document without a root needs no test: children of a null node are null, and FindRelTarget
    // returns an empty string for a null node.
    if (pugi::xml_node child = root.child(plain.c_str())) return child;
    return root.child(("x:" + plain).c_str());
}

std::string FindRelTarget(std::string_view type, pugi::xml_node node, const char* attributeName, bool keepPath) {
    for (; node; node = node.next_sibling()) {
        // A missing attribute reads as an empty string, so such a node is passed over for any
        // non-empty type.
        if (node.type() != pugi::node_element || std::string_view(node.attribute(attributeName).value()) != type)
            continue;
        std::string target = node.attribute("Target").value();
        if (!keepPath) {
            // Either kind of slash ends the folder: "../drawings/drawing1.xml" is reduced to
            // "drawing1.xml".
            const size_t slash = target.find_last_of("/\\");
            if (slash != std::string::npos) target.erase(0, slash + 1);
        }
        return target;
    }
    return {};
}

}  // namespace zor
