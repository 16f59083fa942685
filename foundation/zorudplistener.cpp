/*
 * Receives commands over UDP on its own thread and lets the owner know through an executor. On the
 * thread, Execute runs Listen and ReceiveLoop, and HandleDatagram parses each datagram and queues
 * the command. Notices to the owner are posted as tasks that reach the listener through link_,
 * which tells them when it is gone. lock_ guards the queue, the state and the flag for a pending
 * notice. The destructor stops and joins the thread before it releases what the thread uses.
 */
#include "foundation/zorudplistener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/trace.h"
#include "platform/core/cp1252.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr int kReceiveTimeoutMs = 1000;
constexpr int kPauseAfterFailureMs = 10;
// Larger than the biggest UDP payload over IPv4, 65507 bytes, so no datagram is cut on reading.
constexpr std::size_t kMaxDatagram = 65536;
constexpr std::size_t kTracedCharacters = 40;
constexpr std::size_t kDefaultMaxCommands = 10000;
// A burst of thousands of datagrams overflows the system's default receive
// buffer (a few hundred KB) before the thread drains it.
constexpr int kReceiveBufferBytes = 16 << 20;

constexpr std::string_view kRefreshCommand = "RA";

// Datagram text written into the log with its control characters as 0xNN,
// so that a sender cannot end the line and forge the next one.
std::string Escaped(std::string_view text) {
    const auto hex = [](unsigned code) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "0x%02X", code);
        return std::string(digits);
    };
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte < 32 || byte == 0x7F) {
            result += hex(byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // A C1 control (U+0080 to U+009F) in the decoded text: a
            // terminal may act on it as on a line end or an escape.
            result += hex(next);
            ++i;
        } else {
            result += static_cast<char>(byte);
        }
    }
    return result;
}

}  // namespace

std::unique_ptr<TZorvoUDPListener> TZorvoUDPListener::Create(int port, GuiExecutor& executor,
                                                             DestroyEvent onDestroy,
                                                             NotifyEvent onCommand) {
    return std::unique_ptr<TZorvoUDPListener>(new TZorvoUDPListener(
        port, executor, std::move(onDestroy), std::move(onCommand), 1));
}

// A negative limit was "no limit" once; as nothing ever takes commands off
// the queue, that let any sender grow it without end.
std::unique_ptr<TZorvoUDPListener> TZorvoUDPListener::CreateMax(int port, GuiExecutor& executor,
                                                                DestroyEvent onDestroy,
                                                                int maxCommands) {
    const std::size_t limit =
        maxCommands > 0 ? static_cast<std::size_t>(maxCommands) : kDefaultMaxCommands;
    // Without a command handler no hand-over is posted; the owner has to ask for the commands, for
    // instance with TakeCommands.
    return std::unique_ptr<TZorvoUDPListener>(
        new TZorvoUDPListener(port, executor, std::move(onDestroy), {}, limit));
}

// Takes over boundSocket: the constructor closes it when eventfd fails, and otherwise Execute
// closes it, so the caller must not. A maxCommands of 0 or less gives the limit of 10000.
std::unique_ptr<TZorvoUDPListener> TZorvoUDPListener::CreateOnSocket(
    int boundSocket, int port, GuiExecutor& executor, DestroyEvent onDestroy, NotifyEvent onCommand,
    int maxCommands) {
    const std::size_t limit =
        maxCommands > 0 ? static_cast<std::size_t>(maxCommands) : kDefaultMaxCommands;
    return std::unique_ptr<TZorvoUDPListener>(new TZorvoUDPListener(
        port, executor, std::move(onDestroy), std::move(onCommand), limit, boundSocket));
}

TZorvoUDPListener::TZorvoUDPListener(int port, GuiExecutor& executor, DestroyEvent onDestroy,
                                     NotifyEvent onCommand, std::size_t maxCommands,
                                     int boundSocket)
    : port_(port),
      executor_(executor),
      onDestroy_(std::move(onDestroy)),
      onCommand_(std::move(onCommand)),
      queue_(maxCommands) {
    link_->listener = this;
    socket_ = boundSocket;
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        const int code = errno;
        if (socket_ >= 0) ::close(socket_);
        throw Exception(std::string("eventfd: ") + std::strerror(code));
    }
    // Started last, because the thread uses socket_ and wake_ at once and may post through link_
    // before the constructor returns.
    thread_ = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

// The order matters. After the join nothing polls wake_ or fills the queue. Clearing the link then
// makes tasks still waiting in the executor do nothing. TellEnd comes before the queue is cleared,
// so onDestroy_ can still read the commands.
TZorvoUDPListener::~TZorvoUDPListener() {
    Terminate();
    thread_.join();
    {
        std::lock_guard guard(link_->mutex);
        link_->listener = nullptr;
    }
    ZTRACE(tlWarning, TracePrefix() + "Destroying listener...");
    TellEnd(*this);
    ::close(wake_);
    queue_.Clear();
    ZTRACE(tlWarning, TracePrefix() + "...Listener destroyed");
}

// Asks the thread to end without waiting for it. The stop is requested before the write, so the
// woken thread already sees it. Nothing reads wake_ back, so it stays readable and later waits
// return at once.
void TZorvoUDPListener::Terminate() {
    thread_.request_stop();
    const std::uint64_t one = 1;
    // Can only fail when the counter is full, and then it is already set.
    [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
}

TZorvoCommand TZorvoUDPListener::GetLastCommand() const {
    std::lock_guard guard(lock_);
    return queue_.Newest();
}

std::vector<TZorvoCommand> TZorvoUDPListener::TakeCommands() {
    std::lock_guard guard(lock_);
    return queue_.TakeAll();
}

std::size_t TZorvoUDPListener::QueuedCount() const {
    std::lock_guard guard(lock_);
    return queue_.Count();
}

// A failed bind takes the state from Starting to Finished, so the caller gets false instead of
// waiting forever.
bool TZorvoUDPListener::WaitStarted() {
    std::unique_lock guard(lock_);
    stateChanged_.wait(guard, [this] { return state_ != State::Starting; });
    return state_ == State::Listening;
}

bool TZorvoUDPListener::Finished() const {
    std::lock_guard guard(lock_);
    return state_ == State::Finished;
}

void TZorvoUDPListener::SetState(State state) {
    {
        std::lock_guard guard(lock_);
        state_ = state;
    }
    stateChanged_.notify_all();
}

// threadId_ is written by the thread itself, so other threads may call this only after the join.
std::string TZorvoUDPListener::TracePrefix() const {
    return "UDP/" + std::to_string(threadId_) + ": ";
}

void TZorvoUDPListener::Execute(std::stop_token stop) {
    threadId_ = static_cast<long>(::gettid());
    ZTRACE(tlWarning, TracePrefix() + "***** Listener started *****");
    try {
        Listen(stop);
    } catch (const std::exception& error) {
        ZTRACE(tlError, TracePrefix() + "Exception: " + error.what());
    }
    // Closed before the state changes, so an owner who sees Finished finds the socket already
    // released.
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    SetState(State::Finished);
    ZTRACE(tlWarning, TracePrefix() + "***** Listener finished *****");
    // Ended by itself: the owner learns now that no command will come.
    if (!stop.stop_requested()) PostToGui(&TellEnd);
}

// The task carries a copy of link_ instead of the listener, so it may run after the listener is
// gone. The mutex is released before fn runs, so the listener has to be destroyed on the thread
// that runs the tasks, or it could vanish during the call.
void TZorvoUDPListener::PostToGui(void (*fn)(TZorvoUDPListener&)) {
    executor_.Post([link = link_, fn] {
        TZorvoUDPListener* listener;
        {
            std::lock_guard guard(link->mutex);
            listener = link->listener;
        }
        if (listener != nullptr) fn(*listener);
    });
}

void TZorvoUDPListener::RunHandOver(TZorvoUDPListener& listener) {
    {
        // Cleared first: what arrives while the handler runs posts again.
        std::lock_guard guard(listener.lock_);
        listener.handOverPending_ = false;
    }
    try {
        listener.onCommand_();
    } catch (const std::exception& error) {
        LogException(error);
    }
}

// Reached from a posted task and from the destructor; endTold_ lets only the first call through.
// It is set before the handler runs, so one that throws is not called again. The exception is held
// here because it must not leave a destructor.
void TZorvoUDPListener::TellEnd(TZorvoUDPListener& listener) {
    if (listener.endTold_ || !listener.onDestroy_) return;
    listener.endTold_ = true;
    try {
        listener.onDestroy_(listener);
    } catch (const std::exception& error) {
        LogException(error);
    }
}

void TZorvoUDPListener::GrowReceiveBuffer() {
    // The forced form passes the system's limit when the process may; the
    // plain one is capped by it.
    if (::setsockopt(socket_, SOL_SOCKET, SO_RCVBUFFORCE, &kReceiveBufferBytes,
                     sizeof kReceiveBufferBytes) != 0)
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes,
                     sizeof kReceiveBufferBytes);
    // Linux reports double the size it was given, so the traced figure can exceed the request.
    int granted = 0;
    socklen_t length = sizeof granted;
    ::getsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &granted, &length);
    ZTRACE(tlInfo, TracePrefix() + "búfer de recepción: pedido " +
                       std::to_string(kReceiveBufferBytes) + " bytes, concedido " +
                       std::to_string(granted));
}

void TZorvoUDPListener::Listen(std::stop_token stop) {
    if (socket_ >= 0) {
        // Bound by the owner while it chose the port.
        GrowReceiveBuffer();
        SetState(State::Listening);
        ReceiveLoop(stop);
        return;
    }
    // A number outside the port range would bind the port of its low 16 bits,
    // not the one the senders are told.
    if (port_ < 0 || port_ > 65535)
        throw Exception("Bind error (" + std::to_string(EINVAL) + "): " + std::strerror(EINVAL));
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        throw Exception("Socket error (" + std::to_string(errno) + "): " + std::strerror(errno));
    GrowReceiveBuffer();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // The range check above keeps this cast exact; 70536 would have become 5000. Port 0 lets the
    // system choose.
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int code = errno;
        throw Exception("Bind error (" + std::to_string(code) + "): " + std::strerror(code));
    }
    // Set only after bind, so true from WaitStarted means that the port is already taking
    // datagrams.
    SetState(State::Listening);
    ReceiveLoop(stop);
}

void TZorvoUDPListener::ReceiveLoop(std::stop_token stop) {
    std::string datagram(kMaxDatagram, '\0');
    while (!stop.stop_requested()) {
        if (!WaitForDatagram(kReceiveTimeoutMs)) {
            // A time-out: pause as after any failed receive.
            WaitForDatagram(kPauseAfterFailureMs);
            continue;
        }
        // Catches a stop requested just before wake_ was written; the waiting datagram stays
        // unread.
        if (stop.stop_requested()) break;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // A socket that poll reports as readable may still have nothing to read, and a blocking
        // call would then not notice Terminate.
        const ssize_t received = ::recvfrom(socket_, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        // Zero is an empty datagram, not a failure, and is handled like the others.
        if (received < 0) {
            WaitForDatagram(kPauseAfterFailureMs);
            continue;
        }
        char sender[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &from.sin_addr, sender, sizeof sender);
        HandleDatagram(std::string_view(datagram.data(), static_cast<std::size_t>(received)),
                       sender);
    }
}

// A time-out, a failed poll and the wake event all give false, and the wake event wins over a
// waiting datagram. ReceiveLoop tells a stop apart by its token.
bool TZorvoUDPListener::WaitForDatagram(int milliseconds) {
    pollfd watched[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(watched, 2, milliseconds) <= 0) return false;
    return (watched[1].revents & POLLIN) == 0 && (watched[0].revents & POLLIN) != 0;
}

// Runs on the listener thread. An error in one datagram is logged here, as otherwise it would
// leave ReceiveLoop and end the listener.
void TZorvoUDPListener::HandleDatagram(std::string_view datagram, const std::string& sender) {
    const std::string senderPrefix = "UDP/" + sender + ": ";
    try {
        // Older senders write Windows-1252.
        const std::string text = DecodeUtf8OrCp1252(datagram);
        // Shortened before escaping, so that no 0xNN is cut in half.
        ZTRACE(tlTrace, senderPrefix + "mensaje recibido \"" +
                            Escaped(Utf8Truncate(text, kTracedCharacters)) + "\"");
        TZorvoCommand command(this);
        command.Parse(text, false);
        if (command.Name == kRefreshCommand && command.Params.Empty())
            throw Exception("Recibido " + command.Text + " - Nº de parámetros erróneo.");
        // The push and the flag share one lock, which RunHandOver also takes, so no command goes
        // unannounced. Of three quick datagrams the first posts and the other two are covered by
        // that task; one that comes after the flag is cleared posts again.
        bool post = false;
        {
            std::lock_guard guard(lock_);
            queue_.Push(std::move(command));
            post = onCommand_ && !handOverPending_;
            if (post) handOverPending_ = true;
        }
        // Posted with lock_ released, because RunHandOver takes it and an executor that ran the
        // task at once would deadlock.
        if (post) PostToGui(&RunHandOver);
    } catch (const std::exception& error) {
        ZTRACE(tlError, senderPrefix + Escaped(error.what()));
    }
}

}  // namespace zor
