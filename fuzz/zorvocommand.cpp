// The UDP command parser over arbitrary datagrams. Parsing without idAlways
// never fails; with it only the integer error of an "@" id may. Whatever the
// bytes, the command keeps the text and the upper-cased name, and never has
// more parameters than separators allow. Parameters written back quoted,
// with an id after them, parse to the same parameters and id.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/zorvocommand.h"
#include "platform/core/cp1252.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void CheckShape(std::string_view text, const zor::TZorvoCommand& command) {
    Check(command.Text == text);
    const std::size_t colon = text.find(':');
    Check(command.Name == zor::Utf8UpperCase(text.substr(0, colon)));
    if (colon == std::string_view::npos) {
        Check(command.Params.Empty() && command.Id == -1);
        return;
    }
    const std::string_view rest = text.substr(colon + 1);
    const auto separators = static_cast<int>(std::count(rest.begin(), rest.end(), ';'));
    Check(command.Params.Count() <= separators + 1);
}

std::string Quoted(const std::string& field) {
    std::string text = "\"";
    for (char c : field) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

void RoundTrip(std::string_view input, int id) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t position = 0; position <= input.size(); ++position) {
        if (position < input.size() && input[position] != '\0') continue;
        fields.emplace_back(input.substr(start, position - start));
        start = position + 1;
    }
    std::string text = "X:";
    for (const std::string& field : fields) text += Quoted(field) + ";";
    text += "@" + std::to_string(id);
    zor::TZorvoCommand command;
    command.Parse(text, false);
    Check(command.Params.Lines() == fields);
    Check(command.Id == id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // As the listener reads a datagram.
    const std::string text = zor::DecodeUtf8OrCp1252(bytes);
    zor::TZorvoCommand command;
    command.Parse(text, false);
    CheckShape(text, command);
    try {
        command.Parse(text, true);
        CheckShape(text, command);
    } catch (const zor::Exception&) {
    }
    const int id = size >= 2 ? static_cast<int>(data[0]) * 256 + data[1] - 1000 : 7;
    RoundTrip(bytes, id);
    return 0;
}
