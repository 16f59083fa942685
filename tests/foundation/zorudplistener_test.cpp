#include "foundation/zorudplistener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/trace.h"
#include "foundation/zornet.h"
#include "tests/foundation/fakeguithread.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

class UdpSocket {
public:
    UdpSocket() : descriptor_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~UdpSocket() { ::close(descriptor_); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Binds to all local addresses; port 0 takes a free one. Returns the port.
    int Bind(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return -1;
        socklen_t length = sizeof address;
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    void SendTo(int port, std::string_view text) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        ASSERT_EQ(::sendto(descriptor_, text.data(), text.size(), 0,
                           reinterpret_cast<sockaddr*>(&address), sizeof address),
                  static_cast<ssize_t>(text.size()));
    }

private:
    int descriptor_;
};

int FreeUdpPort() {
    UdpSocket probe;
    return probe.Bind(0);
}

std::vector<std::string> LinesWith(const std::string& log, std::string_view part) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

class UdpListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TraceSettings settings;
        settings.Level = tlIgnore;
        settings.FileName = (dir / "traza.log").string();
        SetTrace(settings);
        port = FreeUdpPort();
        ASSERT_GT(port, 0);
    }
    void TearDown() override { SetTrace(TraceSettings{}); }

    std::string Log() {
        std::ifstream in(dir / "traza.log", std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // A listener that keeps what its handler took.
    std::unique_ptr<TZorvoUDPListener> Started() {
        auto listener = TZorvoUDPListener::Create(
            port, gui, [this](TZorvoUDPListener&) { ++destroyed; },
            [this] {
                for (TZorvoCommand& command : current->TakeCommands())
                    delivered.push_back(std::move(command));
            });
        current = listener.get();
        EXPECT_TRUE(listener->WaitStarted());
        return listener;
    }

    // Runs the GUI thread's tasks until the handler has taken count commands.
    void RunUntilDelivered(std::size_t count) {
        while (delivered.size() < count) ASSERT_TRUE(gui.RunNext()) << delivered.size();
    }

    TempDir dir;
    int port = 0;
    FakeGuiThread gui;
    UdpSocket sender;
    TZorvoUDPListener* current = nullptr;
    std::vector<TZorvoCommand> delivered;
    int destroyed = 0;
};

TEST_F(UdpListenerTest, DeliversThroughTheGuiThread) {
    auto listener = Started();
    sender.SendTo(port, "ra:CLIENTES;@17");
    ASSERT_TRUE(gui.RunNext());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].Name, "RA");
    EXPECT_EQ(delivered[0].Params.Lines(), std::vector<std::string>{"CLIENTES"});
    EXPECT_EQ(delivered[0].Id, 17);
    EXPECT_EQ(delivered[0].Owner, listener.get());

    // What the handler took is a copy: the next command leaves it alone.
    sender.SendTo(port, "MSG:otro");
    ASSERT_TRUE(gui.RunNext());
    EXPECT_EQ(delivered[0].Name, "RA");
    EXPECT_EQ(delivered[1].Name, "MSG");
    EXPECT_EQ(listener->QueuedCount(), 0u);  // taken

    listener.reset();
    EXPECT_EQ(destroyed, 1);
    const std::string log = Log();
    EXPECT_EQ(LinesWith(log, "UDP/127.0.0.1: mensaje recibido \"ra:CLIENTES;@17\"").size(), 1u);
    EXPECT_EQ(LinesWith(log, "***** Listener started *****").size(), 1u);
    EXPECT_EQ(LinesWith(log, "***** Listener finished *****").size(), 1u);
    EXPECT_EQ(LinesWith(log, "Destroying listener...").size(), 1u);
    EXPECT_EQ(LinesWith(log, "...Listener destroyed").size(), 1u);
}

TEST_F(UdpListenerTest, RefreshWithoutParametersIsTracedAndListeningGoesOn) {
    auto listener = Started();
    sender.SendTo(port, "RA");
    sender.SendTo(port, "RA:");
    sender.SendTo(port, "RA:CLIENTES");
    ASSERT_TRUE(gui.RunNext());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].Text, "RA:CLIENTES");
    listener.reset();
    const auto refused = LinesWith(Log(), "Nº de parámetros erróneo.");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find(
                  "(error  , 00000): UDP/127.0.0.1: Recibido RA - Nº de parámetros erróneo.\r"),
              std::string::npos)
        << refused[0];
    EXPECT_NE(refused[1].find(
                  "(error  , 00000): UDP/127.0.0.1: Recibido RA: - Nº de parámetros erróneo.\r"),
              std::string::npos)
        << refused[1];
}

// A sender must not be able to end the log line and write one of its own.
TEST_F(UdpListenerTest, ControlCharactersOfTheDatagramAreEscapedInTheTrace) {
    auto listener = Started();
    sender.SendTo(port, "M:x\r\n2020/01/01 00:00:00.000 (error  , 65001): falso");
    ASSERT_TRUE(gui.RunNext());
    EXPECT_EQ(delivered[0].Params[0], "x\r\n2020/01/01 00:00:00.000 (error  , 65001): falso");
    listener.reset();
    const std::string log = Log();
    EXPECT_EQ(log.find("\n2020/01/01"), std::string::npos);
    EXPECT_EQ(LinesWith(log, "mensaje recibido \"M:x0x0D0x0A2020/01/01 00:00:00.000 (error  , 6\"")
                  .size(),
              1u);
}

// DEL and the C1 controls (sent as UTF-8, or as the Windows-1252 bytes that
// name no character there) are written as their code, like the others.
TEST_F(UdpListenerTest, DeleteAndC1ControlsOfTheDatagramAreEscapedInTheTrace) {
    struct Case {
        const char* what;
        std::string datagram;
        std::string traced;
    };
    const std::vector<Case> cases = {
        {"DEL", "M:a\x7F" "b", "M:a0x7Fb"},
        {"NEL as UTF-8", "M:a\xC2\x85" "b", "M:a0x85b"},
        {"CSI as UTF-8", "M:a\xC2\x9B" "b", "M:a0x9Bb"},
        {"Windows-1252 byte without a character", "M:a\x81" "b", "M:a0x81b"},
        {"a letter after C2 stays", "M:\xC2\xA9" "b", "M:\xC2\xA9" "b"},
    };
    auto listener = Started();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        sender.SendTo(port, cases[i].datagram);
        RunUntilDelivered(i + 1);
    }
    listener.reset();
    const std::string log = Log();
    for (const Case& c : cases)
        EXPECT_EQ(LinesWith(log, "mensaje recibido \"" + c.traced + "\"").size(), 1u) << c.what << "\n" << log;
    for (const char* raw : {"\x7F", "\xC2\x85", "\xC2\x9B", "\xC2\x81"})
        EXPECT_EQ(log.find(raw), std::string::npos) << "raw control in the trace";
}

TEST_F(UdpListenerTest, Windows1252DatagramIsReadAsSuch) {
    auto listener = Started();
    sender.SendTo(port,
                  "MSG:Espa\xF1"
                  "a");
    RunUntilDelivered(1);
    sender.SendTo(port,
                  "MSG:Espa\xC3\xB1"
                  "a");
    RunUntilDelivered(2);
    EXPECT_EQ(delivered[0].Params[0],
              "Espa\xC3\xB1"
              "a");
    EXPECT_EQ(delivered[1].Params[0],
              "Espa\xC3\xB1"
              "a");
}

TEST_F(UdpListenerTest, PolledListenerQueuesUpToItsLimit) {
    auto listener = TZorvoUDPListener::CreateMax(port, gui, {}, 0);
    ASSERT_TRUE(listener->WaitStarted());
    const TZorvoCommand none = listener->GetLastCommand();
    EXPECT_EQ(none.Name, "");
    EXPECT_TRUE(none.Params.Empty());
    EXPECT_EQ(none.Id, -1);
    for (int n = 1; n <= 3; ++n) sender.SendTo(port, "N:" + std::to_string(n));
    for (int wait = 0; wait < 10000 && listener->QueuedCount() < 3; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(listener->QueuedCount(), 3u);
    EXPECT_EQ(listener->GetLastCommand().Params[0], "3");
    EXPECT_EQ(gui.Pending(), 0u);  // nothing handed over without a handler
}

TEST_F(UdpListenerTest, BusyPortEndsTheListenerWithOneErrorLine) {
    UdpSocket holder;
    ASSERT_EQ(holder.Bind(port), port);
    int told = 0;
    TZorvoUDPListener* teller = nullptr;
    auto listener = TZorvoUDPListener::Create(
        port, gui,
        [&](TZorvoUDPListener& sender) {
            ++told;
            teller = &sender;
        },
        [] {});
    EXPECT_FALSE(listener->WaitStarted());
    // The owner learns at once, through the notice of the end, that no
    // command will come; destroying the listener later tells it no more.
    ASSERT_TRUE(gui.RunNext());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(teller, listener.get());
    EXPECT_TRUE(listener->Finished());
    listener.reset();
    EXPECT_EQ(told, 1);
    const std::string log = Log();
    const auto errors = LinesWith(log, "(error  ,");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(": Exception: Bind error (98): Address already in use\r"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(LinesWith(log, "***** Listener finished *****").size(), 1u);
}

// A number beyond 65535 would bind the port of its low 16 bits while the
// senders are told another one: it fails as a bind does.
TEST_F(UdpListenerTest, PortOutsideTheRangeEndsTheListener) {
    auto listener = TZorvoUDPListener::CreateMax(port + 65536, gui, {}, 10);
    EXPECT_FALSE(listener->WaitStarted());
    listener.reset();
    const auto errors = LinesWith(Log(), "(error  ,");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(": Exception: Bind error (22): Invalid argument\r"), std::string::npos)
        << errors[0];
}

// The owner destroys the listener with a hand-over posted but not yet run:
// the hand-over then does nothing.
TEST_F(UdpListenerTest, AHandOverPostedBeforeTheListenerWentDoesNothing) {
    auto listener = Started();
    sender.SendTo(port, "RA:CLIENTES");
    ASSERT_TRUE(gui.WaitPending());
    listener.reset();
    EXPECT_EQ(destroyed, 1);
    ASSERT_TRUE(gui.RunNext());
    EXPECT_TRUE(delivered.empty());
}

void SendBurst(UdpSocket& sender, int port, int count) {
    for (int n = 1; n <= count; ++n) sender.SendTo(port, "RA:T" + std::to_string(n));
}

// While the GUI thread is busy the listener goes on reading: a burst of
// 10,000 datagrams leaves the newest in the queue, behind one hand-over.
TEST_F(UdpListenerTest, ABurstWhileTheGuiThreadIsBusyKeepsTheNewest) {
    auto listener = Started();
    SendBurst(sender, port, 10000);
    // Bounded: until the newest is queued, at most ten seconds.
    for (int wait = 0; wait < 1000 && listener->GetLastCommand().Text != "RA:T10000"; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(listener->GetLastCommand().Text, "RA:T10000");
    EXPECT_EQ(listener->QueuedCount(), 1u);
    EXPECT_EQ(gui.Pending(), 1u) << "one hand-over, however many commands";
    ASSERT_TRUE(gui.RunNext());
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].Text, "RA:T10000");

    // The next command is handed over again.
    sender.SendTo(port, "RA:OTRA");
    RunUntilDelivered(2);
    EXPECT_EQ(delivered[1].Text, "RA:OTRA");
}

// The socket asks for a receive buffer that holds such a burst, and the
// log says what the system granted.
TEST_F(UdpListenerTest, ABurstReachesAPolledListenerWhole) {
    auto listener = TZorvoUDPListener::CreateMax(port, gui, {}, 0);
    ASSERT_TRUE(listener->WaitStarted());
    SendBurst(sender, port, 10000);
    for (int wait = 0; wait < 1000 && listener->QueuedCount() < 10000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(listener->QueuedCount(), 10000u);
    const std::vector<TZorvoCommand> taken = listener->TakeCommands();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().Text, "RA:T10000");
    EXPECT_EQ(listener->QueuedCount(), 0u);
    listener.reset();
    const auto buffer = LinesWith(Log(), "búfer de recepción: pedido 16777216 bytes, concedido ");
    EXPECT_EQ(buffer.size(), 1u);
}

TEST_F(UdpListenerTest, StopWhileIdle) {
    auto listener = Started();
    listener->Terminate();
    listener->Terminate();
    listener.reset();
    EXPECT_EQ(destroyed, 1);
    // A stop is no failure: no end notice is posted.
    EXPECT_EQ(gui.Pending(), 0u);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// The owner binds while it chooses the port: a second bind of that port
// fails at once, and the listener receives on the socket it was handed,
// keeping the newest commands up to its limit.
TEST_F(UdpListenerTest, ListensOnTheSocketItWasHanded) {
    const int bound = BindUdpPort(port);
    ASSERT_GE(bound, 0);
    EXPECT_EQ(BindUdpPort(port), -1);
    EXPECT_FALSE(IsFreePort(port, kProtocolUdp));
    auto listener = TZorvoUDPListener::CreateOnSocket(
        bound, port, gui, [this](TZorvoUDPListener&) { ++destroyed; },
        [this] {
            for (TZorvoCommand& command : current->TakeCommands())
                delivered.push_back(std::move(command));
        },
        2);
    current = listener.get();
    ASSERT_TRUE(listener->WaitStarted());
    sender.SendTo(port, "A:1");
    sender.SendTo(port, "B:2");
    sender.SendTo(port, "C:3");
    // Nothing ran on the GUI thread yet: the queue of two kept the newest.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (listener->QueuedCount() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(gui.RunNext());
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].Name, "B");
    EXPECT_EQ(delivered[1].Name, "C");
    listener.reset();
    EXPECT_EQ(destroyed, 1);
    // The socket went with the listener.
    EXPECT_TRUE(IsFreePort(port, kProtocolUdp));
}

TEST(BindUdpPort, RefusesPortsOutsideTheRange) {
    EXPECT_EQ(BindUdpPort(-1), -1);
    EXPECT_EQ(BindUdpPort(65536), -1);
}

}  // namespace
}  // namespace zor::test
