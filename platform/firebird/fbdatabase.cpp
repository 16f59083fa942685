/*
 * Holds one Firebird attachment and what depends on it. A change of parameters recomputes the code
 * page at once, but reaches the server only at the next attach, when the list becomes the
 * parameter block. Close, Abandon and DropDatabase keep one order: transactions end first, then
 * statements are unprepared, then the attachment goes. The registered transactions and statements
 * are plain pointers, while the kept statements are owned here. Facts learned about an attachment
 * are dropped with it.
 */
#include "platform/firebird/fbdatabase.h"

#include <algorithm>

#include "foundation/trace.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fbinforeply.h"
#include "platform/firebird/fbparamblocks.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

const char* const kLoginDialogDisabled = "El dialogo de login de ibexpress está desactivado.";

FbDatabase::FbDatabase() = default;

FbDatabase::~FbDatabase() {
    // An exception leaving a destructor would end the program, so a failed close is only traced.
    try {
        Close();
    } catch (const std::exception& error) {
        ZTRACE(tlError, "FbDatabase(" + name_ + ") destroyed: " + error.what());
    }
    // The kept statements belong to this object and are destroyed here; the walks below then
    // unbind the transactions and statements that are still registered.
    kept_.clear();
    for (FbTransaction* transaction : std::vector(transactions_))
        if (HoldsTransaction(transaction)) transaction->DatabaseGone(this);
    for (FbStatement* statement : std::vector(statements_))
        if (HoldsStatement(statement)) statement->DatabaseGone(this);
}

// The search compares the exact text, so one space more gives a second statement. The vector holds
// pointers, so a returned reference stays valid when later texts make it grow, and entries stay
// until the database is destroyed.
FbStatement& FbDatabase::KeptStatement(const std::string& sql) {
    for (auto& statement : kept_)
        if (statement->SQL() == sql) return *statement;
    kept_.push_back(std::make_unique<FbStatement>(this, nullptr));
    kept_.back()->SetSQL(sql);
    return *kept_.back();
}

// An empty result means nobody has asked the server yet, which differs from a known false.
std::optional<bool> FbDatabase::AttachmentFact(const std::string& name) const {
    auto found = facts_.find(name);
    if (found == facts_.end()) return std::nullopt;
    return found->second;
}

void FbDatabase::SetAttachmentFact(const std::string& name, bool value) {
    // Without an attachment the value is dropped silently, since there is nothing it could
    // describe.
    if (Connected()) facts_[name] = value;
}

void FbDatabase::SetDatabaseName(std::string name) {
    if (Connected()) throw FbError("Cannot change the database name while connected");
    databaseName_ = std::move(name);
}

void FbDatabase::SetParams(const StringList& params) {
    params_ = params;
    CheckCodePage();
}

void FbDatabase::ClearParams() {
    params_.Clear();
    CheckCodePage();
}

void FbDatabase::AddParam(std::string line) {
    params_.Add(std::move(line));
    CheckCodePage();
}

void FbDatabase::SetParam(std::string_view name, std::string_view value) {
    // Removing first and adding last leaves one line for the parameter: with role_name=A in the
    // list, setting sql_role_name to B leaves just sql_role_name=B, at the end.
    RemoveParamLines(name);
    params_.Add(std::string(name) + "=" + std::string(value));
    CheckCodePage();
}

void FbDatabase::DeleteParam(std::string_view name) {
    RemoveParamLines(name);
    CheckCodePage();
}

// Walks from the last line to the first, because deleting line i moves the later ones down and a
// forward walk would skip one.
void FbDatabase::RemoveParamLines(std::string_view name) {
    // Every line naming the parameter, under either of its names.
    for (int i = params_.Count() - 1; i >= 0; --i)
        if (IsSameDatabaseParameter(params_.Names(i), name)) params_.Delete(i);
}

std::string FbDatabase::ParamValue(std::string_view name) const {
    return DatabaseParameterValue(params_, name);
}

void FbDatabase::CheckCodePage() {
    const std::string value = Utf8UpperCase(ParamValue("lc_ctype"));
    codePage_ = CodePageOfLcCtype(value);
    ZTRACE(tlAll, "TIBDatabase.CheckCodePage(" + databaseName_ + ", lc_ctype=\"" + value +
                      "\"): Change client codepage to " + std::to_string(codePage_));
}

// The zor:: prefix is needed: inside the class the member's name hides the free function that
// takes a code page.
std::string FbDatabase::ConvertFromSys(std::string_view text) const { return zor::ConvertFromSys(text, codePage_); }
std::string FbDatabase::ConvertToSys(std::string_view text) const { return zor::ConvertToSys(text, codePage_); }

void FbDatabase::Open() {
    if (!Connected()) Attach(false);
}

void FbDatabase::CreateDatabase() {
    // Open does nothing when already connected, but here that would leave the caller believing a
    // new file was made, so it raises.
    if (Connected()) throw FbError("Database is already connected");
    Attach(true);
}

void FbDatabase::Attach(bool create) {
    if (loginPrompt_) {
        if (!onLogin_) throw Exception(kLoginDialogDisabled);
        // The handler works on a copy, so if it throws the parameters stay as they were. SetParams
        // also recomputes the code page, in case the handler changed lc_ctype.
        StringList copy = params_;
        onLogin_(copy);
        SetParams(copy);
    }
    // The client reads the file name, the user name and the password in the
    // locale's code page (the program runs under the user's UTF-8 locale),
    // not the connection's.
    const ParameterBlock dpb = BuildDatabaseParameterBlock(params_, kCodePageUtf8);
    const std::string& path = databaseName_;
    facts_.clear();
    // The member is assigned only when the call succeeds; after an exception it is still null and
    // Connected() stays false.
    attachment_ = fb::Guard([&] {
        return create ? fb::Provider()->createDatabase(&fb::Status(), path.c_str(), static_cast<unsigned>(dpb.size()),
                                                       dpb.data())
                      : fb::Provider()->attachDatabase(&fb::Status(), path.c_str(), static_cast<unsigned>(dpb.size()),
                                                       dpb.data());
    });
}

void FbDatabase::Close() {
    if (!Connected()) return;
    for (FbTransaction* transaction : std::vector(transactions_)) {
        // A dataset's handler at the end of one may free another.
        if (!HoldsTransaction(transaction) || !transaction->Active()) continue;
        // One failed rollback is traced and passed over, so that the other transactions still end
        // and the detach below is still reached.
        try {
            transaction->Rollback();
        } catch (const FbError& error) {
            ZTRACE(tlError, "FbDatabase(" + name_ + ").Close: rollback failed: " + error.Message());
        }
    }
    for (FbStatement* statement : std::vector(statements_))
        if (HoldsStatement(statement)) statement->Unprepare();
    // The member is cleared before the detach, so the database already counts as disconnected if
    // the server reports an error, and a second Close does nothing.
    Firebird::IAttachment* attachment = attachment_;
    attachment_ = nullptr;
    facts_.clear();
    try {
        fb::Guard([&] { attachment->detach(&fb::Status()); });
    } catch (...) {
        // A failed detach leaves the handle to us; the connection is gone
        // either way (a dead network, a server shut down).
        attachment->release();
        throw;
    }
}

// Differs from Close in using Forget instead of Rollback and a plain release instead of a detach,
// since a request on a lost connection could only fail or wait.
void FbDatabase::Abandon() noexcept {
    if (!Connected()) return;
    for (FbTransaction* transaction : std::vector(transactions_))
        if (HoldsTransaction(transaction)) transaction->Forget();
    for (FbStatement* statement : std::vector(statements_))
        if (HoldsStatement(statement)) statement->Unprepare();
    facts_.clear();
    fb::ReleaseInterface(attachment_);
}

// Here a failed rollback is not caught: it stops the drop before the attachment is touched, and
// the database stays connected.
void FbDatabase::DropDatabase() {
    Firebird::IAttachment* attachment = CheckedAttachment();
    for (FbTransaction* transaction : std::vector(transactions_))
        if (HoldsTransaction(transaction) && transaction->Active()) transaction->Rollback();
    for (FbStatement* statement : std::vector(statements_))
        if (HoldsStatement(statement)) statement->Unprepare();
    attachment_ = nullptr;
    facts_.clear();
    try {
        fb::Guard([&] { attachment->dropDatabase(&fb::Status()); });
    } catch (...) {
        // Unlike after a failed detach, the file still exists and the handle is still held, so it
        // is put back and the caller can retry or close. The statements are already unprepared by
        // then.
        attachment_ = attachment;
        throw;
    }
}

void FbDatabase::SetDefaultTransaction(FbTransaction* transaction) {
    // A transaction with no database yet is bound to this one; one bound elsewhere is refused
    // before anything changes. Null just clears the default.
    if (transaction && transaction->DefaultDatabase() && transaction->DefaultDatabase() != this)
        throw FbError("The transaction belongs to another database");
    if (transaction && !transaction->DefaultDatabase()) transaction->SetDefaultDatabase(this);
    defaultTransaction_ = transaction;
}

Firebird::IAttachment* FbDatabase::CheckedAttachment() const {
    if (!attachment_) throw FbError("Database not connected");
    return attachment_;
}

std::vector<std::pair<unsigned char, std::string>> FbDatabase::Info(unsigned char item) const {
    Firebird::IAttachment* attachment = CheckedAttachment();
    // The reply must fit in these 32768 bytes. Its items are copied into strings because the
    // buffer ends with this method.
    std::string buffer(32768, '\0');
    fb::Guard([&] {
        attachment->getInfo(&fb::Status(), 1, &item, static_cast<unsigned>(buffer.size()),
                            reinterpret_cast<unsigned char*>(buffer.data()));
    });
    std::vector<std::pair<unsigned char, std::string>> items;
    for (const InfoItem& reply : ParseInfoReply(buffer)) items.emplace_back(reply.Tag, std::string(reply.Data));
    return items;
}

std::vector<std::string> FbDatabase::UserNames() const {
    std::vector<std::string> names;
    for (const auto& [tag, data] : Info(isc_info_user_names)) {
        // One item per attachment: a counted name.
        if (tag != isc_info_user_names || data.empty()) continue;
        // The first byte is the length, cut to the bytes that follow: a count of 5 before "ADMIN"
        // gives 5, and a count of 9 before the same text also gives 5. The unsigned cast keeps
        // lengths from 128 up from turning negative.
        const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(data[0]), data.size() - 1);
        names.push_back(ConvertToSys(data.substr(1, length)));
    }
    return names;
}

// Gives 0 when the reply carries no such item, as Allocation does; a database that is not
// connected raises instead.
int FbDatabase::PageSize() const {
    for (const auto& [tag, data] : Info(isc_info_page_size))
        if (tag == isc_info_page_size) return static_cast<int>(InfoInteger(data));
    return 0;
}

int64_t FbDatabase::Allocation() const {
    for (const auto& [tag, data] : Info(isc_info_allocation))
        if (tag == isc_info_allocation) return InfoInteger(data);
    return 0;
}

void FbDatabase::AddTransaction(FbTransaction* transaction) {
    // Registering twice has no effect, so a transaction is rolled back or unbound once in the
    // walks over the list.
    if (std::find(transactions_.begin(), transactions_.end(), transaction) == transactions_.end())
        transactions_.push_back(transaction);
}

void FbDatabase::RemoveTransaction(FbTransaction* transaction) noexcept {
    std::erase(transactions_, transaction);
    // The default is cleared too, or DefaultTransaction() would go on returning a transaction that
    // has left.
    if (defaultTransaction_ == transaction) defaultTransaction_ = nullptr;
}

void FbDatabase::AddStatement(FbStatement* statement) {
    if (std::find(statements_.begin(), statements_.end(), statement) == statements_.end())
        statements_.push_back(statement);
}

void FbDatabase::RemoveStatement(FbStatement* statement) noexcept { std::erase(statements_, statement); }

// Compares addresses without reading the object, since the transaction asked about may have been
// freed during the walk.
bool FbDatabase::HoldsTransaction(const FbTransaction* transaction) const noexcept {
    return std::find(transactions_.begin(), transactions_.end(), transaction) != transactions_.end();
}

bool FbDatabase::HoldsStatement(const FbStatement* statement) const noexcept {
    return std::find(statements_.begin(), statements_.end(), statement) != statements_.end();
}

}  // namespace zor
