#include "database/zoraccessrequest.h"

#include "foundation/trace.h"

namespace zor {

namespace {

constexpr std::string_view kDefaultService = "gds_db";

// Traced without the value, which may be a user's input.
bool Sendable(std::string_view field, std::string_view what) {
    if (field.find_first_of(";\r\n") == std::string_view::npos) return true;
    ZTRACE(tlWarning, "Servicio de acceso: " + std::string(what) +
                          " contiene \";\" o un salto de línea; no se envía la petición");
    return false;
}

}  // namespace

std::optional<std::string> BuildLockRequest(std::string_view name, std::string_view port,
                                            std::string_view user, bool withPassword,
                                            std::size_t cipherLength) {
    if (!Sendable(name, "el nombre de la base de datos") || !Sendable(port, "el puerto") ||
        !Sendable(user, "el usuario"))
        return std::nullopt;
    std::string request = "LOCK:" + std::string(name);
    if (port != kDefaultService) request += ";" + std::string(port);
    if (!user.empty()) {
        request += ";" + std::string(user);
        if (withPassword) request += ";" + std::to_string(cipherLength);
    }
    return request;
}

std::optional<std::string> BuildSecurityRequest(std::string_view port) {
    if (!Sendable(port, "el puerto")) return std::nullopt;
    return "ZORVO_SEC:" + std::string(port);
}

}  // namespace zor
