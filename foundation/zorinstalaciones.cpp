#include "foundation/zorinstalaciones.h"

#include "foundation/zortokens.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr char kDoubleQuote = '"';
constexpr char kSingleQuote = '\'';

// The quote character after a separator change: it must differ from the
// separator.
char QuoteBeside(const std::string& separator, char quote) {
    if (separator != std::string(1, quote)) return quote;
    return quote == kDoubleQuote ? kSingleQuote : kDoubleQuote;
}

// The key an older single-path entry carries in its file name: after the
// last "/", "\" or ":", upper-cased, "RUZ" + key + "." + extension. Only a
// name with a folder is upper-cased.
std::string KeyOfDatabaseFile(const std::string& path) {
    std::string::size_type folderEnd = path.find_last_of("/\\:");
    std::string name =
        folderEnd == std::string::npos ? path : Utf8UpperCase(path.substr(folderEnd + 1));
    if (name.rfind(kInstallationFilePrefix, 0) != 0) return {};
    name.erase(0, kInstallationFilePrefix.size());
    return name.substr(0, name.find('.'));
}

// Quoted when it holds the quote character or the separator, also when it
// looks quoted already (the token rule leaves such a text as it is, and the
// reader would then take its quotes off).
std::string QuoteAlways(const std::string& text, char quote, const std::string& separator) {
    if (text.find(quote) == std::string::npos &&
        (separator.empty() || text.find(separator) == std::string::npos))
        return text;
    std::string quoted(1, quote);
    for (const char c : text) {
        if (c == quote) quoted += quote;
        quoted += c;
    }
    return quoted + quote;
}

}  // namespace

// --- TZorInstalacion ---

TZorInstalacion::TZorInstalacion(TZorInstalaciones* collection) : collection_(collection) {
    if (collection_ != nullptr) SetFieldSep(collection_->FieldSep());
}

void TZorInstalacion::Assign(const TZorInstalacion& source) {
    Codigo = source.Codigo;
    BaseDeDatos = source.BaseDeDatos;
    Empresa = source.Empresa;
}

void TZorInstalacion::SetFieldSep(const std::string& separator) {
    if (separator == fieldSep_) return;
    fieldSep_ = separator;
    quoteChar_ = QuoteBeside(separator, quoteChar_);
}

void TZorInstalacion::SetAsString(const std::string& text) {
    Codigo.clear();
    BaseDeDatos.clear();
    Empresa.clear();
    std::string rest = text;
    std::string token;
    int tokens = 0;
    while (GetTokenS(rest, token, fieldSep_, quoteChar_)) {
        ++tokens;
        if (tokens == 1) Codigo = token;
        if (tokens == 2) BaseDeDatos = token;
        if (tokens == 3) Empresa = token;
    }
    if (tokens == 1) {
        BaseDeDatos = Codigo;
        Codigo = KeyOfDatabaseFile(BaseDeDatos);
        Empresa = Codigo;
    }
}

std::string TZorInstalacion::AsString() const {
    if (fieldSep_.empty()) return BaseDeDatos;
    // The short form leaves empty fields out and leaves a field that looks
    // quoted already as it is, and the reader fills the fields from the
    // front and takes a lone token for a path (with a key in its name): it
    // is written only when it reads back as this entry.
    std::string text = AddTokenS(JoinTokens(Codigo, BaseDeDatos, fieldSep_, quoteChar_), Empresa,
                                 fieldSep_, quoteChar_);
    return ReadsBack(text) ? text : FullText();
}

std::string TZorInstalacion::FullText() const {
    return QuoteAlways(Codigo, quoteChar_, fieldSep_) + fieldSep_ +
           QuoteAlways(BaseDeDatos, quoteChar_, fieldSep_) + fieldSep_ +
           QuoteAlways(Empresa, quoteChar_, fieldSep_);
}

bool TZorInstalacion::ReadsBack(const std::string& text) const {
    TZorInstalacion read;
    read.fieldSep_ = fieldSep_;
    read.quoteChar_ = quoteChar_;
    try {
        read.SetAsString(text);
    } catch (const Exception&) {
        return false;
    }
    return read.Codigo == Codigo && read.BaseDeDatos == BaseDeDatos && read.Empresa == Empresa;
}

// --- TZorInstalaciones ---

TZorInstalaciones::TZorInstalaciones() = default;

std::unique_ptr<TZorInstalaciones> TZorInstalaciones::CreateWith(char entrySep, char fieldSep) {
    auto list = std::make_unique<TZorInstalaciones>();
    list->SetEntrySep(std::string(1, entrySep));
    list->fieldSep_ = std::string(1, fieldSep);
    return list;
}

TZorInstalacion& TZorInstalaciones::Add() {
    items_.push_back(std::make_unique<TZorInstalacion>(this));
    return *items_.back();
}

TZorInstalacion& TZorInstalaciones::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    }
    return *items_[static_cast<size_t>(index)];
}

void TZorInstalaciones::SetItems(int index, const TZorInstalacion& source) {
    Items(index).Assign(source);
}

TZorInstalacion* TZorInstalaciones::Find(const std::string& code) const {
    for (const auto& item : items_) {
        if (item->Codigo == code) return item.get();
    }
    return nullptr;
}

void TZorInstalaciones::Assign(const TZorInstalaciones& source) {
    if (&source == this) return;
    Clear();
    for (const auto& item : source.items_) Add().Assign(*item);
}

void TZorInstalaciones::SetEntrySep(const std::string& separator) {
    if (separator == entrySep_) return;
    entrySep_ = separator;
    quoteChar_ = QuoteBeside(separator, quoteChar_);
}

void TZorInstalaciones::SetAsString(const std::string& text) {
    Clear();
    std::string rest = text;
    std::string entry;
    while (GetTokenS(rest, entry, entrySep_, quoteChar_)) Add().SetAsString(entry);
}

std::string TZorInstalaciones::AsString() const {
    // Every entry is written, an empty one as its empty fields, and quoted
    // whenever it holds the separator or the quote: the list must read back
    // entry for entry.
    std::string text;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        std::string entry = items_[index]->AsString();
        if (entry.empty()) entry = items_[index]->FullText();
        if (index > 0) text += entrySep_;
        text += QuoteAlways(entry, quoteChar_, entrySep_);
    }
    return text;
}

}  // namespace zor
