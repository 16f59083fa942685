#include "foundation/zorappopt.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "foundation/zorbaseutils.h"
#include "foundation/zorcert.h"
#include "foundation/zortext.h"
#include "foundation/zorvariables.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNivelDebug = "NivelDebug";
constexpr std::string_view kAutCertParams = "AutCertParams";
constexpr std::string_view kFirmaCertParams = "FirmaCertParams";
constexpr std::string_view kEMailDirVariable = "EMAIL_DIR_POR_DEFECTO";
constexpr std::string_view kFileLineBreak = "\\n";
// The launcher the signing tool's Linux packages put on the PATH.
constexpr std::string_view kAutoFirmaLauncher = "autofirma";
constexpr int32_t kMinRegistros = 1;
constexpr int32_t kMaxRegistros = 10000;
constexpr int32_t kRegistrosInstead = 1000;

const std::vector<std::string>& TraceLevelValueNames() {
    static const std::vector<std::string> names = {"tlIgnore",  "tlAll",   "tlTrace", "tlInfo",
                                                   "tlWarning", "tlError", "tlNone"};
    return names;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A text option read and written through accessors of class C.
template <class C, class Get, class Set>
PropDesc TextAccessorProp(std::string name, Get get, Set set) {
    PropDesc prop = NewProp(std::move(name), PropKind::Text);
    prop.getText = [get](TZorOption& o) { return get(static_cast<C&>(o)); };
    prop.setText = [set](TZorOption& o, const std::string& v) { set(static_cast<C&>(o), v); };
    return prop;
}

// The first executable file named name in a folder of the PATH, or empty.
std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "";
    while (!folders.empty()) {
        size_t end = folders.find(':');
        std::string_view folder = folders.substr(0, end);
        folders.remove_prefix(end == std::string_view::npos ? folders.size() : end + 1);
        if (folder.empty()) continue;
        fs::path candidate = fs::path(folder) / name;
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

// Fills a certificate from one set of the CERT options.
void FillCert(TZorCert& cert, const std::string& alias, const std::string& fileName,
              const std::string& password, bool sealed, const std::string& params) {
    cert.Clear();
    cert.SetAliasName(alias);
    cert.SetFileName(fileName);
    cert.Password = password;
    cert.Sealed = sealed;
    StringList lines;
    lines.SetText(params);
    cert.SetParams(lines);  // replaces what a "FILTRO=" alias put there
}

}  // namespace

// --- INSTALACION ---

const OptionClass& TZorAppOptInstalacion::StaticClass() {
    using C = TZorAppOptInstalacion;
    static const OptionClass optionClass{
        "TZorAppOptInstalacion",
        &TZorOption::StaticClass(),
        [] { return new C; },
        {TextProp("FechaInstalacion", &C::FechaInstalacion),
         TextProp("CarpetaFicheros", &C::CarpetaFicheros),
         TextProp("FicherosCopiar", &C::FicherosCopiar),
         TextProp("Instalaciones", &C::GetInstalaciones, &C::SetInstalaciones)}};
    return optionClass;
}

void TZorAppOptInstalacion::SetInstalaciones(const std::string& text) {
    instalaciones_.SetAsString(text);
}

std::string TZorAppOptInstalacion::GetInstalaciones() {
    return instalaciones_.AsString();
}

// --- BASE_DE_DATOS ---

const OptionClass& TZorAppOptBaseDeDatos::StaticClass() {
    using C = TZorAppOptBaseDeDatos;
    static const OptionClass optionClass{
        "TZorAppOptBaseDeDatos",
        &TZorOption::StaticClass(),
        [] { return new C; },
        {TextProp("ClaveInstalacion", &C::ClaveInstalacion), TextProp("Conexion", &C::Conexion),
         TextProp("Usuario", &C::Usuario), TextProp("Grupo", &C::Grupo),
         TextProp("Contrasena", &C::Contrasena, true), BoolProp("MostrarLogin", &C::MostrarLogin),
         TextProp("CertNombre", &C::CertNombre), BoolProp("CertConSello", &C::CertConSello),
         TextProp("CertNombreFichero", &C::CertNombreFichero),
         TextProp("CertContrasena", &C::CertContrasena, true),
         IntProp("MaxRegistros", &C::maxRegistros_, &C::SetMaxRegistros)}};
    return optionClass;
}

void TZorAppOptBaseDeDatos::SetMaxRegistros(int32_t value) {
    maxRegistros_ = value < kMinRegistros || value > kMaxRegistros ? kRegistrosInstead : value;
}

// --- CERT ---

const OptionClass& TZorAppOptCert::StaticClass() {
    using C = TZorAppOptCert;
    static const OptionClass optionClass{
        "TZorAppOptCert",
        &TZorOption::StaticClass(),
        [] { return new C; },
        {TextProp("AutCertAlias", &C::AutCertAlias),
         BoolProp("AutCertConSello", &C::AutCertConSello),
         TextProp("AutCertNombreFichero", &C::AutCertNombreFichero),
         TextProp("AutCertContrasena", &C::AutCertContrasena, true),
         TextProp(std::string(kAutCertParams), &C::AutCertParams),
         TextProp("FirmaCertAlias", &C::FirmaCertAlias),
         BoolProp("FirmaCertConSello", &C::FirmaCertConSello),
         TextProp("FirmaCertNombreFichero", &C::FirmaCertNombreFichero),
         TextProp("FirmaCertContrasena", &C::FirmaCertContrasena, true),
         TextProp(std::string(kFirmaCertParams), &C::FirmaCertParams)}};
    return optionClass;
}

std::string TZorAppOptCert::BeforeLoadProp(const std::string& name, const std::string& value) {
    if (name != kAutCertParams && name != kFirmaCertParams) return value;
    return ReplaceAll(value, kFileLineBreak, kWindowsLineBreak);
}

std::string TZorAppOptCert::BeforeSaveProp(const std::string& name, const std::string& value) {
    if (name != kAutCertParams && name != kFirmaCertParams) return value;
    return ReplaceAll(value, kWindowsLineBreak, kFileLineBreak);
}

TZorCert& TZorAppOptCert::GetAutCert() {
    FillCert(autCert_, AutCertAlias, AutCertNombreFichero, AutCertContrasena, AutCertConSello,
             AutCertParams);
    return autCert_;
}

TZorCert& TZorAppOptCert::GetFirmaCert() {
    FillCert(firmaCert_, FirmaCertAlias, FirmaCertNombreFichero, FirmaCertContrasena,
             FirmaCertConSello, FirmaCertParams);
    return firmaCert_;
}

// --- AUTOSTART ---

const OptionClass& TZorAppOptAutoStart::StaticClass() {
    using C = TZorAppOptAutoStart;
    static const OptionClass optionClass{"TZorAppOptAutoStart",
                                         &TZorOption::StaticClass(),
                                         [] { return new C; },
                                         {TextProp("Formulario", &C::Formulario)}};
    return optionClass;
}

// --- DEBUG ---

const OptionClass& TZorAppOptDebug::StaticClass() {
    using C = TZorAppOptDebug;
    static const OptionClass optionClass{
        "TZorAppOptDebug",
        &TZorOption::StaticClass(),
        [] { return new C; },
        {EnumProp(std::string(kNivelDebug), &C::NivelDebug, TraceLevelValueNames()),
         BoolProp("Desarrollando", &C::Desarrollando),
         BoolProp("ProtocolarComponentes", &C::ProtocolarComponentes),
         BoolProp("ImprimirEnPantalla", &C::ImprimirEnPantalla),
         TextAccessorProp<C>(
             "EMailDirPorDefecto", [](C& o) { return o.EMailDirPorDefecto(); },
             [](C& o, const std::string& v) { o.SetEMailDirPorDefecto(v); })}};
    return optionClass;
}

void TZorAppOptDebug::SetEMailDirPorDefecto(const std::string& value) {
    if (value == eMailDirPorDefecto_) return;
    eMailDirPorDefecto_ = value;
    SetVariable(kEMailDirVariable, value);
}

// The level is read from its English or Spanish name in any case (anything
// else is tlNone) and written in English.
std::string TZorAppOptDebug::BeforeLoadProp(const std::string& name, const std::string& value) {
    if (name != kNivelDebug) return value;
    std::string valueName = TraceLevelValueNames()[static_cast<size_t>(ParseTraceLevel(value))];
    ZTRACE(tlTrace, "TZorAppOptDebug.BeforeLoadProp(" + name + ", " + value + "): " + valueName);
    return valueName;
}

std::string TZorAppOptDebug::BeforeSaveProp(const std::string& name, const std::string& value) {
    if (name != kNivelDebug) return value;
    TTraceLevel level = tlNone;
    const std::vector<std::string>& names = TraceLevelValueNames();
    for (size_t index = 0; index < names.size(); ++index) {
        if (names[index] == value) level = static_cast<TTraceLevel>(index);
    }
    std::string levelName = TraceLevelName(level, "EN");
    ZTRACE(tlTrace, "TZorAppOptDebug.BeforeSaveProp(" + name + ", " + value + "): " + levelName);
    return levelName;
}

// --- INTERFAZ ---

const OptionClass& TZorAppOptInterfaz::StaticClass() {
    using C = TZorAppOptInterfaz;
    static const OptionClass optionClass{
        "TZorAppOptInterfaz",
        &TZorOption::StaticClass(),
        [] { return new C; },
        {BoolProp("EulaAceptada", &C::EulaAceptada),
         BoolProp("IgnorarMayusMinus", &C::IgnorarMayusMinus),
         TextAccessorProp<C>(
             "Entorno", [](C& o) { return o.GetEntorno(); },
             [](C& o, const std::string& v) { o.SetEntorno(v); })}};
    return optionClass;
}

// --- EMAIL ---

const OptionClass& TZorAppOptEMail::StaticClass() {
    using C = TZorAppOptEMail;
    static const OptionClass optionClass{
        "TZorAppOptEMail",
        &TZorOption::StaticClass(),
        [] { return new C; },
        {TextProp("ServidorSMTP", &C::ServidorSMTP), TextProp("From", &C::From),
         TextProp("ToError", &C::ToError), TextProp("ToMRU", &C::ToMRU),
         TextProp("CcMRU", &C::CcMRU), TextProp("BccMRU", &C::BccMRU),
         TextProp("AsuntoMRU", &C::AsuntoMRU)}};
    return optionClass;
}

// --- CARPETA ---

const OptionClass& TZorAppOptCarpeta::StaticClass() {
    using C = TZorAppOptCarpeta;
    static const OptionClass optionClass{
        "TZorAppOptCarpeta",
        &TZorOption::StaticClass(),
        [] { return new C; },
        {TextAccessorProp<C>(
             "Export", [](C& o) { return o.GetExport(); },
             [](C& o, const std::string& v) { o.SetExport(v); }),
         TextProp("AccesoExcel", &C::AccesoExcel),
         TextProp("AutoFirma", &C::GetAutoFirma, &C::SetAutoFirma),
         TextAccessorProp<C>(
             "AutoFirmaParams", [](C& o) { return o.GetAutoFirmaParams(); },
             [](C& o, const std::string& v) { o.SetAutoFirmaParams(v); })}};
    return optionClass;
}

std::string TZorAppOptCarpeta::GetExport() {
    if (export_.empty()) export_ = GetUserProfileFolder();
    return export_;
}

std::string TZorAppOptCarpeta::GetAutoFirma() {
    if (autoFirma_.empty()) autoFirma_ = FindOnPath(kAutoFirmaLauncher);
    return autoFirma_;
}

void TZorAppOptCarpeta::SetAutoFirma(const std::string& value) {
    if (value != autoFirma_) autoFirma_ = value;
}

// --- SERVICIO ---

const OptionClass& TZorAppOptServicio::StaticClass() {
    using C = TZorAppOptServicio;
    static const OptionClass optionClass{"TZorAppOptServicio",
                                         &TZorOption::StaticClass(),
                                         [] { return new C; },
                                         {TextProp("IP", &C::IP), IntProp("Puerto", &C::Puerto),
                                          IntProp("DelaySecs", &C::DelaySecs)}};
    return optionClass;
}

// --- the root ---

const OptionClass& TZorAppOpt::StaticClass() {
    static const OptionClass optionClass{
        "TZorAppOpt",
        &TZorOption::StaticClass(),
        [] { return new TZorAppOpt; },
        {SectionProp("INSTALACION", TZorAppOptInstalacion::StaticClass()),
         SectionProp("BASE_DE_DATOS", TZorAppOptBaseDeDatos::StaticClass()),
         SectionProp("CERT", TZorAppOptCert::StaticClass()),
         SectionProp("AUTOSTART", TZorAppOptAutoStart::StaticClass()),
         SectionProp("DEBUG", TZorAppOptDebug::StaticClass()),
         SectionProp("INTERFAZ", TZorAppOptInterfaz::StaticClass()),
         SectionProp("EMAIL", TZorAppOptEMail::StaticClass()),
         SectionProp("CARPETA", TZorAppOptCarpeta::StaticClass()),
         SectionProp("SERVICIO", TZorAppOptServicio::StaticClass())}};
    return optionClass;
}

void TZorAppOpt::LoadXML(const std::string& fileName) {
    TZorOption::LoadXML(fileName);

    // Files from before the CERT section kept one certificate in
    // BASE_DE_DATOS; it becomes both certificates unless they are set.
    const TZorAppOptBaseDeDatos& old = BASE_DE_DATOS();
    if (!old.CertNombre.empty() || !old.CertNombreFichero.empty()) {
        std::string alias = old.CertNombre;
        std::string params;
        if (std::optional<std::string> filter = FilterAliasParams(alias)) {
            params = *filter;
            alias.clear();
        }
        TZorAppOptCert& cert = CERT();
        if (cert.AutCertAlias.empty() && cert.AutCertNombreFichero.empty() &&
            cert.AutCertParams.empty()) {
            cert.AutCertAlias = alias;
            cert.AutCertParams = params;
            cert.AutCertNombreFichero = old.CertNombreFichero;
            cert.AutCertConSello = old.CertConSello;
            cert.AutCertContrasena = old.CertContrasena;
        }
        if (cert.FirmaCertAlias.empty() && cert.FirmaCertNombreFichero.empty() &&
            cert.FirmaCertParams.empty()) {
            cert.FirmaCertAlias = alias;
            cert.FirmaCertParams = params;
            cert.FirmaCertNombreFichero = old.CertNombreFichero;
            cert.FirmaCertConSello = old.CertConSello;
            cert.FirmaCertContrasena = old.CertContrasena;
        }
    }
    // Looks the signing tool up when the file names none.
    CARPETA().GetAutoFirma();
}

}  // namespace zor
