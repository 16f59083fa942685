#pragma once
// The framework's extension of a report: attached to one ReportEngine, it
// chains five of its events in front of the handlers the report had, and
// through them offers
// - the variable "PAGEDOC#", the page number within the current copy of a
//   document: 1 on the first page of each document, back to 1 on the page
//   after a band with new-page-after whose group condition mentions COPIA
//   (any case);
// - two commands a picture view may hold instead of an expression:
//   "CODIGOBARRA:value,type" or "CODIGOBARRA(value;type)" draws a QR,
//   Micro QR, Aztec or Data Matrix symbol of the value (a "[Dataset.Field]"
//   value is read from the field), and "LOAD:file" loads the picture from a
//   file.
// Every handler calls the one it replaced first, except the value event,
// which answers PAGEDOC# and then asks the replaced one.

#include <vector>

#include "platform/report/reportengine.h"

namespace zor::report {

class TZorLRHelper {
public:
    TZorLRHelper() = default;
    // CreateFR: attached to report at once.
    explicit TZorLRHelper(ReportEngine* report);
    ~TZorLRHelper();
    TZorLRHelper(const TZorLRHelper&) = delete;
    TZorLRHelper& operator=(const TZorLRHelper&) = delete;

    ReportEngine* FRReport() const { return report_; }
    // Detaching a report writes its handlers back; attaching saves the
    // report's handlers and installs this helper's in their place.
    void SetFRReport(ReportEngine* report);
    int PageCounter() const { return pageCounter_; }

    void DoBeginDoc();
    void DoBeginPage(int page);
    void DoEndBand(const ReportBand& band);
    void DoGetValue(const std::string& name, Variant& value);
    void DoEnterRect(std::vector<std::string>& memo, ReportView& view);

private:
    void ReportDestroyed();

    ReportEngine* report_ = nullptr;
    int notification_ = 0;
    int pageCounter_ = 0;
    bool copyEnded_ = false;  // a copy's last band has printed: the next page is its copy's first
    BeginDocEvent savedBeginDoc_;
    BeginPageEvent savedBeginPage_;
    EndBandEvent savedEndBand_;
    GetValueEvent savedGetValue_;
    EnterRectEvent savedEnterRect_;
};

// Installs a form's value handler over the extension already attached to
// report: the form's handler answers first, then the chain it replaced.
// A form's handler clears every name it does not know, so put under the
// extension it would clear PAGEDOC# after the extension answered it.
void InstallFormValueHandler(ReportEngine& report, GetValueEvent handler);

inline constexpr const char* kBadCommand = "Comando erróneo: ";
inline constexpr const char* kBadParameterCount = "Nro. de parámetros erróneo en el comando: ";

}  // namespace zor::report
