/*
 * Holds the behaviour shared by the dictionary dataset and the dictionary table. Settings are
 * reached by name through one table of member pointers, which the lookup, read and write methods
 * all search. The remaining functions are steps around a record's life: committing after a move,
 * working out the counter before an insert, and holding back the refresh during a post.
 */
#include "database/zoribsettings.h"

#include <algorithm>

#include "database/zordicapply.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

// Exactly one of the two pointers is set in each row. The accessors use text whenever flag is
// null, so a row with neither would go through a null member pointer.
struct Published {
    std::string_view name;
    bool TZorIBSettings::*flag = nullptr;
    std::string TZorIBSettings::*text = nullptr;
};

// Text settings need the explicit nullptr in the flag position. Members without a row, such as
// UserSort and OwnerName, cannot be reached by name.
const Published kPublished[] = {
    {"GranTabla", &TZorIBSettings::GranTabla},
    {"InsercionManual", &TZorIBSettings::InsercionManual},
    {"Titulo", nullptr, &TZorIBSettings::Titulo},
    {"DelayCommit", &TZorIBSettings::DelayCommit},
    {"DelayPost", &TZorIBSettings::DelayPost},
    {"PostSoloAlCambiar", &TZorIBSettings::PostSoloAlCambiar},
    {"CampoCausante", nullptr, &TZorIBSettings::CampoCausante},
    {"ClaveAuto", &TZorIBSettings::ClaveAuto},
    {"CampoInc", nullptr, &TZorIBSettings::CampoInc},
    {"RecargaDic", &TZorIBSettings::RecargaDic},
    {"CommitOnPost", &TZorIBSettings::CommitOnPost},
    {"PProtegerNoNulo", &TZorIBSettings::PProtegerNoNulo},
    {"ComprobarEtiqueta", &TZorIBSettings::ComprobarEtiqueta},
};

// The result points into the static table, so it stays valid; null means no such setting.
const Published* FindPublished(std::string_view name) {
    for (const Published& entry : kPublished)
        if (SameAsciiText(entry.name, name)) return &entry;
    return nullptr;
}

}  // namespace

bool SameAsciiText(std::string_view a, std::string_view b) {
    // Changes only a to z, whatever the locale, so "titulo" matches "Titulo" while the bytes of an
    // accented letter must be identical. The size test comes first because std::equal reads as
    // many characters from b as a has.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return upper(x) == upper(y); });
}

void TZorIBSettings::AssignSettings(const TZorIBSettings& source) {
    OnSiguiente = source.OnSiguiente;
    OnAnterior = source.OnAnterior;
    OnInicRegistro = source.OnInicRegistro;
    GranTabla = source.GranTabla;
    InsercionManual = source.InsercionManual;
    Titulo = source.Titulo;
    DelayCommit = source.DelayCommit;
    DelayPost = source.DelayPost;
    PostSoloAlCambiar = source.PostSoloAlCambiar;
    ClaveAuto = source.ClaveAuto;
    CampoInc = source.CampoInc;
    RecargaDic = source.RecargaDic;
    CommitOnPost = source.CommitOnPost;
}

bool TZorIBSettings::IsPublishedSetting(std::string_view name) {
    return FindPublished(name) != nullptr;
}

std::optional<Variant> TZorIBSettings::PublishedSetting(std::string_view name) const {
    const Published* entry = FindPublished(name);
    if (entry == nullptr) return std::nullopt;
    return entry->flag != nullptr ? Variant(this->*(entry->flag)) : Variant(this->*(entry->text));
}

bool TZorIBSettings::SetPublishedSetting(std::string_view name, const Variant& value) {
    const Published* entry = FindPublished(name);
    if (entry == nullptr) return false;
    // The row, not the type of value, decides the conversion.
    if (entry->flag != nullptr)
        this->*(entry->flag) = value.AsBoolean();
    else
        this->*(entry->text) = value.AsString();
    return true;
}

void CommitRetainingUnlessDelayed(FbDataSet& dataSet, bool delayCommit) {
    // With no transaction assigned there is nothing to commit, and the call does nothing.
    if (!delayCommit && dataSet.Transaction() != nullptr)
        dataSet.Transaction()->CommitRetainingIfNeeded();
}

bool PrepararCampoInc(FbDataSet& dataSet, const TZorIBSettings& settings, TContadorOpciones options,
                      std::string& generator, std::string& valor) {
    // The handler replaces the whole calculation: generator is left as it was, and false tells
    // TZorIBTable::DoBeforeInsert to keep InsercionManual. A handler that sets no value yields
    // "0".
    if (settings.OnGetGenerador) {
        int32_t value = 0;
        settings.OnGetGenerador(settings.CampoInc, value);
        valor = std::to_string(value);
        return false;
    }
    // options is a by-value copy, so these changes do not reach the caller's.
    options.CampoInc = settings.CampoInc;
    options.InsercionManual = settings.InsercionManual;
    options.UserSort = settings.UserSort;
    CalcularContador(dataSet, options, generator, valor);
    return true;
}

// The refresh flag is saved in the initializer list, before the body can change it.
PostRefreshScope::PostRefreshScope(FbDataSet& dataSet, std::string& campoCausante)
    : dataSet_(dataSet), savedNeedsRefresh_(dataSet.NeedsRefresh()) {
    if (SinRefrescoTrasPost(dataSet, campoCausante)) {
        dataSet.SetNeedsRefresh(false);
        restore_ = true;
    }
    // Cleared only after the test above has used it, and in both cases, so that one post's field
    // does not decide the refresh of the next.
    campoCausante.clear();
}

PostRefreshScope::~PostRefreshScope() {
    // When the constructor left the flag alone, a change made to it during the post is kept.
    if (restore_) dataSet_.SetNeedsRefresh(savedNeedsRefresh_);
}

}  // namespace zor
