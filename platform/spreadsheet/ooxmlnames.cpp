#include "platform/spreadsheet/ooxmlnames.h"

#include <cctype>
#include <string>

namespace zor::sheet::ooxml {

const char* ImageContentType(const std::string_view extension) {
    std::string lower(extension);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "png") return "image/png";
    if (lower == "jpeg" || lower == "jpg") return "image/jpeg";
    if (lower == "gif") return "image/gif";
    if (lower == "bmp") return "image/bmp";
    if (lower == "tif" || lower == "tiff") return "image/tiff";
    if (lower == "emf") return "image/x-emf";
    if (lower == "wmf") return "image/x-wmf";
    if (lower == "svg") return "image/svg+xml";
    return "";
}

}  // namespace zor::sheet::ooxml
