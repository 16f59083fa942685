#pragma once
// A company database (schema and seed rows, made once per test process
// and copied for each test) opened through a connection object registered
// for the application "PDF", as the per-database data module opens it, and
// the helpers the menu tests fill it with.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/zorcreatedb.h"
#include "database/zordb.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"
#include "tests/support/tempdir.h"

namespace zor::test {

class MenuDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(SchemaFile(), file_.FilePath(),
                                   std::filesystem::copy_options::overwrite_existing);
        db_ = TZorDB::CreateFromParams(file_.ConnectionString(), FbTestDatabase::User(), "", "",
                                       "PDF", true);
    }
    void TearDown() override { db_.reset(); }

    // Runs statements on the default read-write query and commits them.
    void Execute(std::initializer_list<std::string> statements) {
        TZorQuery& query = *db_->DefaultRWQuery();
        for (const std::string& sql : statements) {
            query.SetSQL(sql);
            query.ExecQuery();
            query.Close();
        }
        db_->RWTransaction()->Commit();
    }

    // Every row of a select as texts joined by "|" (NULL as "<null>"), read
    // on a transaction of its own so that it sees what is committed.
    std::vector<std::string> Rows(const std::string& sql) {
        FbTransaction transaction;
        transaction.SetDefaultDatabase(db_->Connection());
        transaction.StartTransaction();
        FbStatement statement(db_->Connection(), &transaction);
        statement.SetSQL(sql);
        statement.ExecQuery();
        std::vector<std::string> rows;
        while (!statement.Eof()) {
            std::string row;
            for (int i = 0; i < statement.FieldCount(); ++i) {
                if (i > 0) row += '|';
                row += statement.Fields(i).IsNull() ? std::string("<null>")
                                                    : statement.Fields(i).AsString();
            }
            rows.push_back(row);
            statement.Next();
        }
        statement.Close();
        transaction.Commit();
        return rows;
    }

    // A form of the application and its class, as the registration leaves it.
    void AddForm(const std::string& code, const std::string& className) {
        Execute(
            {"insert into Z_FORM (COD_APLICACION, CODIGO, NOMBRE, ES_FIJO, NOMBRE_CLASE) values "
             "('PDF', '" +
             code + "', '" + code + "', 'S', '" + className + "')"});
    }

    struct Entry {
        std::string form;
        std::string code;
        std::string parent;  // empty: a root
        int orden;
        std::string label;
        std::string command;  // an id, or "null"
        bool fixed;
        std::string shortCut;  // empty: none
        bool visible = true;
    };
    void AddEntries(const std::vector<Entry>& entries) {
        TZorQuery& query = *db_->DefaultRWQuery();
        query.SetSQL(
            "insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, PERTENECE_A, "
            "ES_FIJO, "
            "ETIQUETA, ORDEN, ID_COMANDO, VISIBLE, SHORTCUT) values ('PDF', :F, :C, :C, :P, :FIJO, "
            ":E, :O, :ID, "
            ":V, :S)");
        for (const Entry& entry : entries) {
            query.ParamByName("F").SetAsString(entry.form);
            query.ParamByName("C").SetAsString(entry.code);
            if (entry.parent.empty())
                query.ParamByName("P").Clear();
            else
                query.ParamByName("P").SetAsString(entry.parent);
            query.ParamByName("FIJO").SetAsString(entry.fixed ? "S" : "N");
            query.ParamByName("E").SetAsString(entry.label);
            query.ParamByName("O").SetAsInteger(entry.orden);
            if (entry.command == "null")
                query.ParamByName("ID").Clear();
            else
                query.ParamByName("ID").SetAsString(entry.command);
            query.ParamByName("V").SetAsString(entry.visible ? "S" : "N");
            if (entry.shortCut.empty())
                query.ParamByName("S").Clear();
            else
                query.ParamByName("S").SetAsString(entry.shortCut);
            query.ExecQuery();
        }
        query.Close();
        db_->RWTransaction()->Commit();
    }

    FbTestDatabase file_;
    std::unique_ptr<TZorDB> db_;

private:
    // The schema database, made on first use and removed with the process.
    static const std::filesystem::path& SchemaFile() {
        static TempDir folder;
        static const std::filesystem::path file = [] {
            const std::filesystem::path path = folder.Path() / "schema.fdb";
            EngineAllocationsKept engine;
            CreateZorDatabase(path.string(), {FbTestDatabase::User(), ""}, false);
            return path;
        }();
        return file;
    }
};

}  // namespace zor::test
