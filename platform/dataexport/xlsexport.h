#pragma once
// A dataset as an Excel 97-2003 workbook: one sheet named "Sheet", a header
// row with the FieldName of every field (hidden ones too, in field order),
// then one row per record from the current one to the last.
//
// Cell kinds by field type: NULL gives no cell; integers, floats and BCD are
// numbers, with the currency format when the field is marked Currency;
// Booleans are Boolean cells; dates carry the short-date format, times the
// long-time format, and date-times a date when they have no fraction, a time
// below one day, else both; strings, memos and blobs are texts. The format
// codes follow the process's format settings.
//
// The format holds 65,535 records, 256 fields and 32,767 characters a cell:
// a dataset beyond them is refused with XlsExportLimitError before the file
// is touched, never written in part and reported as complete.

#include "platform/core/exception.h"

#include <filesystem>

namespace zor {

class DataSet;

inline constexpr int kXlsMaxRecords = 65535;
inline constexpr int kXlsMaxFields = 256;

class XlsExportLimitError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "XlsExportLimitError"; }
};

// Writes the file (replacing one of that name) and returns the number of
// records written. The cursor does not move.
int ExportDataSetToXls(DataSet& dataSet, const std::filesystem::path& path);

}  // namespace zor
