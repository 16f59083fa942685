#pragma once
// The data a field's value is chosen from ("Ojear"): its fixed options, its
// lookup query (the lines of OjearSQL, parameters filled from the record)
// or its lookup table (OjearTabla, restricted to the values of the other
// columns of a composite key). The field owns the lookup objects; each
// preparation reconfigures them from the field's current settings.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stringlist.h"

namespace zor {

class DataSet;
class FbDataSet;
class FbQueryParam;
class FbTransaction;
class Field;
class TZorIBQuery;
class TZorIBTable;
class TZorLookupProps;

// Hands the caller a lookup query's parameter that the field cannot fill.
using OjearParamEvent = std::function<void(FbQueryParam&)>;

// One fixed option: the code stored and the description shown.
struct TOpcionOjear {
    std::string Codigo;
    std::string Descripcion;
};

// The fixed options of OjearSQL lines ("code=description", or the code
// alone). quoted (the string field): double quotes around the parts are
// honoured and each part is cut to 1024 characters.
std::vector<TOpcionOjear> LeerOpcionesOjear(const StringList& lines, bool quoted);
// The lines back from the options: the code alone when the description is
// empty, else code=description.
void EscribirOpcionesOjear(const std::vector<TOpcionOjear>& options, StringList& lines);

// The statement that lists the lines of a long text (the OPCIONES_F6 column
// of a lookup query) as the options, the text as an escaped literal.
std::string SqlOpcionesF6(const std::string& value);

class TZorOjear {
public:
    TZorOjear();
    ~TZorOjear();

    TZorIBQuery& Query() { return *query_; }
    TZorIBTable& Table() { return *table_; }

    // The lookup query of field on its dataset, open. Errors pass out.
    FbDataSet& PrepararConsulta(Field& field, const TZorLookupProps& props,
                                FbTransaction* transaction, const OjearParamEvent& onParam);
    // The lookup table, open unless tableOnly; null when it failed (the
    // error is swallowed, as the lookup then has nothing to offer).
    FbDataSet* PrepararTabla(Field& field, const TZorLookupProps& props,
                             FbTransaction* transaction, bool tableOnly);
    // Whether the last lookup query had a parameter the field left unfilled.
    bool ParametroSinValor() const { return parametroSinValor_; }

private:
    std::unique_ptr<TZorIBQuery> query_;
    std::unique_ptr<TZorIBTable> table_;
    bool parametroSinValor_ = false;
};

// The query or table step of the lookup preparation: with OjearTabla and
// tableOnly false on an empty dataset in browse state, an insert is started
// first; OjearSQL gives the lookup query (a text field's only when not
// tableOnly), otherwise OjearTabla the lookup table. Null when there is
// nothing to choose from, the field's dataset is not a dictionary-driven
// one, or the table failed; also for a text field's fixed options (OjearSQL
// without OjearTabla), which the option table shows.
FbDataSet* PrepararOjearDatos(Field& field, TZorLookupProps& props, TZorOjear& ojear,
                              bool tableOnly, const OjearParamEvent& onParam);

}  // namespace zor
