/*
 * Changes the picture of the prepared object it refers to, so what a handler sets here is what
 * gets drawn. The object holds picture bytes with their type or a symbol: each setter drops the
 * other, and the last one called wins.
 */
#include "platform/report/reportview.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/utf8.h"

namespace zor::report {

bool ReportView::LoadPictureFromFile(const std::string& fileName) {
    std::ifstream in(std::filesystem::u8path(fileName), std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return false;
    std::string type = std::filesystem::u8path(fileName).extension().string();
    // The extension gives the type without its dot: "Foto.JPG" is stored as "jpg".
    if (!type.empty() && type.front() == '.') type.erase(0, 1);
    SetPicture(Utf8LowerCase(type), std::move(bytes));
    return true;
}

void ReportView::SetPicture(std::string type, std::vector<uint8_t> bytes) {
    object_.pictureType = std::move(type);
    object_.picture = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    object_.symbol.reset();
}

void ReportView::SetSymbol(std::shared_ptr<const VectorSymbol> symbol) {
    object_.symbol = std::move(symbol);
    object_.picture.reset();
    object_.pictureType.clear();
}

}  // namespace zor::report
