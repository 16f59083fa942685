#pragma once
// Receives command datagrams from other processes on a UDP port of every
// local address, queues them and hands each one to the GUI thread. No reply
// is ever sent.
//
// The owner holds the listener and destroying it stops the thread: the
// thread is woken at once, also from a hand-over the GUI thread has not taken
// yet, and joined; then OnDestroy is told, in the destroying thread.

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

#include "guiexecutor.h"
#include "zorvocommand.h"
#include "zorvocommandqueue.h"

namespace zor {

class TZorvoUDPListener {
public:
    using DestroyEvent = std::function<void(TZorvoUDPListener& sender)>;
    using NotifyEvent = std::function<void()>;

    // A listener whose queue keeps only the newest command; onCommand runs on
    // the GUI thread after each command is queued, while the listener waits,
    // and reads it with GetLastCommand.
    static std::unique_ptr<TZorvoUDPListener> Create(int port, GuiExecutor& executor,
                                                     DestroyEvent onDestroy, NotifyEvent onCommand,
                                                     NotifyEvent onFinished = {});
    // A listener that is only polled: up to maxCommands queued, 0 (or less)
    // meaning 10000.
    static std::unique_ptr<TZorvoUDPListener> CreateMax(int port, GuiExecutor& executor,
                                                        DestroyEvent onDestroy, int maxCommands,
                                                        NotifyEvent onFinished = {});

    ~TZorvoUDPListener();
    TZorvoUDPListener(const TZorvoUDPListener&) = delete;
    TZorvoUDPListener& operator=(const TZorvoUDPListener&) = delete;

    // A copy of the newest queued command (cleared when none); the queue
    // stays as it is.
    TZorvoCommand GetLastCommand() const;
    std::size_t QueuedCount() const;

    // Asks the thread to stop; it wakes at once.
    void Terminate();
    // Waits until the port is bound: true when listening, false when the
    // listener ended first (the bind failed, or it was stopped).
    bool WaitStarted();
    // The thread has left its loop and closed the socket. A listener that
    // ends by itself (a bind failure) also posts onFinished to the GUI thread.
    bool Finished() const;

    int Port() const { return port_; }

private:
    enum class State { Starting, Listening, Finished };

    TZorvoUDPListener(int port, GuiExecutor& executor, DestroyEvent onDestroy,
                      NotifyEvent onCommand, NotifyEvent onFinished, std::size_t maxCommands);
    void Execute(std::stop_token stop);
    void Listen(std::stop_token stop);
    void HandleDatagram(std::string_view datagram, const std::string& sender, std::stop_token stop);
    // Sleeps up to milliseconds unless woken by Terminate; true when data is
    // waiting on the socket.
    bool WaitForDatagram(int milliseconds);
    void SetState(State state);
    std::string TracePrefix() const;

    const int port_;
    GuiExecutor& executor_;
    const DestroyEvent onDestroy_;
    const NotifyEvent onCommand_;
    const NotifyEvent onFinished_;
    int socket_ = -1;  // the thread's own
    int wake_ = -1;    // eventfd written by Terminate
    long threadId_ = 0;

    mutable std::mutex lock_;  // guards queue_ and state_
    std::condition_variable stateChanged_;
    TZorvoCommandQueue queue_;
    State state_ = State::Starting;

    std::jthread thread_;  // last: started once everything above is set
};

}  // namespace zor
