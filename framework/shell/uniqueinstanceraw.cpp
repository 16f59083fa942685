#include "framework/shell/uniqueinstanceraw.h"

#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

#include "foundation/trace.h"
#include "platform/core/exception.h"

namespace zor {

namespace {

constexpr int kConnectWaitMs = 200;
constexpr int kSendWaitMs = 1000;

// The server's events: it only traces them. The server is read in the GUI
// thread as messages arrive, so it has no thread of its own to fail and no
// queue of messages waiting for one.
namespace TmpLogger {

void IPCMessage() { Trace(tlTrace, "IPC message"); }

void IPCMessageError(const QString& text) {
    Trace(tlError, "IPC message error: " + text.toStdString());
}

}  // namespace TmpLogger

// One frame: the message type (the argument count), then the text.
void ReadMessages(QLocalSocket* socket) {
    QDataStream in(socket);
    for (;;) {
        in.startTransaction();
        qint32 type = 0;
        QByteArray text;
        in >> type >> text;
        if (!in.commitTransaction()) return;
        TmpLogger::IPCMessage();
    }
}

void Serve(QLocalServer* server) {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { ReadMessages(socket); });
        QObject::connect(socket, &QLocalSocket::errorOccurred, socket,
                         [socket](QLocalSocket::LocalSocketError error) {
                             if (error != QLocalSocket::PeerClosedError)
                                 TmpLogger::IPCMessageError(socket->errorString());
                         });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

QLocalServer* theServer = nullptr;

// True when another process owns the name.
bool StartServer(const QString& name) {
    if (theServer != nullptr) return false;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        throw Exception("Error interno: CheckSingleInstance sin objeto de aplicación");
    auto* server = new QLocalServer(application);
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(name)) {
        const bool taken = server->serverError() == QAbstractSocket::AddressInUseError;
        if (!taken) TmpLogger::IPCMessageError(server->errorString());
        delete server;
        return taken;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] { Serve(server); });
    QObject::connect(server, &QObject::destroyed, [] { theServer = nullptr; });
    theServer = server;
    return false;
}

}  // namespace

std::string InstanceIdentifier(const std::string& title, const std::string& dataFolder) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(dataFolder), QCryptographicHash::Sha1).toHex();
    return title + "_" + digest.left(8).toStdString();
}

std::string SingleInstanceServerId(const std::string& identifier) {
    const std::string name =
        identifier.empty()
            ? QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString()
            : identifier;
    return "tuniqueinstance_" + name + "_" + std::to_string(::getuid());
}

std::string SingleInstanceParams(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += argument + "|";
    return text;
}

std::string SingleInstanceParams() {
    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());
    return SingleInstanceParams(arguments);
}

bool CheckSingleInstance(const std::string& identifier, bool sendParams, bool startServer) {
    const QString name = QString::fromStdString(SingleInstanceServerId(identifier));
    QLocalSocket client;
    client.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    client.connectToServer(name);
    if (client.waitForConnected(kConnectWaitMs)) {
        if (sendParams) {
            QByteArray frame;
            QDataStream out(&frame, QIODevice::WriteOnly);
            out << static_cast<qint32>(QCoreApplication::arguments().size() - 1)
                << QByteArray::fromStdString(SingleInstanceParams());
            client.write(frame);
            client.waitForBytesWritten(kSendWaitMs);
        }
        client.disconnectFromServer();
        return true;
    }
    return startServer && StartServer(name);
}

}  // namespace zor
