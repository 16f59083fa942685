#pragma once
// Receives command datagrams from other processes on a UDP port of every
// local address, queues them and hands them to the GUI thread. No reply is
// ever sent.
//
// The hand-over never waits for the GUI thread: after a command is queued
// the listener posts onCommand through GuiExecutor::Post, unless a posted
// one has not run yet, and goes on reading. On the GUI thread onCommand
// takes the commands with TakeCommands (every queued one, oldest first) or
// reads the newest with GetLastCommand; commands that arrive while it runs
// post it again. While the GUI thread is busy the queue keeps the newest
// commands up to its limit, dropping the oldest.
//
// The owner holds the listener, on the GUI thread, and destroying it stops
// the thread (woken at once) and joins it; a hand-over posted but not yet
// run is then skipped. OnDestroy tells the owner once that no command will
// come any more: at destruction, or earlier, posted to the GUI thread, when
// the listener ends by itself (its port could not be bound).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/guiexecutor.h"
#include "foundation/zorvocommand.h"
#include "foundation/zorvocommandqueue.h"

namespace zor {

class TZorvoUDPListener {
public:
    using DestroyEvent = std::function<void(TZorvoUDPListener& sender)>;
    using NotifyEvent = std::function<void()>;

    // A listener whose queue keeps only the newest command; onCommand runs on
    // the GUI thread after commands were queued.
    static std::unique_ptr<TZorvoUDPListener> Create(int port, GuiExecutor& executor,
                                                     DestroyEvent onDestroy, NotifyEvent onCommand);
    // A listener that is only polled: up to maxCommands queued, 0 (or less)
    // meaning 10000.
    static std::unique_ptr<TZorvoUDPListener> CreateMax(int port, GuiExecutor& executor,
                                                        DestroyEvent onDestroy, int maxCommands);
    // A listener on a UDP socket the caller has already bound to port (see
    // BindUdpPort), so that no other program can take the port between the
    // choice and the listening. It owns the socket from here on. Up to
    // maxCommands queued (0 or less: 10000), the oldest dropped; onCommand
    // runs on the GUI thread after commands were queued.
    static std::unique_ptr<TZorvoUDPListener> CreateOnSocket(int boundSocket, int port,
                                                             GuiExecutor& executor,
                                                             DestroyEvent onDestroy,
                                                             NotifyEvent onCommand,
                                                             int maxCommands);

    ~TZorvoUDPListener();
    TZorvoUDPListener(const TZorvoUDPListener&) = delete;
    TZorvoUDPListener& operator=(const TZorvoUDPListener&) = delete;

    // A copy of the newest queued command (cleared when none); the queue
    // stays as it is.
    TZorvoCommand GetLastCommand() const;
    // Every queued command, oldest first; the queue is left empty.
    std::vector<TZorvoCommand> TakeCommands();
    std::size_t QueuedCount() const;

    // Asks the thread to stop; it wakes at once.
    void Terminate();
    // Waits until the port is bound: true when listening, false when the
    // listener ended first (the bind failed, or it was stopped).
    bool WaitStarted();
    // The thread has left its loop and closed the socket.
    bool Finished() const;

    int Port() const { return port_; }

private:
    enum class State { Starting, Listening, Finished };

    // What a posted task reaches the listener through: cleared when the
    // listener goes, so a task that runs later does nothing.
    struct Link {
        std::mutex mutex;
        TZorvoUDPListener* listener = nullptr;
    };

    TZorvoUDPListener(int port, GuiExecutor& executor, DestroyEvent onDestroy,
                      NotifyEvent onCommand, std::size_t maxCommands, int boundSocket = -1);
    void Execute(std::stop_token stop);
    void Listen(std::stop_token stop);
    void ReceiveLoop(std::stop_token stop);
    void GrowReceiveBuffer();
    void HandleDatagram(std::string_view datagram, const std::string& sender);
    // Runs fn on the GUI thread with the listener, if it still exists.
    void PostToGui(void (*fn)(TZorvoUDPListener&));
    static void RunHandOver(TZorvoUDPListener& listener);
    static void TellEnd(TZorvoUDPListener& listener);
    // Sleeps up to milliseconds unless woken by Terminate; true when data is
    // waiting on the socket.
    bool WaitForDatagram(int milliseconds);
    void SetState(State state);
    std::string TracePrefix() const;

    const int port_;
    GuiExecutor& executor_;
    const DestroyEvent onDestroy_;
    const NotifyEvent onCommand_;
    std::shared_ptr<Link> link_ = std::make_shared<Link>();
    bool endTold_ = false;  // GUI thread only
    int socket_ = -1;  // the thread's own once it runs
    int wake_ = -1;    // eventfd written by Terminate
    long threadId_ = 0;

    mutable std::mutex lock_;  // guards queue_, state_ and handOverPending_
    std::condition_variable stateChanged_;
    TZorvoCommandQueue queue_;
    State state_ = State::Starting;
    bool handOverPending_ = false;

    std::jthread thread_;  // last: started once everything above is set
};

}  // namespace zor
