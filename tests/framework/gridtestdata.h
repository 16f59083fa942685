#pragma once
// Datasets the grid tests share: a memory table of people with the two
// marker fields, a generated dataset that hands out its rows a block at a
// time as an SQL dataset fetches them, and a counter of the cursor's
// events.

#include <memory>
#include <string>

#include "platform/data/dataset.h"
#include "platform/data/memorydata.h"

namespace zor::test {

// ID, NOMBRE, ALTA (date), ROJO and AZUL ("S"/"N" markers).
inline void FillPeople(MemoryData& data, int count) {
    data.GetFieldDefs().Add("ID", FieldType::Integer);
    data.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
    data.GetFieldDefs().Add("ALTA", FieldType::Date);
    data.GetFieldDefs().Add("ROJO", FieldType::String, 1);
    data.GetFieldDefs().Add("AZUL", FieldType::String, 1);
    data.Open();
    for (int i = 1; i <= count; ++i) {
        data.Append();
        data.Fields(0).SetAsInteger(i);
        data.Fields(1).SetAsString("Persona " + std::to_string(i));
        data.Fields(3).SetAsString("N");
        data.Fields(4).SetAsString("N");
        data.Post();
    }
    data.First();
}

// Rows (ID, TEXTO) generated on demand, `block` per fetch, `total` in all.
class GeneratedRows : public DataSet {
public:
    GeneratedRows(int total, int block) : total_(total), block_(block) {
        GetFieldDefs().Add("ID", FieldType::Integer);
        GetFieldDefs().Add("TEXTO", FieldType::String, 20);
    }
    ~GeneratedRows() override { CloseWhileDestroying(); }
    int Produced() const { return next_; }

protected:
    void InternalOpen() override {
        CreateFields();
        next_ = 0;
    }
    bool FetchMore() override {
        if (next_ >= total_) return false;
        for (int i = 0; i < block_ && next_ < total_; ++i) {
            ++next_;
            Record record = NewRecord();
            record.values[0] = Variant(next_);
            record.values[1] = Variant("Fila " + std::to_string(next_));
            AddRecord(record);
        }
        return true;
    }
    bool MoreToFetch() const override { return next_ < total_; }

private:
    int total_;
    int block_;
    int next_ = 0;
};

// Counts the cursor's events of a dataset.
struct ScrollCounter {
    int beforeScroll = 0;
    int afterScroll = 0;
    explicit ScrollCounter(DataSet& dataSet) {
        dataSet.BeforeScroll = [this](DataSet&) { ++beforeScroll; };
        dataSet.AfterScroll = [this](DataSet&) { ++afterScroll; };
    }
};

}  // namespace zor::test
