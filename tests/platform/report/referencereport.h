#pragma once
// A reference design prepared by the band engine over its fixture data, as
// the reference exports were made: the CSV files as memory datasets
// (LinDatos read by the report dataset frDBDSetDatos, which is also the
// report's main dataset, a second file as
// LinParams or LinLineas), DATE and TIME fixed at 2024-03-05 10:20:30 and
// Spanish conventions.

#include <memory>
#include <string>

#include "platform/core/formatsettings.h"
#include "platform/data/memorydata.h"
#include "platform/report/preparedreport.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfonts.h"

namespace zor::test {

class ReferenceReport {
public:
    explicit ReferenceReport(const std::string& folder);

    report::ReportEngine& Engine() { return *engine_; }
    report::PreparedReport Prepare() { return engine_->Prepare(); }
    // The expected file of the folder ("expected.layout"...).
    std::string Expected(const std::string& file) const;

private:
    std::string folder_;
    ScopedFormatSettings settings_;
    report::ReportDesign design_;
    MemoryData datos_;
    MemoryData second_;
    report::ReportDataSets dataSets_;
    report::QtTextMetrics metrics_;
    std::unique_ptr<report::ReportEngine> engine_;
};

}  // namespace zor::test
