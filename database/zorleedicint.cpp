// The dictionary reader. A table group's columns are read with one
// statement per source for the whole table (TableColumnFacts), and the rows
// of columns the dataset does not show are passed over, so that the texts
// are the same for every table and, like the reader's other statements, are
// prepared once per connection and kept.

#include "database/zorleedicint.h"

#include <cstdlib>
#include <memory>

#include "database/parseselect.h"
#include "database/zordatasetutils.h"
#include "database/zordbdic.h"
#include "database/zordicapply.h"
#include "database/zordiccolumnfacts.h"
#include "database/zordicquery.h"
#include "database/zordictablesources.h"
#include "database/zorfilter.h"
#include "database/zorlookupsql.h"
#include "database/zormemorytable.h"
#include "database/zorsqltext.h"
#include "foundation/trace.h"
#include "foundation/zortext.h"
#include "foundation/zortokenizer.h"
#include "foundation/zorwords.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbquery.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

// Shared by all reads in the program. "_NA_" means not asked yet; the empty string is a real
// answer, meaning that the connection has no application code.
std::string appCode = "_NA_";

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The procedures' name index leads with the package name: asking outside
// packages and inside one finds the same rows without reading them all.
const char* const kTabTipoSQL =
    "select 1 as tabTipo from rdb$relations where rdb$relation_name = :nombreTabla union "
    "select 0 as tabTipo from rdb$procedures where rdb$package_name is null and "
    "rdb$procedure_name = :nombreTabla union "
    "select 0 as tabTipo from rdb$procedures where rdb$package_name >= '' and "
    "rdb$procedure_name = :nombreTabla";

// The dataset as the SELECT analysis's subject, reading the catalogue
// through the reader's.
class Subject : public FbDataSetSubject {
public:
    // The catalogue is borrowed from the reader, and is null when the dataset has no transaction.
    Subject(FbDataSet& dataSet, DicCatalogue* catalogue)
        : FbDataSetSubject(dataSet), catalogue_(catalogue) {}
    MetadataSource* Metadata() override { return catalogue_; }

private:
    DicCatalogue* catalogue_;
};

// One object serves one read. MainTable finds the table and the selected fields, ColumnLists turns
// them into a work list of "group=column" lines, and Group takes the lines off again, one table
// group at a time, while it adds an entry to the dictionary for each. FormPlacement then changes
// entries by name, so it has to come after the groups.
class Reader {
public:
    Reader(DataSet& dataSet, TDicInterno& dic, bool tableOnly, StringList* keyFields)
        : dataSet_(dataSet), dic_(dic), tableOnly_(tableOnly), keyFields_(keyFields) {
        // Sorting brings the lines of one group together, which Group relies on when it works from
        // the first line for as long as the name stays the same. A column selected twice in one
        // group is listed once.
        columns_.SetSorted(true);
        columns_.SetCaseSensitive(false);
        columns_.SetDuplicates(Duplicates::Ignore);
        sync_.SetSorted(true);
        sync_.SetCaseSensitive(false);
        sync_.SetDuplicates(Duplicates::Ignore);
    }

    // The select is analysed even without a transaction, so the dictionary object still gets what
    // the analysis finds; the reading of the dictionary tables is then left out, and so are the
    // warnings.
    void Run() {
        FbTransaction* transaction = GetDataSetTransaction(dataSet_);
        if (transaction != nullptr) {
            auto* owned = dynamic_cast<DicOwnedDataSet*>(&dataSet_);
            DescribedCatalogue* kept = owned != nullptr ? owned->KeptCatalogue() : nullptr;
            // The catalogue starts with the tables the dataset kept from its own open, if it keeps
            // any, and otherwise starts empty.
            catalogue_ = std::make_unique<DicCatalogue>(
                *transaction, kept != nullptr ? kept->Take() : DicCatalogue::Tables());
        }
        MainTable();
        if (transaction == nullptr) return;
        transaction_ = transaction;
        // A transaction found active belongs to the caller and stays open. One started here is
        // committed on the normal path and on the exception path alike, so the dataset's
        // transaction ends up inactive again, as it was found.
        const bool started = !transaction->Active();
        if (started) transaction->StartTransaction();
        try {
            ReadAll();
        } catch (...) {
            if (started && transaction->Active()) transaction->Commit();
            throw;
        }
        if (started && transaction->Active()) transaction->Commit();
        dic_.CalcularAdvertencias();
    }

private:
    // Settles tableName_ and whether the whole table is read (tableOnly_) or just the selected
    // columns. Later steps depend on both.
    void MainTable() {
        auto* fbDataSet = dynamic_cast<FbDataSet*>(&dataSet_);
        if (fbDataSet == nullptr) {
            // A memory table has no select: the table's own columns.
            tableOnly_ = true;
            tableName_ = DicTableName(dataSet_);
            return;
        }
        Subject subject(*fbDataSet, catalogue_.get());
        ParseSelect(&subject, &dic_.SelectedFields(), &dic_.SelectedTables(), &dic_.ProcParams());
        // Without selected fields there is nothing to match columns against, so the read falls
        // back to all columns of the table.
        if (dic_.SelectedFieldCount() == 0) tableOnly_ = true;
        tableName_ = DicTableName(dataSet_);
        if (!tableName_.empty() || !tableOnly_) return;
        std::string text(Trim(fbDataSet->SelectSQL()));
        TokenList words;
        std::string rest;
        TokenizeStr(text, "\"0: = \t\n\r\"", {}, words, rest);
        // For "execute procedure CALCULO" the third word, CALCULO, becomes the table name. The
        // keywords are compared in upper case, but the name is kept as written.
        if (words.Count() >= 3 && AsciiUpperCase(words[0]) == "EXECUTE" && AsciiUpperCase(words[1]) == "PROCEDURE")
            tableName_ = words[2];
    }

    // The order of the steps matters. The form code must be known before the sources are built
    // with it, temporary tables must be replaced by their base before settings and columns are
    // read under that name, and the settings must be in place before NewEntry copies them into the
    // entries.
    void ReadAll() {
        if (tableName_ == "TABLA_DINAMICA") DynamicTitles();
        // Without the dictionary tables only the key columns can be found. The kind is asked for
        // here because KeyColumns works for kind 1 only and no Group call will set it.
        if (!HasDictionary()) {
            if (!tableName_.empty()) tableKind_ = KindOf(tableName_);
            KeyColumns();
            return;
        }
        ApplicationCode();
        FormRowsPresent();
        sources_ = std::make_unique<DicTableSources>(
            *transaction_, formCode_, TableColumnFacts::HasTableWideExtended(*transaction_));
        TemporaryTables();
        TableSettings();
        // Coming after TableSettings, the dataset's own title wins over the dictionary's; coming
        // before the groups, it is the one the entries receive.
        if (auto* owned = dynamic_cast<DicOwnedDataSet*>(&dataSet_)) {
            std::string title = owned->OwnTitle();
            if (!title.empty()) dic_.Titulo = title;
        }
        // Each Group call removes every line that has the first line's name, so the loop below
        // ends.
        ColumnLists();
        while (columns_.Count() > 0) Group();
        if (hasFormRows_) FormPlacement();
        KeyColumns();
        KeepRelations();
    }

    // The foreign keys of the dataset's table, when this read met the
    // table, for the relation read that follows at the open.
    void KeepRelations() {
        auto* owned = dynamic_cast<DicOwnedDataSet*>(&dataSet_);
        DescribedCatalogue* kept = owned != nullptr ? owned->KeptCatalogue() : nullptr;
        if (kept == nullptr) return;
        // The name is asked from the dataset again because tableName_ may by now hold the base of
        // a temporary table.
        const std::string table = DicTableName(dataSet_);
        if (const std::vector<DicRelationRow>* rows = sources_->KnownRelations(table))
            kept->KeepRelations(table, *rows);
    }

    // Whether the database has the dictionary tables: asked once per
    // attachment.
    bool HasDictionary() {
        // A database that answered once is not asked again, whether the answer was yes or no.
        // Without a default database there is nowhere to keep the answer, and the query runs each
        // time.
        static const std::string kFact = "Z_DIC_TABLAS";
        FbDatabase* database = transaction_->DefaultDatabase();
        if (database != nullptr)
            if (std::optional<bool> known = database->AttachmentFact(kFact)) return *known;
        DicQuery present(*transaction_,
                         "select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'Z_DIC_TABLAS' ");
        present.Exec();
        const bool found = !present->Eof();
        if (database != nullptr) database->SetAttachmentFact(kFact, found);
        return found;
    }

    // Fills titles_ so that the index in the list is the line number, which DynamicLabel uses to
    // find the title of a column.
    void DynamicTitles() {
        dic_.LeerSiempre = true;
        DicQuery titles(
            *transaction_,
            "select NRO_LINEA, TITULO_1, TITULO_2 from TABLA_DINAMICA_CAB order by NRO_LINEA");
        for (titles.Exec(); !titles->Eof(); titles->Next()) {
            int line = titles.Int("NRO_LINEA");
            if (line < 0 || line > 1024) continue;
            while (titles_.Count() < line) titles_.Add("");
            titles_.Add(titles.Str("TITULO_1") + "=" + titles.Str("TITULO_2"));
        }
        DicQuery second(
            *transaction_,
            "select count(*) from TABLA_DINAMICA where TITULO_2 is not null and NRO_LINEA > 0");
        second.Exec();
        hasTitle2_ = second->Fields(0).AsInteger() > 0;
    }

    // Gives 1 for a relation, 0 for a procedure and -2 when the name is neither. A table the
    // catalogue already knows costs no query.
    int KindOf(const std::string& table) {
        if (catalogue_ && catalogue_->IsKnownTable(table)) return 1;
        DicQuery kind(*transaction_, kTabTipoSQL);
        kind.Param("nombreTabla", Variant(table));
        kind.Exec();
        return kind->Eof() ? -2 : kind.Int("TABTIPO");
    }

    // Asks once and remembers the answer until ResetLeeDicIntCache. A connection without a row
    // gives an empty code, which is remembered too and switches the form rows off.
    void ApplicationCode() {
        if (appCode != "_NA_") return;
        DicQuery code(
            *transaction_,
            "select COD_APLICACION from Z_CONEXION where ID_CONEXION = CURRENT_CONNECTION ");
        code.Exec();
        appCode = code->Eof() ? std::string() : code.Str("COD_APLICACION");
    }

    // Sets the codes that identify this dataset in the form tables and finds out whether there are
    // rows for it. The form code stays set even when the check returns early, because the sources
    // and the column facts receive it as well.
    void FormRowsPresent() {
        dataSetCode_ = AsciiUpperCase(dataSet_.Name);
        if (auto* owned = dynamic_cast<DicOwnedDataSet*>(&dataSet_))
            formCode_ = AsciiUpperCase(RemoveFieldNumSuffix(owned->OwnerDesignName()));
        // An empty or overlong code leaves hasFormRows_ false without a query, and FormPlacement
        // is then skipped.
        if (appCode.empty() || formCode_.empty() || dataSetCode_.empty() || formCode_.size() > 60 ||
            dataSetCode_.size() > 60)
            return;
        DicQuery rows(
            *transaction_,
            "select NOMBRE_CAMPO from Z_FORM_CAMPO where COD_APLICACION = :COD_APLICACION and "
            "COD_FORM = :COD_FORM and COD_TABLA = :COD_TABLA ");
        rows.Param("COD_APLICACION", Variant(appCode));
        rows.Param("COD_FORM", Variant(formCode_));
        rows.Param("COD_TABLA", Variant(dataSetCode_));
        rows.Exec();
        hasFormRows_ = !rows->Eof();
    }

    // Replaces temporary tables by the table they are based on, since the dictionary is read under
    // the base name. A whole-table read changes tableName_ itself; a select notes the base on each
    // of its tables and changes tableName_ only where that is the main table.
    void TemporaryTables() {
        auto lookup = [&](const std::string& name, std::string& base) {
            std::optional<std::string> known = sources_->TemporaryBase(name);
            if (!known) return false;
            base = *known;
            return true;
        };
        std::string base;
        if (tableOnly_) {
            if ((StartsWith(tableName_, "W_") || StartsWith(tableName_, "Y_")) &&
                lookup(tableName_, base)) {
                ZTRACE(tlTrace, "  tabla temporal principal " + tableName_ + "->" + base);
                tableName_ = base;
                // From here on the columns are read from the base table, so these two are entered
                // by hand. Their empty table name keeps NewEntry from giving them the table's
                // settings.
                TCampo& company = NewEntry("NOMBRE_INSTALACION", false, "", "");
                company.Etiqueta = "Empresa";
                TCampo& user = NewEntry("COD_USUARIO", false, "", "");
                user.Etiqueta = "Usuario";
            }
            return;
        }
        for (auto& table : dic_.SelectedTables()) {
            // The lookup writes base only when it succeeds, so a value left from an earlier table
            // is never used.
            if (!lookup(table->TableName, base)) continue;
            table->BaseTableName = base;
            ZTRACE(tlTrace, "  tabla temporal " + table->TableName + "->" + base);
            if (table->TableName == tableName_) tableName_ = base;
        }
    }

    void TableSettings() {
        if (tableName_.empty()) return;
        // The table's row of z_dic_tablas and its own extended settings.
        using S = DicTableSources;
        const S::Row& table = sources_->Settings(tableName_);
        // A null setting leaves what the dictionary object already holds.
        auto text = [&](S::SettingsValue index, std::string& target) {
            if (!table[index].IsNull()) target = table[index].AsString();
        };
        // Once the setting is not null, everything but "S" turns the flag off, even if it was on
        // before.
        auto yes = [&](S::SettingsValue index, bool& target) {
            if (!table[index].IsNull()) target = table[index].AsString() == "S";
        };
        text(S::kDescripcion, dic_.Titulo);
        yes(S::kGranTabla, dic_.GranTabla);
        yes(S::kProtegerNoNulo, dic_.ProtegerNoNulo);
        text(S::kTreeView, dic_.TreeView);
        text(S::kCampoFiltrar, dic_.CampoFiltrar);
        text(S::kSepararProc, dic_.SepararProc);
        text(S::kSelectSql, dic_.SelectSQL);
        if (!table[S::kMenuAdicional].IsNull() && !table[S::kMenuAdicional].AsString().empty())
            dic_.NeedMenusAdicionales().SetText(table[S::kMenuAdicional].AsString());
    }

    void AddSync(const std::string& table) {
        // The line has the form in which NewEntry searches for it, "table=column" with the base
        // table's name and no alias.
        for (const std::string& column : sources_->SyncColumns(table)) sync_.Add(table + "=" + column);
    }

    // Builds the work list. The number stored with each line tells where the column comes from:
    // zero or more is the index of the selected field, -1 a column of a whole-table read and -2 a
    // procedure parameter.
    void ColumnLists() {
        if (tableOnly_) {
            // One statement covers both cases, as the kind of tableName_ is not known yet: a
            // relation gives its columns and a procedure its parameters.
            DicQuery names(
                *transaction_,
                "select rdb$field_name, 1 as tabTipo from rdb$relation_fields where "
                "rdb$relation_name = :nombreTabla union select rdb$parameter_name, 0 as tabTipo "
                "from rdb$procedure_parameters where rdb$procedure_name = :nombreTabla ");
            names.Param("nombreTabla", Variant(tableName_));
            // System table names can come padded with blanks. Untrimmed, they would not match the
            // names compared in ReadColumns.
            for (names.Exec(); !names->Eof(); names->Next())
                columns_.AddObject(
                    tableName_ + "=" + std::string(Trim(names->Fields(0).AsString())), -1);
            AddSync(tableName_);
            return;
        }
        const bool several = dic_.SelectedTableCount() >= 2;
        for (int i = 0; i < dic_.SelectedFieldCount(); ++i) {
            const TZorvoFieldDesc& field = dic_.GetSelectedField(i);
            // A column of a temporary table is listed under the base table, where its dictionary
            // rows are.
            std::string group = field.TableName;
            for (auto& table : dic_.SelectedTables())
                if (table->TableName == field.TableName && !table->BaseTableName.empty()) {
                    group = table->BaseTableName;
                    break;
                }
            // With two or more tables the alias is part of the group, so a table joined to itself
            // gives two groups. For CLIENTES with alias A the line for COD is "CLIENTES|A=COD";
            // with a single table it is "CLIENTES=COD".
            if (several)
                group += "|" + (field.TableAlias.empty() ? field.TableName : field.TableAlias);
            columns_.AddObject(group + "=" + field.ColumnName, i);
        }
        for (int i = 0; i < dic_.ProcParamCount(); ++i) {
            const TZorvoFieldDesc& param = dic_.GetProcParam(i);
            columns_.AddObject(param.TableName + "=" + param.ColumnName, -2);
        }
        for (auto& table : dic_.SelectedTables())
            AddSync(table->BaseTableName.empty() ? table->TableName : table->BaseTableName);
    }

    // Every entry made from a column starts here, visible and with position -1 until the
    // dictionary or the form gives another.
    TCampo& NewEntry(const std::string& name, bool wild, const std::string& table,
                     const std::string& column) {
        TCampo& entry = dic_.Add();
        entry.SetPosicion(-1);
        entry.Visible = true;
        entry.SetCampo(name);
        entry.WildCard = wild;
        entry.NombreTabla = table;
        entry.NombreCampo = column;
        // A synchronised column is marked read-only for that reason alone, in a flag apart from
        // SoloLectura, and one such column is enough to mark the whole dictionary.
        if (sync_.Count() > 0 && sync_.IndexOf(table + "=" + column) >= 0) {
            entry.SoloLecturaSinc = true;
            dic_.SincDest = true;
        }
        // Only columns of the main table carry its title and flags; those of joined tables keep
        // the defaults.
        if (!table.empty() && table == tableName_) {
            entry.TabTitulo = dic_.Titulo;
            entry.TabGranTabla = dic_.GranTabla;
            entry.TabProtegerNoNulo = dic_.ProtegerNoNulo;
        }
        return entry;
    }

    // The entry name of a ColumnList line.
    std::string NameOf(int line, const std::string& column, bool& wild) {
        int index = columns_.Objects(line);
        wild = false;
        if (index >= 0 && index < dic_.SelectedFieldCount()) {
            wild = dic_.GetSelectedField(index).WildCard;
            return dic_.GetSelectedField(index).FieldName;
        }
        return column;
    }

    // Handles all lines that share the first line's name: columns with catalogue data get a full
    // entry, and what is left over gets a bare one.
    void Group() {
        const std::string groupName = columns_.Names(0);
        const size_t bar = groupName.find('|');
        // Without a bar find gives npos, and substr then takes the whole name, so both forms of
        // group name work here.
        const std::string table = groupName.substr(0, bar);
        const std::string alias =
            bar == std::string::npos ? std::string() : groupName.substr(bar + 1);
        // The prefix qualifies the column in the system filter, "A." for alias A, and is empty
        // when there is a single table.
        const std::string prefix = alias.empty() ? std::string() : alias + ".";
        if (TraceEnabled(tlTrace)) {
            std::string list;
            for (int i = 0; i < columns_.Count() && columns_.Names(i) == groupName; ++i)
                list += (list.empty() ? "" : ",") + SqlQuotedString(columns_.ValueFromIndex(i));
            Trace(tlTrace, "LeeDicInterno " + table + "(" + list + ")...");
        }
        const int kind = KindOf(table);
        // KeyColumns needs this kind. If no group belongs to the main table it stays -1, and the
        // key list is not touched.
        if (table == tableName_) tableKind_ = kind;
        if (kind == -2)
            Trace(tlWarning,
                  "No se puede averiguar si \"" + table + "\" es una tabla o un procedimiento.");
        else
            ReadColumns(groupName, table, prefix, kind);
        // ReadColumns deleted the lines it could fill, so these are columns the catalogue does not
        // have, or the whole group when its kind is unknown. Each still gets an entry, since every
        // shown column must have one. Deleting moves the next line up to index 0.
        while (columns_.Count() > 0 && columns_.Names(0) == groupName) {
            const std::string column = columns_.ValueFromIndex(0);
            bool wild = false;
            const std::string name = NameOf(0, column, wild);
            ZTRACE(tlTrace, "...campo " + table + "." + column + "(" + name +
                                ") no existe en el dic. interno, se crea...");
            TCampo& entry = NewEntry(name, wild, table, column);
            if (column == "COD_USUARIO") entry.Etiqueta = "Usuario";
            if (column == "NOMBRE_INSTALACION") entry.Etiqueta = "Empresa";
            columns_.Delete(0);
        }
    }

    void ReadColumns(const std::string& groupName, const std::string& table,
                     const std::string& prefix, int kind) {
        ZTRACE(tlTrace, std::string("leer dic. con: ") + DicCatalogue::StatementText(kind));
        // The facts cover the whole table at once; the loop below picks the rows whose column is
        // on the work list.
        TableColumnFacts facts(*transaction_, *catalogue_, *sources_, table, kind, formCode_);
        // Domains, defaults and refresh concern the datasets that write to
        // the table: not a query, not a memory table.
        const bool fullDataSet = dynamic_cast<FbDataSet*>(&dataSet_) != nullptr &&
                                 dynamic_cast<FbQuery*>(&dataSet_) == nullptr;
        for (const TableColumnFacts::Row& row : facts.Columns()) {
            const std::string column = row[DicCatalogue::kName].AsString();
            int line = -1;
            // The list ignores case; a quoted name that differs from a shown
            // column only in case is another column.
            if (!columns_.Find(groupName + "=" + column, line) ||
                columns_.ValueFromIndex(line) != column)
                continue;  // not shown by the dataset
            bool wild = false;
            // The name has to be taken before the line is deleted, as it comes from the number
            // stored with it.
            const std::string name = NameOf(line, column, wild);
            ZTRACE(tlTrace, "...campo " + column + "(" + name + ")...");
            TCampo& entry = NewEntry(name, wild, table, column);
            FillEntry(entry, facts, row, table, column, prefix, name, fullDataSet);
            // Taking the line off tells Group that this column is done; otherwise it would get a
            // second, bare entry.
            columns_.Delete(line);
        }
    }

    // A value of a source's row: absent when the source has no row for the
    // column or the value is null.
    static const Variant* ValueOf(const TableColumnFacts::Row* row, int index) {
        return row == nullptr || (*row)[index].IsNull() ? nullptr : &(*row)[index];
    }

    // Fills the entry from several sources in a fixed order: catalogue, dictionary, protection,
    // lookup, domain and finally the extended settings, which may replace values set before.
    void FillEntry(TCampo& entry, TableColumnFacts& facts, const TableColumnFacts::Row& row,
                   const std::string& table, const std::string& column, const std::string& prefix,
                   const std::string& name, bool fullDataSet) {
        using F = TableColumnFacts;
        // Null when the column has no dictionary row. ValueOf accepts that and reports each value
        // as absent, so no further check is needed below.
        const F::Row* dic = facts.DictionaryRow(row);
        auto text = [](const Variant* value, std::string& target) {
            if (value != nullptr) target = value->AsString();
        };
        auto yes = [](const Variant* value) { return value != nullptr && value->AsString() == "S"; };
        text(ValueOf(&row, DicCatalogue::kDescription), entry.Advertencia);
        text(ValueOf(dic, F::kEtiqueta), entry.Etiqueta);
        text(ValueOf(dic, F::kDescripcion), entry.Descripcion);
        text(ValueOf(dic, F::kAyuda), entry.Ayuda);
        text(ValueOf(dic, F::kCampoEtiqueta), entry.CampoEtiqueta);
        if (auto width = ValueOf(dic, F::kAnchura)) entry.Anchura = width->AsInteger();
        // A position counts for the main table only; columns of joined tables stay at -1, so that
        // two tables' numberings do not mix.
        if (auto position = ValueOf(dic, F::kPosicion); position && table == tableName_)
            entry.SetPosicion(position->AsInteger());
        if (yes(ValueOf(dic, F::kEsContrasena))) entry.EsContrasena = true;
        if (yes(ValueOf(dic, F::kSoloLectura))) entry.SoloLectura = true;
        // Protection: the user's own row, else the row of PUBLIC.
        const F::Row* own = facts.OwnProtection(row);
        const F::Row* everyone = facts.PublicProtection(row);
        // A user's own row counts only if its read flag is filled in; with a null there, the row
        // of PUBLIC decides on reading, writing and the condition together.
        const F::Row* protection = ValueOf(own, F::kLectura) != nullptr        ? own
                                   : ValueOf(everyone, F::kLectura) != nullptr ? everyone
                                                                               : nullptr;
        if (protection != nullptr) {
            // Only an explicit "N" protects. A null write flag leaves the column writable.
            entry.ProtegerLectura = ValueOf(protection, F::kLectura)->AsString() == "N";
            const Variant* write = ValueOf(protection, F::kEscritura);
            entry.ProtegerEscritura = write != nullptr && write->AsString() == "N";
            text(ValueOf(protection, F::kCondicion), entry.CondProteger);
        }
        // A write protection that depends on a condition must not make the field read-only for
        // every row, so it is left to the condition.
        if (!entry.SoloLectura && entry.CondProteger.empty())
            entry.SoloLectura = entry.ProtegerEscritura;
        // "S" in z_dic_campos.visible hides the column.
        entry.Visible = !yes(ValueOf(dic, F::kVisible));
        if (auto lookup = ValueOf(dic, F::kOjearTabla)) {
            const std::string value = lookup->AsString();
            // The text after the slash is the delimiter for multiple selection: "CLIENTES/;" gives
            // the table CLIENTES and the delimiter ";". A slash in first place is not a separator,
            // and the value is then kept whole.
            const size_t slash = value.find('/');
            if (slash != std::string::npos && slash > 0) {
                entry.OjearTabla = value.substr(0, slash);
                entry.OjearMultiSelDelim = value.substr(slash + 1);
            } else {
                entry.OjearTabla = value;
            }
        }
        text(ValueOf(dic, F::kOjearSqlSelect), entry.OjearSQL);
        // The key column can be found only after the lookup table and statement are set. The call
        // may change the key, so it works on a copy that is written back.
        std::string key = entry.OjearCampo;
        PrimerCampoSel(*transaction_, entry.OjearTabla, entry.OjearSQL, entry.OjearDatos,
                       entry.OjearExcluir, key, &sources_->LookupKeys());
        entry.OjearCampo = key;
        if (auto description = ValueOf(dic, F::kOjearDesc)) {
            const std::string value = description->AsString();
            // An optional width follows the colon: "NOMBRE:30" gives the column NOMBRE and the
            // width 30, and "NOMBRE:x" gives the width 0 because x is not a number.
            const size_t colon = value.find(':');
            if (colon != std::string::npos && colon > 0) {
                entry.OjearDescCampo = value.substr(0, colon);
                const std::string width = value.substr(colon + 1);
                entry.OjearDescAnchura = IsInteger(width) ? std::atoi(width.c_str()) : 0;
            } else {
                entry.OjearDescCampo = value;
            }
        }
        if (fullDataSet) {
            if (auto domain = ValueOf(&row, DicCatalogue::kDomain))
                DomainFlags(entry, AsciiUpperCase(domain->AsString()));
            if (auto value = ValueOf(dic, F::kValorDefecto); value && !value->AsString().empty())
                entry.ValDefecto = value->AsString();
            // A post shows the row as stored (dates and users set by triggers,
            // other users' changes) unless the dictionary says "N" for it.
            const Variant* refrescar = ValueOf(dic, F::kRefrescar);
            entry.Refrescar = refrescar == nullptr || refrescar->AsString() != "N";
        }
        const Variant* filter = ValueOf(dic, F::kFiltroPorDefecto);
        entry.FiltroPorDefecto = filter == nullptr ? "" : filter->AsString();
        // A null in the catalogue counts as 0, so an entry has a value in each of these fields.
        auto small = [&](int index) {
            const Variant* value = ValueOf(&row, index);
            return value == nullptr ? int16_t(0) : static_cast<int16_t>(value->AsInteger());
        };
        entry.RDBFieldType = small(DicCatalogue::kType);
        entry.RDBFieldSubType = small(DicCatalogue::kSubType);
        entry.RDBFieldLength = small(DicCatalogue::kLength);
        entry.RDBFieldPrecision = small(DicCatalogue::kPrecision);
        // Firebird stores the scale as a negative exponent: a NUMERIC(9,2) has -2, which is kept
        // here as 2.
        entry.RDBFieldScale = static_cast<int16_t>(std::abs(small(DicCatalogue::kScale)));
        const Variant* digits = ValueOf(dic, F::kMinNroDigitos);
        // -1 stands for no setting, because 0 is a possible number of digits.
        entry.MinScale = digits == nullptr ? -1 : std::abs(digits->AsInteger());
        // These company columns are hidden whatever the dictionary says, and filtered by the
        // company unless the dictionary has a filter of its own. The extended settings below can
        // still replace that filter, and the form rows can show the column again.
        if (StartsWith(table, "XJ4_") && column == "COD_EMPRESA") {
            if (entry.FiltroPorDefecto.empty()) entry.FiltroPorDefecto = "=@EMPRESA";
            entry.Visible = false;
        }
        // Extended settings.
        const F::Row* extended = facts.ExtendedRow(row);
        const Variant* group = ValueOf(extended, F::kAgrupConsolidacion);
        entry.AgrupConsolidacion = group == nullptr ? "" : group->AsString();
        text(ValueOf(extended, F::kFiltroPorDefectoExt), entry.FiltroPorDefecto);
        if (auto system = ValueOf(extended, F::kFiltroDelSistema))
            entry.FiltroDelSistema =
                FiltroToSQL(dataSet_, name, prefix + column, system->AsString(), false);
        // The condition for the whole dataset grows here column by column, joined with AND, so a
        // row has to meet the system filter of every column.
        dic_.FiltroDelSistema =
            AddToken(dic_.FiltroDelSistema, entry.FiltroDelSistema, " AND ", '\0');
        if (tableName_ == "TABLA_DINAMICA" && table == "TABLA_DINAMICA")
            DynamicLabel(entry, column);
    }

    // The first three letters of the domain's name decide the flags. The caller passes the name in
    // upper case, so a domain COD_CLIENTE makes the column a code, and one starting with SIN makes
    // it a code and a yes/no column.
    static void DomainFlags(TCampo& entry, const std::string& domain) {
        const std::string prefix = domain.substr(0, 3);
        if (prefix == "CIF") entry.Codigo = entry.CorregirCIF = entry.EsCif = true;
        if (prefix == "CLA" || prefix == "COD" || prefix == "DOC") entry.Codigo = true;
        if (prefix == "NOS" || prefix == "SIN") entry.Codigo = entry.Sino = true;
        if (prefix == "NUM") entry.Numerador = true;
        if (prefix == "GEN") entry.Generador = true;
    }

    void DynamicLabel(TCampo& entry, const std::string& column) {
        if (StartsWith(column, "TITULO")) {
            if (titles_.Count() > 0)
                entry.Etiqueta =
                    column == "TITULO_1" ? titles_.Names(0) : titles_.ValueFromIndex(0);
            if (column == "TITULO_2") entry.Visible = hasTitle2_;
            return;
        }
        if (!StartsWith(column, "V") || !IsInteger(column.substr(1))) return;
        const int n = std::atoi(column.c_str() + 1);
        if (n <= 0) return;
        std::string label;
        // A number beyond the last title leaves the label empty, and the column is then hidden.
        // With the line "Enero=Real" at index 3, V3 is labelled "Enero Real".
        if (n < titles_.Count()) {
            label = titles_.Names(n);
            const std::string second = titles_.ValueFromIndex(n);
            if (!second.empty()) label += " " + second;
        }
        if (label.empty())
            entry.Visible = false;
        else
            entry.Etiqueta = label;
    }

    // Applies the form's placement over the entries already made. Each value is chosen separately:
    // the current user's own row first, then the row of the user named in USUARIO_MENUS, then the
    // form's general row. A user's row with only a width therefore still takes its position from
    // the others.
    void FormPlacement() {
        DicQuery rows(
            *transaction_,
            "select TRIM(a.NOMBRE_CAMPO) as NOMBRE_CAMPO, COALESCE(c.VISIBLE, b.VISIBLE, "
            "a.VISIBLE) as VISIBLE, "
            "COALESCE(c.POS_X, b.POS_X, a.POS_X) as POS_X, COALESCE(c.POS_Y, b.POS_Y, a.POS_Y) as "
            "POS_Y, "
            "COALESCE(c.ANCHURA, b.ANCHURA, a.ANCHURA) as ANCHURA,COALESCE(c.POSICION, b.POSICION, "
            "a.POSICION) as POSICION, COALESCE(c.ORDER_BY, b.ORDER_BY, a.ORDER_BY) as ORDER_BY_POS "
            "from "
            "Z_FORM_CAMPO a left join USUARIO u on u.CODIGO = USER left join Z_FORM_CAMPO_USUARIO "
            "b on "
            "a.COD_APLICACION = b.COD_APLICACION and a.COD_FORM = b.COD_FORM and a.COD_TABLA = "
            "b.COD_TABLA "
            "and a.NOMBRE_CAMPO = b.NOMBRE_CAMPO and b.COD_USUARIO = u.USUARIO_MENUS left join "
            "Z_FORM_CAMPO_USUARIO c on a.COD_APLICACION = c.COD_APLICACION and a.COD_FORM = "
            "c.COD_FORM and "
            "a.COD_TABLA = c.COD_TABLA and a.NOMBRE_CAMPO = c.NOMBRE_CAMPO and c.COD_USUARIO = "
            "USER where "
            "a.COD_APLICACION = :COD_APLICACION and a.COD_FORM = :COD_FORM and a.COD_TABLA = "
            ":COD_TABLA");
        rows.Param("COD_APLICACION", Variant(appCode));
        rows.Param("COD_FORM", Variant(formCode_));
        rows.Param("COD_TABLA", Variant(dataSetCode_));
        for (rows.Exec(); !rows->Eof(); rows->Next()) {
            const std::string name = rows.Str("NOMBRE_CAMPO");
            TCampo* entry = dic_.FindCampo(name);
            // A form row for a field the dictionary does not have is reported and still gets an
            // entry, so that its placement is not lost.
            if (entry == nullptr) {
                Trace(tlWarning, "LeeDicInterno no encuentra el dic. interno para el formulario " +
                                     formCode_ + ", el dataset " + dataSetCode_ + " y el campo " +
                                     name +
                                     ", que si existe en el dic. del formulario (Z_FORM...).");
                entry = &dic_.Add();
                entry->SetPosicion(-1);
                entry->Visible = true;
                entry->SetCampo(name);
            }
            if (!rows.Null("VISIBLE")) {
                // Here "S" shows the field, the opposite of the visible column of z_dic_campos,
                // where "S" hides it.
                entry->Visible = rows.Str("VISIBLE") == "S";
                dic_.ExisteDicPersonal = true;
            }
            if (!rows.Null("POS_X")) {
                entry->PosX = rows.Int("POS_X");
                dic_.ExisteDicPersonal = true;
            }
            if (!rows.Null("POS_Y")) {
                entry->PosY = rows.Int("POS_Y");
                dic_.ExisteDicPersonal = true;
            }
            if (!rows.Null("ANCHURA")) {
                entry->Anchura = rows.Int("ANCHURA");
                dic_.ExisteDicPersonal = true;
            }
            if (!rows.Null("POSICION")) {
                // Unlike the dictionary's position, this one applies to a field of any table, as
                // the form places fields by name.
                entry->SetPosicion(rows.Int("POSICION"));
                dic_.ExisteDicPersonal = true;
            }
            if (!rows.Null("ORDER_BY_POS")) {
                entry->OrderByPos = static_cast<int16_t>(rows.Int("ORDER_BY_POS"));
                // Zero means no place in the ordering, so it does not count as a personal setting
                // as the other values do.
                if (entry->OrderByPos != 0) dic_.ExisteDicPersonal = true;
            }
        }
    }

    // Gives the caller the primary key, if it asked for one. For a procedure or an unknown name
    // the list stays as it was passed in; for a table without a primary key it comes back empty.
    void KeyColumns() {
        if (keyFields_ == nullptr || tableKind_ != 1) return;
        keyFields_->Clear();
        // The sources exist only in a database with the dictionary tables; without them the system
        // tables are asked directly.
        if (sources_) {
            for (const std::string& column : sources_->PrimaryKey(tableName_)) keyFields_->Add(column);
            return;
        }
        // The order by segment position keeps the columns of a composite key in the order in which
        // the key declares them.
        DicQuery keys(
            *transaction_,
            "select a.RDB$FIELD_NAME from RDB$INDEX_SEGMENTS a join RDB$RELATION_CONSTRAINTS b on "
            "a.RDB$INDEX_NAME = b.RDB$INDEX_NAME where b.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and "
            "b.RDB$RELATION_NAME = :nombreTabla order by a.RDB$FIELD_POSITION ");
        keys.Param("nombreTabla", Variant(tableName_));
        for (keys.Exec(); !keys->Eof(); keys->Next())
            keyFields_->Add(std::string(Trim(keys->Fields(0).AsString())));
    }

    DataSet& dataSet_;
    TDicInterno& dic_;
    // Can turn true during MainTable even if the caller passed false.
    bool tableOnly_;
    StringList* keyFields_;
    // Set only after MainTable; the methods called from ReadAll rely on it not being null.
    FbTransaction* transaction_ = nullptr;
    std::unique_ptr<DicCatalogue> catalogue_;
    // Set once the database is known to have the dictionary tables.
    std::unique_ptr<DicTableSources> sources_;
    // The main table or procedure. TemporaryTables may replace it by the base table, and every
    // later comparison uses the replaced name.
    std::string tableName_;
    // -1 until KindOf has been asked about the main table; afterwards one of its results.
    int tableKind_ = -1;
    std::string formCode_;
    std::string dataSetCode_;
    bool hasFormRows_ = false;
    // The work list of "group=column" lines. It must be empty at the end of the groups, and the
    // number with each line is explained by NameOf.
    StringListT<int> columns_;
    StringList sync_;
    StringList titles_;
    bool hasTitle2_ = false;
};

}  // namespace

// The statement belongs to the database object and is kept under its text, so the caller must not
// destroy it. The transaction is set at each call because the statement can outlive the one it was
// last used with.
FbStatement& DicStatement(FbTransaction& transaction, const std::string& sql) {
    FbDatabase* database = transaction.DefaultDatabase();
    if (database == nullptr) throw FbError("Database not assigned");
    FbStatement& statement = database->KeptStatement(sql);
    statement.SetTransaction(&transaction);
    return statement;
}

// Returns 0 on every path, so the result does not tell whether anything was read. The statement
// counter starts again even when the arguments are refused.
int LeeDicInt(DataSet* dataSet, TDicInterno* dic, bool tableOnly, StringList* keyFields) {
    ZTRACE(tlTrace, "LeeDicInt...");
    DicQuery::ResetCount();
    // A null dataset fails both casts and is refused here like one of an unsuitable type, before
    // Run dereferences it.
    const bool known = dynamic_cast<FbDataSet*>(dataSet) != nullptr || dynamic_cast<TZorMemoryTable*>(dataSet) != nullptr;
    if (!known || dic == nullptr) {
        ZTRACE(tlTrace,
               "...LeeDicInt (ibDSet no es de tipo correcto o no se ha asignado dicInterno)");
        return 0;
    }
    Reader(*dataSet, *dic, tableOnly, keyFields).Run();
    ZTRACE(tlTrace, "...LeeDicInt");
    return 0;
}

// Makes the next read ask for the application code again, which is needed once the connection may
// belong to another application.
void ResetLeeDicIntCache() {
    appCode = "_NA_";
}

// Counts from the start of the last LeeDicInt call, which resets the counter.
int LeeDicIntStatementCount() {
    return DicQuery::Count();
}

}  // namespace zor
