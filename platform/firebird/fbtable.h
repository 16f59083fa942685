#pragma once
// The table dataset: one table of the database, its statements generated
// from the table's metadata (fbtablesql.h) whenever the table, the index
// or the filter changes. The order follows IndexFieldNames, else the fields
// of IndexName, else the primary key (DefaultIndex). With Filtered, the
// Filter text goes into the select's WHERE. Switching the index or the
// filter while open re-opens the table on the same row (its row key), and
// Refresh re-runs the select and returns to that row. Only a user table
// whose rows have one row key (no view of several tables) can be written.

#include <string>
#include <vector>

#include "platform/firebird/fbdataset.h"
#include "platform/firebird/fbtablesql.h"

namespace zor {

class FbTable : public FbDataSet {
public:
    FbTable() = default;
    ~FbTable() override;

    // A new name closes the table, forgets its metadata and regenerates.
    const std::string& TableName() const { return tableName_; }
    void SetTableName(std::string name);

    // Setting one clears the other.
    const std::string& IndexName() const { return indexName_; }
    void SetIndexName(std::string name);
    // ";"-separated field names.
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(std::string names);
    // Without an index, order by the primary key.
    bool DefaultIndex = true;

    // The filter text; with Filtered it is the select's WHERE. Setting it
    // here re-opens an open table at once; a text put into Filter directly
    // counts from the next open.
    void SetFilter(std::string text);
    void SetFiltered(bool value) override;

    // Whether the next open generates the statements; set by every change
    // above. A derived table that edits the generated statements clears it.
    bool RegenerateSQL() const { return regenerate_; }
    void SetRegenerateSQL(bool value) { regenerate_ = value; }

    // The table's metadata (read on first use, through the dataset's
    // transaction).
    const std::vector<FbTableColumn>& Columns();
    const std::vector<FbIndexDef>& IndexDefs();
    // The primary key's fields, ";"-separated; empty without one.
    std::string PrimaryIndexFields();

    bool CanModify() const override;
    const char* ClassName() const override { return "FbTable"; }

protected:
    void InternalOpen() override;
    // Runs the select again and returns to the current row.
    void InternalRefresh() override;
    // Called when the statements were generated, before the open uses them:
    // a derived table may edit them here (SelectSQL, InsertSQL...).
    virtual void StatementsGenerated() {}
    // Re-opens with the new statements on the row it was on.
    void Regenerate();

private:
    void ReadMetadata();
    void GenerateSQL();
    std::vector<std::string> OrderFields();
    bool OrderDescending();
    std::string CurrentWhere() const;

    std::string tableName_;
    std::string indexName_;
    std::string indexFieldNames_;
    bool regenerate_ = true;
    std::string generatedWhere_;  // the WHERE of the generated select
    bool metadataRead_ = false;
    bool updatable_ = false;
    std::vector<FbTableColumn> columns_;
    std::vector<FbIndexDef> indexes_;
};

}  // namespace zor
