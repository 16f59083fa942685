/*
 * Prepares the dataset and data source behind a field's lookup. PrepararOjear chooses between a
 * memory table of fixed options and the data from PrepararOjearDatos, which in turn picks a query
 * or a table; it then ties the result to the TZorDataSource and applies the filters. The TZorOjear
 * reached through the settings keeps one query, one table and one options table and reuses them,
 * so a new preparation replaces what an earlier one of the same kind showed. Edits in the options
 * table flow back through OpcionesCambiadas into the field's OjearSQL lines.
 */
#include "database/zorojear.h"

#include "database/zordatasetutils.h"
#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribfieldprops.h"
#include "database/zoribquery.h"
#include "database/zoribtable.h"
#include "database/zormemorytable.h"
#include "database/zorsqltext.h"
#include "foundation/trace.h"
#include "foundation/zortext.h"
#include "foundation/zortokens.h"
#include "foundation/zorvariables.h"
#include "foundation/zorwords.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"
#include "platform/firebird/fbdatabase.h"

namespace zor {

namespace {

constexpr std::size_t kOpcionMax = 1024;
const CharSet kSemicolon(";");

std::string ComponentName(const std::string& table) {
    std::string name = table;
    for (char& c : name)
        if (c == '$') c = '_';
    return name;
}

// A null dataSet gives false, because dynamic_cast of a null pointer yields null; the callers rely
// on this for a field without a dataset.
bool IsLookupDataSet(const DataSet* dataSet) {
    return dynamic_cast<const TZorIBQuery*>(dataSet) != nullptr ||
           dynamic_cast<const TZorIBDataSet*>(dataSet) != nullptr ||
           dynamic_cast<const TZorIBTable*>(dataSet) != nullptr ||
           dynamic_cast<const TZorMemoryTable*>(dataSet) != nullptr;
}

// The transaction of a field's lookups: the Firebird dataset's, or a memory
// table's own.
FbTransaction* LookupTransaction(const DataSet& dataSet) {
    if (auto* memory = dynamic_cast<const TZorMemoryTable*>(&dataSet)) return memory->IBTransaction;
    return GetDataSetTransaction(dataSet);
}

std::string FieldText(const Field& field) {
    return field.IsNull() ? std::string() : field.AsString();
}

}  // namespace

std::vector<TOpcionOjear> LeerOpcionesOjear(const StringList& lines, bool quoted) {
    // An empty set means no quote character is recognised, so the lines are split as they stand;
    // the cut to kOpcionMax likewise applies to quoted reading alone.
    const CharSet quotes = quoted ? CharSet("\"") : CharSet();
    std::vector<TOpcionOjear> options;
    for (int i = 0; i < lines.Count(); ++i) {
        TOpcionOjear option{GetNVName(lines[i], quotes), GetNVValue(lines[i], quotes)};
        if (quoted) {
            option.Codigo = std::string(Utf8Truncate(option.Codigo, kOpcionMax));
            option.Descripcion = std::string(Utf8Truncate(option.Descripcion, kOpcionMax));
        }
        options.push_back(std::move(option));
    }
    return options;
}

void EscribirOpcionesOjear(const std::vector<TOpcionOjear>& options, StringList& lines) {
    lines.Clear();
    // Without a description the "=" is left out: code "A" with "Alta" gives "A=Alta", code "B"
    // with nothing gives "B".
    for (const TOpcionOjear& option : options)
        lines.Add(option.Descripcion.empty() ? option.Codigo
                                             : option.Codigo + "=" + option.Descripcion);
}

std::string SqlOpcionesF6(const std::string& value) {
    return "SELECT S_SUBCADENA AS \"Opciones\" FROM DIVIDE_CADENA_LARGA(" + SqlQuotedString(value) +
           ")";
}

TZorOjear::TZorOjear()
    : query_(std::make_unique<TZorIBQuery>()),
      table_(std::make_unique<TZorIBTable>()),
      dataSource_(std::make_unique<TZorDataSource>()) {}

TZorOjear::~TZorOjear() = default;

TZorMemoryTable& TZorOjear::PrepararOpciones(TZorLookupProps& props, bool quoted) {
    if (!options_) {
        options_ = std::make_unique<TZorMemoryTable>();
        options_->GetFieldDefs().Add("CODIGO", FieldType::String, kOpcionMax);
        options_->GetFieldDefs().Add("DESCRIPCION", FieldType::String, kOpcionMax);
    }
    TZorMemoryTable& table = *options_;
    // A plain pointer, not ownership: edits in the table go to these settings until another call
    // replaces them, so props must live that long.
    optionsOwner_ = &props;
    table.Close();
    // The handlers are taken off while the rows are loaded. Left on, the first Post would have
    // OpcionesCambiadas rewrite OjearSQL from a half-filled table.
    table.AfterPost = nullptr;
    table.AfterDelete = nullptr;
    table.Open();
    Field& code = table.FieldByName("CODIGO");
    Field& description = table.FieldByName("DESCRIPCION");
    code.SetDisplayLabel("Código");
    description.SetDisplayLabel("Descripción");
    std::size_t codeWidth = 0, descriptionWidth = 0;
    for (const TOpcionOjear& option : LeerOpcionesOjear(props.OjearSQL(), quoted)) {
        table.Append();
        code.SetAsString(option.Codigo);
        description.SetAsString(option.Descripcion);
        table.Post();
        codeWidth = std::max(codeWidth, Utf8Length(option.Codigo));
        descriptionWidth = std::max(descriptionWidth, Utf8Length(option.Descripcion));
    }
    table.AfterPost = [this](DataSet& dataSet) { OpcionesCambiadas(dataSet); };
    table.AfterDelete = [this](DataSet& dataSet) { OpcionesCambiadas(dataSet); };
    code.SetDisplayWidth(static_cast<int>(codeWidth));
    description.SetDisplayWidth(static_cast<int>(descriptionWidth));
    return table;
}

// Editing the options in the lookup edits the field's fixed list.
void TZorOjear::OpcionesCambiadas(DataSet& dataSet) {
    if (&dataSet != options_.get() || optionsOwner_ == nullptr) return;
    TZorLookupProps& props = *optionsOwner_;
    // Lines are written back only for a fixed list: with a table name set, or an OjearSQL that is
    // empty, nothing is changed.
    if (!props.OjearTabla().empty() || props.OjearSQL().Empty()) return;
    const Bookmark position = dataSet.GetBookmark();
    dataSet.DisableControls();
    std::vector<TOpcionOjear> rows;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        rows.push_back({FieldText(dataSet.FieldByName("CODIGO")),
                        FieldText(dataSet.FieldByName("DESCRIPCION"))});
    StringList lines;
    EscribirOpcionesOjear(rows, lines);
    props.SetOjearSQL(lines);
    try {
        // After a delete the saved place may be gone. A failed return is ignored so that
        // EnableControls below is still reached.
        if (dataSet.BookmarkValid(position)) dataSet.GotoBookmark(position);
    } catch (const Exception&) {
    }
    dataSet.EnableControls();
}

FbDataSet& TZorOjear::PrepararConsulta(Field& field, const TZorLookupProps& props,
                                       FbTransaction* transaction, const OjearParamEvent& onParam) {
    TZorIBQuery& query = *query_;
    if (transaction != nullptr) query.SetDatabase(transaction->DefaultDatabase());
    query.SetTransaction(transaction);
    query.Close();
    query.SetSQL(props.OjearSQL().Text());
    DataSet* dataSet = field.GetDataSet();
    parametroSinValor_ = false;
    // Sources are tried in order: a field of the same name in the field's dataset, then the two
    // reserved names, then onParam. A dataset field called SIMULACION therefore wins over the
    // variable of that name. parametroSinValor_ records that some parameter got as far as the last
    // step, whether or not a handler filled it.
    for (FbQueryParam& param : query.Params()) {
        if (Field* source = dataSet == nullptr ? nullptr : dataSet->FindField(param.Name)) {
            param.Value = source->Value();
        } else if (Utf8SameText(param.Name, "NOMBRE_CAMPO")) {
            param.SetAsString(field.FieldName());
        } else if (Utf8SameText(param.Name, "SIMULACION")) {
            const std::string simulation = GetVariable("SIMULACION");
            param.SetAsInteger(IsInteger(simulation) ? std::stoi(simulation) : 1);
        } else {
            if (onParam) onParam(param);
            parametroSinValor_ = true;
        }
    }
    query.Open();
    // The first run shows whether the result has this column. If so, the first row's text is
    // copied out before SetSQL closes the query, and the Open further down runs the splitting
    // query in its place; a result without rows gives an empty text.
    if (Field* options = query.FindField("OPCIONES_F6")) {
        const std::string value = query.Eof() ? std::string() : FieldText(*options);
        query.SetSQL(SqlOpcionesF6(value));  // closes the query
    }
    query.Titulo = props.OjearTitulo;
    query.Name = ComponentName(props.OjearTabla());
    query.SetTableName(props.OjearTabla());
    if (!query.Active()) query.Open();
    return query;
}

FbDataSet* TZorOjear::PrepararTabla(Field& field, const TZorLookupProps& props,
                                    FbTransaction* transaction, bool tableOnly) {
    TZorIBTable& table = *table_;
    try {
        if (transaction != nullptr) table.SetDatabase(transaction->DefaultDatabase());
        table.SetTransaction(transaction);
        table.Close();
        // The table object is reused from call to call, so a filter left by the last lookup is
        // switched off before the table name changes.
        table.SetFiltered(false);
        table.SetTableName(props.OjearTabla());
        table.SetExcluirCampos(tableOnly && props.OjearExcluir.empty() ? props.OjearDatos
                                                                       : props.OjearExcluir);
        std::string values;
        DataSet* dataSet = field.GetDataSet();
        // Builds one slot per excluded field, joined by ";". A missing field or a null leaves its
        // slot empty so that later values keep their positions: with two slots for "EMPRESA;TIPO",
        // EMPRESA 3 and TIPO null give "3;".
        for (int i = 1; i <= table.GetNroExcluir(); ++i) {
            const std::string name = ExtractWord(props.OjearDatos, i, kSemicolon, false);
            Field* source = dataSet == nullptr ? nullptr : dataSet->FindField(name);
            values +=
                (i == 1 ? "" : ";") + (source == nullptr ? std::string() : FieldText(*source));
        }
        table.SetExcluirValores(values);
        // With tableOnly the table is returned set up but not opened here.
        if (!tableOnly) {
            table.Titulo.clear();
            table.Name = ComponentName(props.OjearTabla());
            table.Open();
        }
        return &table;
    } catch (const Exception& error) {
        // An Exception here is traced and becomes null; one raised in PrepararConsulta passes on
        // to the caller.
        ZTRACE(tlError, "PrepararOjear(" + field.FieldName() + "): " + error.Message());
        return nullptr;
    }
}

FbDataSet* PrepararOjearDatos(Field& field, TZorLookupProps& props, TZorOjear& ojear,
                              bool tableOnly, const OjearParamEvent& onParam) {
    DataSet* dataSet = field.GetDataSet();
    if (!IsLookupDataSet(dataSet) || (props.OjearTabla().empty() && props.OjearSQL().Empty()))
        return nullptr;
    // When a table is named, an empty dataset is put into insert state first, and it stays so even
    // if the preparation then fails.
    if (!props.OjearTabla().empty() && !tableOnly && dataSet->IsEmpty() &&
        dataSet->State() != DataSetState::Edit && dataSet->State() != DataSetState::Insert)
        dataSet->Insert();
    // Only the text fields have fixed options: an integer field's OjearSQL
    // without a table is a query.
    const bool textField = dynamic_cast<TZorTextProps*>(&field) != nullptr;
    if (textField && props.OjearTabla().empty() && !tableOnly) return nullptr;
    FbTransaction* transaction = LookupTransaction(*dataSet);
    // OjearSQL takes precedence over OjearTabla, except for a text field under tableOnly, which
    // goes to the table.
    if (!props.OjearSQL().Empty() && !(textField && tableOnly))
        return &ojear.PrepararConsulta(field, props, transaction, onParam);
    return ojear.PrepararTabla(field, props, transaction, tableOnly);
}

bool PrepararOjear(Field& field, TZorLookupProps& props, DataSet*& lookupDataSet,
                   TZorDataSource*& lookupSource, bool tableOnly, const OjearParamEvent& onParam) {
    DataSet* dataSet = field.GetDataSet();
    // String, memo and integer fields look up; a float field only keeps
    // the settings.
    if (dynamic_cast<TZorDescLookupProps*>(&props) == nullptr || !IsLookupDataSet(dataSet) ||
        (props.OjearTabla().empty() && props.OjearSQL().Empty()))
        return false;
    TZorOjear& ojear = props.Ojear();
    DataSet* data = nullptr;
    const bool textField = dynamic_cast<TZorTextProps*>(&field) != nullptr;
    if (textField && props.OjearTabla().empty() && !tableOnly)
        // The memo field takes its lines as they are.
        data = &ojear.PrepararOpciones(props, dynamic_cast<StringField*>(&field) != nullptr);
    else
        data = PrepararOjearDatos(field, props, ojear, tableOnly, onParam);
    // The two reference outputs are left untouched when the result is false.
    if (data == nullptr) return false;
    lookupDataSet = data;
    lookupSource = &ojear.DataSource();
    lookupSource->SetDataSet(data);
    try {
        lookupSource->AplicarFiltros();
    } catch (const Exception& error) {
        // A filter that cannot be applied does not cancel the lookup: the filters are dropped and
        // the result is still true.
        ZTRACE(tlError, "PrepararOjear(" + field.FieldName() + "): " + error.Message());
        lookupSource->ClearFiltros(true);  // cleared, not applied again
    }
    return true;
}

}  // namespace zor
