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

#include "database/zoribfieldprops.h"
#include "platform/core/stringlist.h"

namespace zor {

class DataSet;
class FbDataSet;
struct FbQueryParam;
class FbTransaction;
class Field;
class TZorDataSource;
class TZorIBQuery;
class TZorIBTable;
class TZorMemoryTable;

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
    // The field's own data source, which shows the prepared lookup data.
    TZorDataSource& DataSource() { return *dataSource_; }
    // The fixed options as rows CODIGO, DESCRIPCION; null until first needed.
    TZorMemoryTable* OptionTable() const { return options_.get(); }

    // The fixed options of props in the option table, open. Editing its
    // rows (post, delete) rewrites props' OjearSQL, while OjearTabla stays
    // empty and OjearSQL has lines. quoted: as LeerOpcionesOjear.
    TZorMemoryTable& PrepararOpciones(TZorLookupProps& props, bool quoted);

    // The lookup query of field on its dataset, open. Errors pass out.
    FbDataSet& PrepararConsulta(Field& field, const TZorLookupProps& props,
                                FbTransaction* transaction, const OjearParamEvent& onParam);
    // The lookup table, open unless tableOnly; null when it failed (the
    // error is swallowed, as the lookup then has nothing to offer).
    FbDataSet* PrepararTabla(Field& field, const TZorLookupProps& props, FbTransaction* transaction,
                             bool tableOnly);
    // Whether the last lookup query had a parameter the field left unfilled.
    bool ParametroSinValor() const { return parametroSinValor_; }

private:
    void OpcionesCambiadas(DataSet& dataSet);

    std::unique_ptr<TZorIBQuery> query_;
    std::unique_ptr<TZorIBTable> table_;
    std::unique_ptr<TZorMemoryTable> options_;
    // Last, so it lets go of the datasets before they go.
    std::unique_ptr<TZorDataSource> dataSource_;
    TZorLookupProps* optionsOwner_ = nullptr;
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

// The whole preparation, as the forms call it when the user asks to choose
// a value: the fixed options (text fields, no OjearTabla, not tableOnly) or
// PrepararOjearDatos; the data found is bound to the field's own data source
// and the source's filters applied (a failure clears them without applying).
// False, with nothing bound, when there is nothing to choose from.
bool PrepararOjear(Field& field, TZorLookupProps& props, DataSet*& lookupDataSet,
                   TZorDataSource*& lookupSource, bool tableOnly, const OjearParamEvent& onParam);

}  // namespace zor
