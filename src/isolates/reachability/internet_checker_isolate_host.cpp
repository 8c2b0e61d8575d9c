/*
 * Keeps a worker thread going for the main thread and talks to it through ports. A spawn opens
 * three receive ports, starts the thread and waits for a handshake, which brings the port that
 * commands go out on. A failed spawn, a missed handshake, an error or an exit all lead to one
 * routine that schedules a respawn with a growing delay and then tears down the current worker's
 * ports and waiters. Refresh calls are matched to their answers by id and end with a result, a
 * time-out or the teardown.
 */
#include "isolates/reachability/internet_checker_isolate_host.h"

#include "isolates/reachability/internet_checker_isolate_worker.h"
#include "platform/async/clock.h"

#include <QThread>

#include <algorithm>

namespace tvy {

namespace {

constexpr Millis kHandshakeTimeout{3000};
// A worker has to last this long after its handshake before the back-off starts again from its
// shortest delay.
constexpr Millis kBackoffReset{60000};

// The worker's thread: runs the entry point and reports how it ended, like
// the exit and error notifications of a separate process.
class InternetCheckerThread final : public QThread {
public:
    InternetCheckerThread(InternetCheckerIsolateHost::EntryPoint entry, InternetCheckerSpawnPayload payload,
                          SendPort<std::monostate> exit, SendPort<std::string> errors)
        : entry_(std::move(entry)), payload_(std::move(payload)), exit_(std::move(exit)), errors_(std::move(errors))
    {
        setObjectName(QStringLiteral("InternetChecker"));
    }

protected:
    // The error, if there is one, is sent before the exit. Both lead to onWorkerLost(), which
    // ignores further notices while a respawn is scheduled.
    void run() override
    {
        try {
            entry_(std::move(payload_));
        } catch (...) {
            errors_.send(describeFailure(std::current_exception()));
        }
        exit_.send(std::monostate{});
    }

private:
    InternetCheckerIsolateHost::EntryPoint entry_;
    InternetCheckerSpawnPayload payload_;
    SendPort<std::monostate> exit_;
    SendPort<std::string> errors_;
};

} // namespace

struct InternetCheckerIsolateHost::PendingRefresh {
    Completer<std::optional<bool>> completer;
    Timer timeout;
};

InternetCheckerIsolateHost::InternetCheckerIsolateHost(InternetCheckerConfig config, EntryPoint entry,
                                                       QObject* parent)
    : QObject(parent), config_(std::move(config)),
      entry_(entry ? std::move(entry) : EntryPoint(internetCheckerIsolateEntryPoint)),
      handshakeTimer_(std::make_unique<Timer>()), respawnTimer_(std::make_unique<Timer>()),
      resetTimer_(std::make_unique<Timer>())
{
}

// The respawn timer stops first so that it starts no new worker during destruction. The loop also
// covers earlier workers that worker_ no longer points to, and wait() blocks until each has
// returned.
InternetCheckerIsolateHost::~InternetCheckerIsolateHost()
{
    respawnTimer_->stop();
    teardown();
    // Threads already told to quit end promptly; none may outlive the host.
    for (auto& t : liveThreads_) {
        if (t) {
            t->quit();
            t->wait();
            delete t.data();
        }
    }
}

bool InternetCheckerIsolateHost::isRespawnScheduled() const { return respawnTimer_->isActive(); }

Task<void> InternetCheckerIsolateHost::start()
{
    // handshake_ stays set after the handshake arrives and is emptied only by teardown(), so a
    // second call returns at once instead of waiting for the first.
    if (commandPort_ || worker_ || handshake_ || respawnTimer_->isActive())
        co_return;
    co_await spawn();
}

Task<void> InternetCheckerIsolateHost::spawn()
{
    Completer<bool> handshake;
    handshake_ = handshake;
    // Each spawn opens its own ports, so nothing a former worker still sends is taken for a
    // message of the new one.
    messages_ = std::make_unique<ReceivePort<InternetCheckerMessage>>(
        [this](InternetCheckerMessage m) { onMessage(std::move(m)); });
    exit_ = std::make_unique<ReceivePort<std::monostate>>([this](std::monostate) { onWorkerLost("isolate exited"); });
    errors_ = std::make_unique<ReceivePort<std::string>>(
        [this](std::string e) { onWorkerLost("isolate error: " + e); });

    QThread* thread = nullptr;
    try {
        thread = new InternetCheckerThread(entry_, InternetCheckerSpawnPayload{messages_->sendPort(), config_},
                                           exit_->sendPort(), errors_->sendPort());
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        liveThreads_.erase(std::remove_if(liveThreads_.begin(), liveThreads_.end(), [](auto& t) { return !t; }),
                           liveThreads_.end());
        liveThreads_.emplace_back(thread);
        thread->start();
    } catch (...) {
        hostLog("spawn failed", describeFailure(std::current_exception()));
        onWorkerLost("spawn failed");
        co_return;
    }
    worker_ = thread;
    // The comparison is by shared state, so this timer acts only on the handshake of its own
    // spawn.
    handshakeTimer_->startSingleShot(kHandshakeTimeout, [this, handshake] {
        if (handshake_ && *handshake_ == handshake && !handshake.isCompleted())
            onWorkerLost("handshake timed out");
    });
    co_await handshake;
}

void InternetCheckerIsolateHost::onMessage(InternetCheckerMessage m)
{
    if (auto* h = std::get_if<HandshakeMessage>(&m)) {
        // The port is stored first because send() needs it. A new worker assumes a link until told
        // otherwise, so the last known state is replayed, then a held wake grace. The handshake
        // completes last: its waiter resumes inside complete() and finds the worker running.
        commandPort_ = h->commandPort;
        handshakeTimer_->stop();
        if (lastConnectivity_)
            send(*lastConnectivity_);
        if (heldWakeGrace_) {
            heldWakeGrace_ = false;
            send(BeginWakeGraceCommand{});
        }
        resetTimer_->startSingleShot(kBackoffReset, [this] { attempts_ = 0; });
        if (handshake_)
            handshake_->complete(true);
    } else if (auto* r = std::get_if<RoundCompletedMessage>(&m)) {
        emit roundCompleted(*r);
    } else if (auto* l = std::get_if<WorkerLogMessage>(&m)) {
        emit logged(*l);
    } else if (auto* rr = std::get_if<RefreshResultMessage>(&m)) {
        completeRefresh(rr->id, rr->result);
    }
}

void InternetCheckerIsolateHost::send(InternetCheckerCommand c)
{
    if (commandPort_) {
        commandPort_->send(std::move(c));
        return;
    }
    // Without a worker: one wake grace is held for the next handshake, the
    // link state is remembered anyway, anything else is dropped.
    if (std::holds_alternative<BeginWakeGraceCommand>(c))
        heldWakeGrace_ = true;
}

void InternetCheckerIsolateHost::notifyConnectivity(bool hasNetworkInterface)
{
    lastConnectivity_ = ConnectivityChangedCommand{hasNetworkInterface};
    send(*lastConnectivity_);
}

void InternetCheckerIsolateHost::beginWakeGrace() { send(BeginWakeGraceCommand{}); }

Task<std::optional<bool>> InternetCheckerIsolateHost::refreshReachability()
{
    if (!commandPort_)
        co_return std::nullopt;
    const int id = nextRefreshId_++;
    auto pending = std::make_unique<PendingRefresh>();
    // This copy shares its state with the entry in pending_, which is erased before the waiter
    // resumes. With the default 3000 ms probe time-out the wait ends after 14000 ms.
    Completer<std::optional<bool>> completer = pending->completer;
    pending->timeout.startSingleShot(config_.refreshTimeout(), [this, id] { completeRefresh(id, std::nullopt); });
    pending_.emplace(id, std::move(pending));
    send(RefreshReachabilityCommand{id});
    co_return co_await completer;
}

void InternetCheckerIsolateHost::completeRefresh(int id, std::optional<bool> result)
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return;
    // The entry leaves the map before complete() resumes the waiter, which may start another
    // refresh. A later answer for the same id finds nothing and is dropped.
    auto pending = std::move(it->second);
    pending_.erase(it);
    pending->timeout.stop();
    pending->completer.complete(result);
}

void InternetCheckerIsolateHost::onWorkerLost(const std::string& reason)
{
    if (respawnTimer_->isActive())
        return;
    hostLog("worker lost: " + reason);
    // The delays run 1, 2, 4, 8 and 16 s, then stay at 30 s: from attempts_ = 5 on the shift gives
    // 32 s, which the cap cuts.
    const int exponent = std::min(attempts_, 5);
    const Millis delay = std::min(Millis{1000} * (1 << exponent), Millis{30000});
    ++attempts_;
    // Scheduled first: whoever the teardown wakes sees a respawn on its way.
    respawnTimer_->startSingleShot(delay, [this] { detach(spawn()); });
    teardown();
}

void InternetCheckerIsolateHost::teardown()
{
    commandPort_.reset();
    handshakeTimer_->stop();
    resetTimer_->stop();
    if (worker_)
        worker_->quit(); // its exit is no longer listened to
    worker_ = nullptr;
    if (messages_)
        messages_->close();
    if (exit_)
        exit_->close();
    if (errors_)
        errors_->close();
    messages_.reset();
    exit_.reset();
    errors_.reset();
    // Waiters resume inside complete() and may call back into this object, so pending_ is emptied
    // before its waiters run and handshake_ before its own. A handshake already completed with
    // true keeps that value.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [id, p] : pending) {
        p->timeout.stop();
        p->completer.complete(std::nullopt);
    }
    if (auto handshake = std::exchange(handshake_, std::nullopt))
        handshake->complete(false);
}

void InternetCheckerIsolateHost::hostLog(std::string message, std::optional<std::string> error)
{
    emit logged(WorkerLogMessage{std::move(message), std::move(error), std::nullopt, false});
}

} // namespace tvy

#include "moc_internet_checker_isolate_host.cpp"
