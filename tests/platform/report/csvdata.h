#pragma once
// The fixtures' data files as memory datasets: a header of NAME or
// NAME:type (s text, i integer, f float, c currency, d date, dt date-time,
// t time, b boolean, m long text), numbers with ".", dates yyyy-mm-dd, an
// empty cell NULL, quoting as in RFC 4180.

#include <filesystem>

#include "platform/data/memorydata.h"

namespace zor::test {

// Defines the fields of data, opens it and appends every row of the file.
void LoadCsv(const std::filesystem::path& file, MemoryData& data);

}  // namespace zor::test
