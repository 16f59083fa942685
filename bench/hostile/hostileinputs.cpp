// Hostile inputs for every reader and expander with a budget: "write <dir>"
// makes them (small files that ask for gigabytes or hours), "read <kind>
// <file>" runs one through the reader or expander that the program uses and
// prints what it answered. bench/hostileinputs.sh measures each read's time
// and peak memory with /usr/bin/time; the reads alone are measured, not the
// making of the files.

#include "database/zorfilter.h"
#include "database/zorplantilla.h"
#include "foundation/zorappopt.h"
#include "foundation/zorvocommandqueue.h"
#include "platform/core/exception.h"
#include "platform/core/stringlist.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportevaluator.h"
#include "platform/spreadsheet/odsreader.h"
#include "platform/spreadsheet/ooxmlnames.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/spreadsheet/zippackage.h"
#include "spreadsheetstore/ptstorehooks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace zor;
using namespace zor::sheet;
namespace fs = std::filesystem;

std::string Repeated(const std::string& text, size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) result += text;
    return result;
}

using Parts = std::vector<std::pair<std::string, std::string>>;

// Parts are added in the order of the vector, which Ods relies on for its first entry.
void WriteZip(const fs::path& path, const Parts& parts) {
    ZipWriter zip(path);
    for (const auto& [name, bytes] : parts) zip.AddBytes(name, bytes);
    zip.Close();
}

void WriteText(const fs::path& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
    std::string text(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(text.data(), std::streamsize(text.size()));
    return text;
}

const std::string kRels = "http://schemas.openxmlformats.org/package/2006/relationships";

// Makes the smallest package the cases need: one worksheet part, reached as rId1. A caller can
// repeat that id in `sheets` to have many sheets share the part. Shared strings get their part
// only when given.
Parts Xlsx(const std::string& sheetData, const std::string& sheets = "<sheet name=\"H\" r:id=\"rId1\"/>",
           const std::string& sharedStrings = "") {
    Parts parts = {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets>" + sheets + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + kRels + "\"><Relationship Id=\"rId1\" Type=\"" + ooxml::kRelWorksheet +
             "\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + ooxml::kRelSharedStrings +
             "\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    if (!sharedStrings.empty()) parts.push_back({"xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>"});
    return parts;
}

Parts Ods(const std::string& spreadsheet) {
    // OpenDocument wants the mimetype entry first in the package, so keep it at the head of the
    // list.
    return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
            {"content.xml", "<office:document-content><office:body><office:spreadsheet>" + spreadsheet +
                                "</office:spreadsheet></office:body></office:document-content>"}};
}

// Adds 40 × 31 MiB = 1,240 MiB of zero bytes. Parts holds them unpacked, so making these files
// needs that much memory too.
Parts WithPictures(Parts parts, const std::string& folder) {
    for (int i = 0; i < 40; ++i)
        parts.emplace_back(folder + "image" + std::to_string(i) + ".png", std::string(31u << 20, '\0'));
    return parts;
}

// The part of each file name before the first hyphen is the kind to give to "read":
// ods-empty-sheets.ods goes to the "ods" reader. Keep to this when adding a case, and add a reader
// to kReaders for a new kind.
void WriteAll(const fs::path& dir) {
    fs::create_directories(dir);
    // All 2,000 cells refer to shared string 0, which is 30 MiB long. A copy per cell would take
    // 60,000 MiB, while one shared copy takes 30.
    WriteZip(dir / "xlsx-shared-string.xlsx",
             Xlsx("<row>" + Repeated("<c r=\"A1\" t=\"s\"><v>0</v></c>", 2000) + "</row>", "<sheet name=\"H\" r:id=\"rId1\"/>",
                  "<si><t>" + std::string(30u << 20, 'x') + "</t></si>"));
    WriteZip(dir / "xlsx-empty-sheets.xlsx", Xlsx("", Repeated("<sheet/>", 1'000'000)));
    // Five million elements of six bytes make 30 MB of XML that holds no cell at all, so a limit
    // counting only cells would not notice them.
    WriteZip(dir / "xlsx-empty-elements.xlsx", Xlsx(Repeated("<row/>", 5'000'000)));
    WriteZip(dir / "xlsx-small-cells.xlsx", Xlsx("<row>" + Repeated("<c r=\"A1\"/>", 2'000'000) + "</row>"));
    // The 2,000 sheets all lead through rId1 to one part padded with 30 MiB of spaces. Parsing it
    // again for each sheet would mean going through about 60,000 MiB.
    WriteZip(dir / "xlsx-one-part-many-sheets.xlsx",
             Xlsx("<c r=\"A1\"><v>1</v></c>" + std::string(30u << 20, ' '), Repeated("<sheet name=\"H\" r:id=\"rId1\"/>", 2000)));
    WriteZip(dir / "xlsx-store-pictures.xlsx", WithPictures(Xlsx("<c r=\"A1\"><v>1</v></c>"), "xl/media/"));
    Parts types = Xlsx("");
    // Index 0 is the content types part, as Xlsx lists it first; changing the order there would
    // overwrite another part here.
    types[0].second = "<Types>" + Repeated("<a/>", 7'000'000) + "</Types>";
    WriteZip(dir / "xlsx-store-content-types.xlsx", types);
    WriteZip(dir / "ods-empty-sheets.ods", Ods(Repeated("<table:table/>", 2'000'000)));
    // One row element and one cell element stand for 1,048,576 × 16,384 = 17,179,869,184 cells,
    // each with a text of 1,000 characters.
    WriteZip(dir / "ods-repeated-cells.ods",
             Ods("<table:table><table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell "
                 "table:number-columns-repeated=\"16384\" office:value-type=\"string\"><text:p>" +
                 std::string(1000, 'x') + "</text:p></table:table-cell></table:table-row></table:table>"));
    WriteZip(dir / "ods-store-pictures.ods", WithPictures(Ods("<table:table/>"), "Pictures/"));
    WriteText(dir / "options-empty-elements.xml", "<CONFIG>" + Repeated("<x/>", 8'000'000) + "</CONFIG>");
    // The "plantilla" reader gives LARGO a value of 1,000,000 characters. This file and the next
    // differ only in the 2,000 spaces before the field, so comparing them shows what the leading
    // text adds.
    WriteText(dir / "plantilla-narrow-column.txt", std::string(2000, ' ') + "{LARGO|<1}");
    WriteText(dir / "plantilla-narrow-column-at-start.txt", "{LARGO|<1}");
    // Each field is 16 bytes, so the file has 480,000. Taken as widths, the 30,000 fields of
    // 100,000 ask for 3,000,000,000 characters.
    WriteText(dir / "plantilla-wide-fields.txt", Repeated("{TITULO|L100000}", 30'000));
    // The closing 3..4 keeps the list from ending in a comma, giving 200,001 complete ranges.
    WriteText(dir / "filter-ranges.txt", Repeated("1..2,", 200'000) + "3..4");
    // The parentheses balance, so the expression is well formed and its only difficulty is depth:
    // an evaluator that recurses per parenthesis would go 200,000 levels down.
    WriteText(dir / "memo-deep.txt", Repeated("(", 200'000) + "1" + Repeated(")", 200'000));
    WriteText(dir / "design-empty-elements.xml",
              "<CONFIG><LazReport>" + Repeated("<a/>", 8'000'000) + "</LazReport></CONFIG>");
    // At 65,002 bytes this still fits in one UDP datagram over IPv4, whose payload can reach
    // 65,507.
    WriteText(dir / "udp-empty-parameters.txt", "N:" + std::string(65000, ';'));
}

// Each reader as the program calls it; the answer is what it refused with.
const std::map<std::string, std::function<std::string(const fs::path&)>> kReaders = {
    {"xlsx",
     [](const fs::path& file) {
         TsWorkbook book;
         book.Options = boPassThrough;
         TsSpreadOOXMLReader(book, &PTStoreHooksOOXML()).ReadFromFile(file);
         return std::string("leído");
     }},
    {"ods",
     [](const fs::path& file) {
         TsWorkbook book;
         book.Options = boPassThrough;
         TsSpreadOpenDocReader(book, &PTStoreHooksOpenDoc()).ReadFromFile(file);
         return std::string("leído");
     }},
    {"options",
     [](const fs::path& file) {
         auto root = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "hostil", &TZorAppOpt::StaticClass(), ".spx");
         root->Load(file.string());
         return std::string("leído");
     }},
    {"plantilla",
     [](const fs::path& file) {
         StringList parameters;
         // The names must match the fields in the plantilla files that WriteAll makes. The long
         // value is built here, which keeps those files small.
         parameters.Add("LARGO='" + std::string(1'000'000, 'x') + "'");
         parameters.Add("TITULO='Informe'");
         std::string result;
         ExpandirPlantilla(ReadText(file), nullptr, &parameters, result);
         return std::to_string(result.size()) + " bytes";
     }},
    {"filter",
     [](const fs::path& file) {
         // Only the length of the SQL is reported, enough to see how far the ranges expanded.
         const std::string sql = FiltroToSQL(FilterColumn{FieldType::Integer, 0, false, true}, "N", ReadText(file), false);
         return std::to_string(sql.size()) + " bytes de SQL";
     }},
    {"memo",
     [](const fs::path& file) {
         report::ReportContext context;
         report::Evaluator evaluator(context);
         // The value is dropped: what matters is whether evaluation returns or throws.
         evaluator.Evaluate(ReadText(file));
         return std::string("evaluada");
     }},
    {"design",
     [](const fs::path& file) {
         report::ReportDesign::FromText(ReadText(file));
         return std::string("leído");
     }},
    {"udp",
     [](const fs::path& file) {
         // 120 such datagrams (310 MB of commands) into a queue of ten thousand.
         const std::string text = ReadText(file);
         // The 120 pushes stay far below 10,000, so a printed count under 120 cannot come from
         // that number alone.
         TZorvoCommandQueue queue(10000);
         for (int n = 0; n < 120; ++n) {
             // A fresh command is parsed on each pass because the previous one was moved into the
             // queue.
             TZorvoCommand command;
             command.Parse(text, false);
             queue.Push(std::move(command));
         }
         return std::to_string(queue.Count()) + " órdenes en la cola";
     }},
};

}  // namespace

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "write" && argc == 3) {
        WriteAll(argv[2]);
        return 0;
    }
    // Checking the kind here keeps at() from throwing below; an unknown kind falls through to the
    // usage text and exit code 2.
    if (verb == "read" && argc == 4 && kReaders.count(argv[2])) {
        try {
            std::printf("%s\n", kReaders.at(argv[2])(argv[3]).c_str());
        } catch (const Exception& error) {
            // A refusal is an expected answer, so its message goes to standard output and the exit
            // code stays 0. A caller tells a refusal from a completed read by the printed text,
            // not by the status.
            std::printf("%s\n", error.Message().c_str());
        }
        return 0;
    }
    std::fprintf(stderr, "uso: %s write <carpeta> | read <%s> <fichero>\n", argv[0],
                 "xlsx|ods|options|plantilla|filter|memo|design|udp");
    return 2;
}
