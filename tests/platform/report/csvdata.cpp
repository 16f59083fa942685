#include "tests/platform/report/csvdata.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n') {
            rows.back().push_back(std::move(cell));
            cell.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            cell += c;
        }
    }
    if (!rows.back().empty() || !cell.empty()) rows.back().push_back(std::move(cell));
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

FieldType TypeOf(const std::string& code) {
    if (code == "i") return FieldType::Integer;
    if (code == "f") return FieldType::Float;
    if (code == "c") return FieldType::BCD;
    if (code == "d") return FieldType::Date;
    if (code == "dt") return FieldType::DateTime;
    if (code == "t") return FieldType::Time;
    if (code == "b") return FieldType::Boolean;
    if (code == "m") return FieldType::Memo;
    return FieldType::String;
}

Variant ValueOf(FieldType type, const std::string& cell) {
    switch (type) {
        case FieldType::Integer: return Variant(std::stoi(cell));
        case FieldType::Float:
        case FieldType::BCD: {
            double number = 0;
            std::from_chars(cell.data(), cell.data() + cell.size(), number);
            return Variant(number);
        }
        // The fixtures write True/False as the engine's text of a boolean.
        case FieldType::Boolean: return Variant(cell == "1" || cell == "true" || cell == "True");
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time: {
            TDateTime value = 0;
            if (type != FieldType::Time)
                value = EncodeDate(std::stoi(cell.substr(0, 4)), std::stoi(cell.substr(5, 2)), std::stoi(cell.substr(8, 2)));
            const std::size_t colon = cell.find(':');
            if (colon != std::string::npos)
                value += EncodeTime(std::stoi(cell.substr(colon - 2, 2)), std::stoi(cell.substr(colon + 1, 2)),
                                    cell.size() > colon + 4 ? std::stoi(cell.substr(colon + 4, 2)) : 0, 0);
            return Variant::FromDateTime(value);
        }
        default: return Variant(cell);
    }
}

}  // namespace

void LoadCsv(const std::filesystem::path& file, MemoryData& data) {
    const std::string text = ReadFile(file);
    if (text.empty()) throw std::runtime_error("no data in " + file.string());
    const auto rows = Rows(text);
    std::vector<FieldType> types;
    for (const std::string& header : rows[0]) {
        const std::size_t colon = header.find(':');
        types.push_back(TypeOf(colon == std::string::npos ? "s" : header.substr(colon + 1)));
        data.GetFieldDefs().Add(header.substr(0, colon), types.back(), types.back() == FieldType::String ? 200 : 0);
    }
    data.Open();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        data.Append();
        for (std::size_t c = 0; c < rows[r].size() && c < types.size(); ++c)
            if (!rows[r][c].empty()) data.Fields(static_cast<int>(c)).SetValue(ValueOf(types[c], rows[r][c]));
        data.Post();
    }
    data.First();
}

}  // namespace zor::test
