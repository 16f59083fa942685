#pragma once
// One connection to a Firebird database: its name, its parameter list
// (name=value lines that become the attach's parameter block), the code page
// that follows "lc_ctype", connect and disconnect, the default transaction,
// and the database information items the framework reads.
//
// Transactions and statements bound to a database register with it: a
// disconnect rolls back the active transactions and frees the prepared
// statements, and a database that goes away leaves them unbound instead of
// dangling.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/stringlist.h"

namespace Firebird {
class IAttachment;
}

namespace zor {

class FbTransaction;
class FbStatement;

// "El dialogo de login de ibexpress está desactivado."
extern const char* const kLoginDialogDisabled;

class FbDatabase {
public:
    // Receives a copy of the connection parameters; what it changes is
    // copied back before the attach.
    using LoginHandler = std::function<void(StringList& params)>;

    FbDatabase();
    ~FbDatabase();
    FbDatabase(const FbDatabase&) = delete;
    FbDatabase& operator=(const FbDatabase&) = delete;

    // The component's name, for traces.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(std::string name);

    // The parameters. Every change goes through these members, so that the
    // code page follows "lc_ctype".
    const StringList& Params() const { return params_; }
    void SetParams(const StringList& params);
    void ClearParams();
    void AddParam(std::string line);
    // Sets or adds name=value; "role_name" and "sql_role_name" are one
    // parameter.
    void SetParam(std::string_view name, std::string_view value);
    void DeleteParam(std::string_view name);
    std::string ParamValue(std::string_view name) const;

    // Code page of the texts on this connection: 1252 at creation, then from
    // "lc_ctype" (see CodePageOfLcCtype).
    uint16_t CodePage() const { return codePage_; }
    std::string ConvertFromSys(std::string_view text) const;
    std::string ConvertToSys(std::string_view text) const;

    // On by default, as in the component it replaces; connecting with it on
    // and no handler raises kLoginDialogDisabled.
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool on) { loginPrompt_ = on; }
    void SetOnLogin(LoginHandler handler) { onLogin_ = std::move(handler); }

    bool Connected() const { return attachment_ != nullptr; }
    void Open();
    // Rolls back the active transactions bound to the database and frees its
    // prepared statements first. The attachment is given up even when the
    // server reports an error, which is then raised.
    void Close();
    void SetConnected(bool connected) { connected ? Open() : Close(); }
    // The attachment is lost (the network, the server): every transaction
    // on it lets go of its handle as at its end (their statements and
    // datasets close), the statements are unprepared and the attachment is
    // released, without a word to the server. Afterwards it is
    // disconnected, ready to be opened again.
    void Abandon() noexcept;
    // Creates the database file DatabaseName with the parameters and leaves
    // it connected.
    void CreateDatabase();
    // Removes the connected database's file; afterwards it is disconnected.
    void DropDatabase();

    FbTransaction* DefaultTransaction() const { return defaultTransaction_; }
    void SetDefaultTransaction(FbTransaction* transaction);

    // Database information: the names of the attached users (one per
    // attachment), the page size, the pages allocated.
    std::vector<std::string> UserNames() const;
    int PageSize() const;
    int64_t Allocation() const;

    // A statement of this database for sql, kept with the database and
    // prepared at its first use (again after a reconnection), so that
    // statements run at every open of a dataset are prepared once. The
    // caller binds its transaction and closes the cursor; a text in use is
    // not to be run again before its cursor is closed.
    FbStatement& KeptStatement(const std::string& sql);

    // Statements run on this connection (every execution of a statement or
    // opening of a cursor) and statements prepared, since it was made: what
    // a path sends to the server, for the tests and benchmarks that bound it.
    long StatementsExecuted() const { return executed_; }
    long StatementsPrepared() const { return prepared_; }

    // What a layer above learned of the attached database (whether it has
    // some procedure, say), by a name of its choosing: asked of the server
    // once per attachment, forgotten when the attachment ends.
    std::optional<bool> AttachmentFact(const std::string& name) const;
    void SetAttachmentFact(const std::string& name, bool value);

    // For the layer's own classes.
    void CountExecution() noexcept { ++executed_; }
    void CountPrepare() noexcept { ++prepared_; }
    Firebird::IAttachment* Attachment() const { return attachment_; }
    Firebird::IAttachment* CheckedAttachment() const;
    void AddTransaction(FbTransaction* transaction);
    void RemoveTransaction(FbTransaction* transaction) noexcept;
    // The transactions bound to the database now.
    std::vector<FbTransaction*> Transactions() const { return transactions_; }
    void AddStatement(FbStatement* statement);
    void RemoveStatement(FbStatement* statement) noexcept;

private:
    // Still bound: walks over copies of the lists check this, since a
    // handler run on the way (a dataset at its transaction's end) may free
    // other components.
    bool HoldsTransaction(const FbTransaction* transaction) const noexcept;
    bool HoldsStatement(const FbStatement* statement) const noexcept;
    void CheckCodePage();
    void RemoveParamLines(std::string_view name);
    void Attach(bool create);
    // The items of the reply to one information request.
    std::vector<std::pair<unsigned char, std::string>> Info(unsigned char item) const;

    std::string name_;
    std::string databaseName_;
    StringList params_;
    uint16_t codePage_ = 1252;
    bool loginPrompt_ = true;
    LoginHandler onLogin_;
    Firebird::IAttachment* attachment_ = nullptr;
    FbTransaction* defaultTransaction_ = nullptr;
    std::vector<FbTransaction*> transactions_;
    std::vector<FbStatement*> statements_;
    std::vector<std::unique_ptr<FbStatement>> kept_;
    long executed_ = 0;
    long prepared_ = 0;
    std::map<std::string, bool> facts_;
};

}  // namespace zor
