#pragma once
// What the dictionary dataset (TZorIBDataSet) and the dictionary table
// (TZorIBTable) share: the settings forms and the dictionary give both, the
// ones the dictionary reads and writes by name, and the steps both take
// around opening, scrolling, inserting and posting.

#include <optional>
#include <string>
#include <string_view>

#include "database/zorcontador.h"
#include "platform/core/variant.h"
#include "platform/data/dataset.h"

namespace zor {

class FbDataSet;

struct TZorIBSettings {
    DataSet::Event OnSiguiente, OnAnterior, OnInicRegistro;
    TGetGeneradorEvent OnGetGenerador;
    bool GranTabla = false;
    bool InsercionManual = false;
    std::string Titulo;
    bool DelayCommit = false;
    bool DelayPost = false;
    bool PostSoloAlCambiar = false;
    std::string CampoCausante;
    bool ClaveAuto = false;
    std::string CampoInc;
    bool RecargaDic = false;
    bool CommitOnPost = true;
    bool PProtegerNoNulo = false;
    bool ComprobarEtiqueta = false;
    // Set by the data source: the user sorted the records.
    bool UserSort = false;
    // The design name of the form that owns the dataset.
    std::string OwnerName;

    // What Assign copies from another dataset of the same kind: the events
    // (but OnGetGenerador) and the flags a form's design sets.
    void AssignSettings(const TZorIBSettings& source);

    // The settings the dictionary may name (GranTabla, Titulo, ...),
    // compared without case: whether there is one, its value, and a new
    // value (false when there is none by that name).
    static bool IsPublishedSetting(std::string_view name);
    std::optional<Variant> PublishedSetting(std::string_view name) const;
    bool SetPublishedSetting(std::string_view name, const Variant& value);
};

// ASCII letters compared without case, the rest as they are: the names of
// settings are asked for every field at every open, so they are compared in
// place, not upper-cased into new strings.
bool SameAsciiText(std::string_view a, std::string_view b);

// Sets a flag while the scope lasts and restores it after.
class FlagScope {
public:
    FlagScope(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = saved_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// After a scroll, refresh, delete or insert. Walking the records of a
// read-committed transaction with nothing to publish sends no commit (over
// a server, one round trip per record).
void CommitRetainingUnlessDelayed(FbDataSet& dataSet, bool delayCommit);

// The counter of CampoInc for the record about to be inserted into valor:
// OnGetGenerador's value when it is set, else CalcularContador's with the
// options given (CampoInc, InsercionManual and UserSort taken from settings).
// True when CalcularContador ran.
bool PrepararCampoInc(FbDataSet& dataSet, const TZorIBSettings& settings, TContadorOpciones options,
                      std::string& generator, std::string& valor);

// While a post lasts: no refresh after it when the field that caused it
// asks none (SinRefrescoTrasPost), CampoCausante cleared; the refresh flag
// comes back when the scope ends, posted or not.
class PostRefreshScope {
public:
    PostRefreshScope(FbDataSet& dataSet, std::string& campoCausante);
    ~PostRefreshScope();
    PostRefreshScope(const PostRefreshScope&) = delete;
    PostRefreshScope& operator=(const PostRefreshScope&) = delete;

private:
    FbDataSet& dataSet_;
    bool savedNeedsRefresh_;
    bool restore_ = false;
};

}  // namespace zor
