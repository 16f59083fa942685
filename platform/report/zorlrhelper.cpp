/*
 * Hooks into a report engine's events to number pages within each copy and to turn commands in
 * picture views into symbols or loaded pictures. SetFRReport moves five handlers of the engine
 * into this object and puts lambdas in their place, which run the saved handlers as part of their
 * work. The document, page and band events keep the counter that the value event hands out; the
 * rectangle event works only on the memo and view it is given. The lambdas hold this object's
 * address, so it must detach before it goes, which the destructor does.
 */
#include "platform/report/zorlrhelper.h"

#include <filesystem>

#include "foundation/trace.h"
#include "platform/core/utf8.h"
#include "platform/data/field.h"
#include "platform/report/barcodesymbols.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

constexpr std::string_view kBarcodeCommand = "CODIGOBARRA";
constexpr std::string_view kLoadCommand = "LOAD";

// Blanks and control characters off both ends.
std::string Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return std::string(text);
}

// The words between "," and ";"; separators in a row count as one.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ',' || c == ';') {
            // Empty words are dropped, so "a,,b" gives two words and ";a" gives one. A word of
            // blanks is kept and counts as a parameter.
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no specified value; clearing it makes the next word start
            // empty.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The name must already be in upper case. When it returns false, type has not been written and
// must not be read.
bool SymbolTypeOfName(const std::string& name, SymbolType& type) {
    if (name == "QR") type = SymbolType::QR;
    else if (name == "MICROQR") type = SymbolType::MicroQR;
    else if (name == "AZTEC") type = SymbolType::Aztec;
    else if (name == "DATAMATRIX") type = SymbolType::DataMatrix;
    else return false;
    return true;
}

}  // namespace

void InstallFormValueHandler(ReportEngine& report, GetValueEvent handler) {
    // The old handler is moved into the closure before the closure takes its place. below runs
    // second, so it has the last word on value.
    report.OnGetValue() = [handler = std::move(handler), below = std::move(report.OnGetValue())](
                              const std::string& name, Variant& value) {
        handler(name, value);
        if (below) below(name, value);
    };
}

TZorLRHelper::TZorLRHelper(ReportEngine* report) { SetFRReport(report); }

TZorLRHelper::~TZorLRHelper() { SetFRReport(nullptr); }

void TZorLRHelper::SetFRReport(ReportEngine* report) {
    // This also covers an unattached helper being destroyed: null equals null and nothing is
    // touched.
    if (report == report_) return;
    if (report_) {
        // The notification goes first, so that a report outliving this helper does not call it
        // when it is destroyed.
        report_->RemoveFreeNotification(notification_);
        report_->OnBeginDoc = std::move(savedBeginDoc_);
        report_->OnBeginPage = std::move(savedBeginPage_);
        report_->OnEndBand = std::move(savedEndBand_);
        // The events go back to what they were at attaching; a handler put on top since then, such
        // as InstallFormValueHandler's, goes away with the helper's own.
        report_->OnGetValue() = std::move(savedGetValue_);
        report_->OnEnterRect = std::move(savedEnterRect_);
    }
    report_ = report;
    if (!report_) return;
    // The old handlers must be moved out before the lambdas go in; the other way round the helper
    // would save its own lambdas, and an event would call itself without end.
    savedBeginPage_ = std::move(report_->OnBeginPage);
    savedEndBand_ = std::move(report_->OnEndBand);
    savedBeginDoc_ = std::move(report_->OnBeginDoc);
    savedEnterRect_ = std::move(report_->OnEnterRect);
    savedGetValue_ = std::move(report_->OnGetValue());
    report_->OnBeginPage = [this](int page) { DoBeginPage(page); };
    report_->OnEndBand = [this](const ReportBand& band) { DoEndBand(band); };
    report_->OnBeginDoc = [this] { DoBeginDoc(); };
    report_->OnEnterRect = [this](std::vector<std::string>& memo, ReportView& view) { DoEnterRect(memo, view); };
    report_->OnGetValue() = [this](const std::string& name, Variant& value) { DoGetValue(name, value); };
    notification_ = report_->AddFreeNotification([this] { ReportDestroyed(); });
}

// With report_ null, the later SetFRReport(nullptr) of the destructor returns at once instead of
// reaching into the destroyed engine.
void TZorLRHelper::ReportDestroyed() {
    // The report is going: nothing to write back.
    report_ = nullptr;
}

void TZorLRHelper::DoBeginDoc() {
    if (savedBeginDoc_) savedBeginDoc_();
    // Zero and not 1, because DoBeginPage counts up before the page is used.
    pageCounter_ = 0;
    copyEnded_ = false;
}

void TZorLRHelper::DoBeginPage(int page) {
    if (savedBeginPage_) savedBeginPage_(page);
    // With copies of two pages, the COPIA band ends on page 2 and the footer still reads 2; the
    // next page resets the counter to 0 here and counts it up to 1.
    if (copyEnded_) pageCounter_ = 0;
    copyEnded_ = false;
    ++pageCounter_;
}

// Only marks the end of a copy, so several such bands on one page still cause a single restart.
void TZorLRHelper::DoEndBand(const ReportBand& band) {
    if (savedEndBand_) savedEndBand_(band);
    // The counter starts again on the next page: the page footer of the
    // copy's last page, which prints after this band, still shows its page.
    if ((band.flags & kBandNewPageAfter) && Utf8UpperCase(band.condition).find("COPIA") != std::string::npos)
        copyEnded_ = true;
}

void TZorLRHelper::DoGetValue(const std::string& name, Variant& value) {
    if (name == "PAGEDOC#") value = Variant(pageCounter_);
    if (savedGetValue_) savedGetValue_(name, value);
}

void TZorLRHelper::DoEnterRect(std::vector<std::string>& memo, ReportView& view) {
    // The saved handler comes first and may change the memo, so the command is read from what it
    // leaves.
    if (savedEnterRect_) savedEnterRect_(memo, view);
    if (!view.IsPicture()) return;

    std::string text;
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (i) text += "\r\n";
        text += memo[i];
    }
    // The memo's text ends with the line end of its last line; the "(" form
    // looks for ")" at the very end, so the line end goes first.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    // The upper-case copy serves only to recognise the command; values and file names are cut from
    // text, which keeps its case.
    const std::string upper = AsciiUpperCase(text);
    std::string_view command;
    if (upper.starts_with(kBarcodeCommand))
        command = kBarcodeCommand;
    else if (upper.starts_with(kLoadCommand))
        command = kLoadCommand;
    else
        return;

    // The command needs its opening mark and at least one more character: "LOAD:" leaves 1 and is
    // refused. The subtraction cannot go below zero, as text starts with the command.
    if (text.size() - command.size() < 2) throw EReportError(kBadCommand + text);
    std::string arguments;
    // After ":" the rest is the argument; "(" also needs ")" at the end. For "LOAD(a.png)", 11
    // characters long, the cut starts at 5 and takes 11 - 4 - 2 = 5 characters, "a.png".
    const char opening = text[command.size()];
    if (opening == ':')
        arguments = text.substr(command.size() + 1);
    else if (opening == '(' && text.back() == ')')
        arguments = text.substr(command.size() + 1, text.size() - command.size() - 2);
    else
        throw EReportError(kBadCommand + text);

    const std::vector<std::string> words = Words(arguments);
    // Separators split LOAD's argument too, so a file name with a comma or semicolon between other
    // characters counts as two words and is refused.
    if (words.size() != (command == kBarcodeCommand ? 2u : 1u)) throw EReportError(kBadParameterCount + text);

    std::string value = Trim(words[0]);
    if (!value.empty() && value.front() == '[') {
        // Takes off the first and last character; the size test keeps a lone "[" from making size
        // - 2 wrap around.
        const std::string reference = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
        value = Trim(report_->DataSets().FieldByReference(reference).AsString());
    }
    // From here on the command is gone from the memo. An empty value, such as an empty field, is
    // no error: it leaves the memo empty and sets no picture.
    memo.clear();
    if (value.empty()) return;

    if (command == kBarcodeCommand) {
        const std::string typeName = AsciiUpperCase(Trim(words[1]));
        SymbolType type;
        if (!SymbolTypeOfName(typeName, type))
            throw EReportError("Tipo de código de barra desconocido (" + typeName +
                               "). Valores permitidos: QR, MICROQR, AZTEC o DATAMATRIX.");
        std::shared_ptr<const VectorSymbol> symbol = EncodeSymbol(type, value);
        ZTRACE(tlTrace, "bc dims[w/h]: " + std::to_string(symbol->columns) + "/" + std::to_string(symbol->rows));
        ZTRACE(tlTrace, "bmp dims[w/h]: " + std::to_string(view.Width()) + "/" + std::to_string(view.Height()));
        // The symbol is given away only now because the trace lines before still read its
        // dimensions.
        view.SetSymbol(std::move(symbol));
        return;
    }
    // With an error code, exists() reports a failed check as false instead of throwing, so such a
    // path also ends as the text in the memo.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::u8path(value), error))
        view.LoadPictureFromFile(value);
    else
        memo.insert(memo.begin(), value + " no existe");
}

}  // namespace zor::report
