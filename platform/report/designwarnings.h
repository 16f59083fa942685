#pragma once
// The settings of the stored format that the engine does not honour, found
// in a design before it prints. Each feature gives one Spanish warning that
// names it and the first object using it, so that a design never prints
// differently without saying so (docs/report-format.md lists every
// setting as honoured or warned). Scripts, object classes and barcode
// types the engine cannot draw are warned by the engine itself, where it
// meets them.

#include <string>
#include <vector>

#include "platform/report/reportdesign.h"

namespace zor::report {

std::vector<std::string> UnhonouredFeatures(const ReportDesign& design);

}  // namespace zor::report
