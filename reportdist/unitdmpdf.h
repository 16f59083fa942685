#pragma once
// TDMPdf, the module of one company database of the report distribution
// program: the framework's module plus the database's choice of report
// engine (Z_DATABASE.SS_USAR_FP_REPORT, "S" = the second engine), read once
// and cached.

#include <string>

#include "framework/datamodules/unitdm.h"

namespace zor {

class TDMPdf : public TDM {
public:
    explicit TDMPdf(QObject* owner) : TDM(owner) {}

    void DataModuleCreate() override;

    // A cache that reads as empty (no row, NULL) is read again next time.
    virtual bool GetUsarFPReport();
    // Writes every row unless the cached value already says so; the cache
    // follows only once the update is committed.
    virtual void SetUsarFPReport(bool value);

    const std::string& UsarFPReportCache() const { return fUsarFPReport_; }

private:
    std::string fUsarFPReport_;
};

}  // namespace zor
