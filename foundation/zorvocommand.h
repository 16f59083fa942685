#pragma once
// One command received over UDP from another process, and its text form:
// the name, then optionally ":" and parameters separated by ";" (a parameter
// may be double-quoted, a doubled quote standing for one), the last one
// possibly "@" and the command's id. «RA:CLIENTES;@17»,
// «MSG:"hola; mundo";"dijo ""si"""».

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/stringlist.h"

namespace zor {

class TZorvoUDPListener;

class TZorvoCommand {
public:
    explicit TZorvoCommand(const TZorvoUDPListener* owner = nullptr) : Owner(owner) {}

    // Text and Name empty, no parameters, Id -1.
    void Clear();
    // Fills the command from a command text. With idAlways the last
    // parameter is always the id: "@n" gives n (an "@" before a non-integer
    // raises the runtime's integer error), an integer text its value, any
    // other text -1. Without it the last parameter is the id only when it is
    // "@" and an integer text.
    void Parse(std::string_view text, bool idAlways);
    // Clears, then copies Text, Name, Params and Id of source when given.
    void Assign(const TZorvoCommand* source);

    const TZorvoUDPListener* Owner;  // the listener that received it; not owned
    std::string Text;                // the datagram as received
    std::string Name;                // upper case
    StringList Params;               // the id parameter excluded
    std::int32_t Id = -1;            // -1: the text carries none
};

}  // namespace zor
