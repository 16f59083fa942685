#pragma once
// A company database made from the schema with the demo company, embedded
// or on the loopback server; application options pointing at it; the
// listening ports the database offers set by the test; a form of the
// framework that records the refresh notices it receives; and a datagram
// sender.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/zorcreatedb.h"
#include "foundation/zorappopt.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "platform/data/dataset.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/prompter.h"
#include "tests/support/engineallocations.h"
#include "tests/support/fbtestdatabase.h"

namespace zor::test {

// The display texts of one column over the cached rows, in their order;
// the cursor stays where it is.
inline std::vector<std::string> Columna(DataSet& dataSet, const char* field) {
    std::vector<std::string> values;
    for (int row = 0; row < dataSet.RowCount(); ++row) values.push_back(dataSet.RowText(row, dataSet.FieldByName(field)));
    return values;
}

// A framework form bound to a module (as the later form classes are): it
// keeps the text of every refresh notice it is sent.
class RefreshRecorder : public QWidget, public widgets::IFormPhases {
public:
    explicit RefreshRecorder(QWidget* owner) : QWidget(owner, Qt::Window) {}
    void Loaded() override {}
    void FormCreate() override {}
    void AfterConstruction() override {}
    bool event(QEvent* e) override {
        if (widgets::DispatchFormEvent(e, [this](widgets::FormEvent& fe) {
                if (fe.Message() == widgets::UWM_FORM_REFRESCO) Refreshes.push_back(fe.Text());
            }))
            return true;
        return QWidget::event(e);
    }
    std::vector<std::string> Refreshes;

    static RefreshRecorder* Open() {
        widgets::FormFactory::Instance().Register<RefreshRecorder>(
            "TFormRefrescoPrueba", {"TFormRefrescoPrueba", "TFormBase", "TZorFormBase", "TForm"});
        return static_cast<RefreshRecorder*>(widgets::FormFactory::Instance().Create("TFormRefrescoPrueba", nullptr));
    }
};

// A UDP port nothing is bound to right now.
inline int FreeUdpPort() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// A UDP socket bound to a port of its own, for holding a port or sending.
class UdpHolder {
public:
    UdpHolder() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t length = sizeof address;
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~UdpHolder() { ::close(socket_); }
    UdpHolder(const UdpHolder&) = delete;
    UdpHolder& operator=(const UdpHolder&) = delete;
    int Port() const { return port_; }
    void SendTo(int port, const std::string& text) const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::sendto(socket_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&address),
                 sizeof address);
    }

private:
    int socket_;
    int port_ = 0;
};

using Row = std::vector<std::string>;

class DataModuleFixture : public ::testing::Test {
public:
    explicit DataModuleFixture(FbAccess access) : file_(access) {}

    void SetUp() override {
        std::filesystem::remove(file_.FilePath());
        {
            EngineAllocationsKept engine;
            CreateZorDatabase(file_.ConnectionString(), Login(), true);
        }
        opciones_ = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "zorvoprueba", &TZorAppOpt::StaticClass(), ".spx");
        opciones_->BASE_DE_DATOS().Conexion = ConexionDelPrograma();
        opciones_->BASE_DE_DATOS().Usuario = Login().User;
        opciones_->BASE_DE_DATOS().Contrasena = Password();
        // The default ports: the first row is always skipped.
        Puertos({FreeUdpPort(), FreeUdpPort()});
    }

    // The connection text the program's modules attach with; the test's own
    // connections always go straight to the database.
    virtual std::string ConexionDelPrograma() const { return file_.ConnectionString(); }

    DatabaseLogin Login() const { return {FbTestDatabase::User(), Password()}; }
    std::string Password() const {
        if (file_.Access() == FbAccess::Loopback) return FbTestDatabase::Password();
        const char* known = std::getenv("ZOR_FB_PASSWORD");
        return known && *known ? known : "embedded";
    }

    TEntornoDM Entorno(bool dbConnected = true) const {
        TEntornoDM entorno;
        entorno.Opciones = opciones_.get();
        entorno.CodApp = "PDF";
        entorno.AppVersion = "2.1.0.4";
        entorno.DBConnected = dbConnected;
        return entorno;
    }

    // The main module over the test database (the start-up has logged in).
    std::unique_ptr<TDMPrincipal> CrearPrincipal() { return CrearDMPrincipal<TDMPrincipal>(Entorno()); }

    // What UT_GET_PUERTOS_ESCUCHA returns from now on.
    void Puertos(const std::vector<int>& ports) {
        std::string body;
        for (int port : ports) body += "  S_PUERTO = " + std::to_string(port) + "; SUSPEND;\n";
        Execute("CREATE OR ALTER PROCEDURE UT_GET_PUERTOS_ESCUCHA RETURNS (S_PUERTO INTEGER) AS\nBEGIN\n" +
                body + "END");
    }

    // Opens a connection of the test's own to the database.
    void Connect(FbDatabase& database) const {
        database.SetDatabaseName(file_.ConnectionString());
        database.SetLoginPrompt(false);
        database.AddParam("user_name=" + Login().User);
        database.AddParam("password=" + Login().Password);
        database.AddParam("lc_ctype=WIN1252");
        database.Open();
    }

    // Every row as texts (NULL as "<null>"), on a connection of its own,
    // committed.
    std::vector<Row> Rows(const std::string& sql) {
        FbDatabase database;
        Connect(database);
        FbTransaction transaction;
        transaction.SetDefaultDatabase(&database);
        transaction.StartTransaction();
        FbStatement statement(&database, &transaction);
        statement.SetParamCheck(false);
        statement.SetSQL(sql);
        statement.ExecQuery();
        std::vector<Row> rows;
        const bool select = statement.StatementType() == FbStatementType::Select;
        while (select && !statement.Eof()) {
            Row row;
            for (int i = 0; i < statement.FieldCount(); ++i) {
                FbColumn column = statement.Fields(i);
                row.push_back(column.IsNull() ? "<null>" : column.AsString());
            }
            rows.push_back(row);
            statement.Next();
        }
        statement.Close();
        transaction.Commit();
        database.Close();
        return rows;
    }
    std::string Value(const std::string& sql) {
        const std::vector<Row> rows = Rows(sql);
        return rows.empty() ? "<no row>" : rows.front().front();
    }
    void Execute(const std::string& sql) { Rows(sql); }

    // The message of what creating the main module raises, "" when none.
    std::string CreationError() {
        try {
            CrearPrincipal();
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    FbTestDatabase file_;
    OptionPtr<TZorAppOpt> opciones_;
    widgets::ScriptedPrompter prompter_;
};

class DataModule : public DataModuleFixture {
protected:
    DataModule() : DataModuleFixture(FbAccess::Embedded) {}
};

class DataModuleLoopback : public DataModuleFixture {
protected:
    DataModuleLoopback() : DataModuleFixture(FbAccess::Loopback) {}
};

}  // namespace zor::test
