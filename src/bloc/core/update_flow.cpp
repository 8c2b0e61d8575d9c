#include "bloc/core/update_flow.h"

#include "base/app_logs.h"
#include "bloc/core/close_after_calls.h"
#include "bloc/core/core_ports.h"
#include "platform/async/awaitables.h"

#include <QCoreApplication>

namespace tvy {

namespace {

constexpr const char* kUpdateTag = "CoreBloc";

Task<void> completeAfter(Completer<> completer, Millis bound)
{
    co_await delay(bound);
    completer.complete();
}

} // namespace

void UpdateFlow::announce()
{
    if (!ports_.desktop)
        return;
    const auto tr = [](const char* text) { return QCoreApplication::translate("CoreBloc", text).toStdString(); };
    ports_.desktop->notice(tr(QT_TRANSLATE_NOOP("CoreBloc", "Newer version is available")),
                           tr(QT_TRANSLATE_NOOP("CoreBloc", "There is a newer version available for downloading")),
                           false);
}

void UpdateFlow::start()
{
    if (!enabled())
        return;
    log.d(kUpdateTag, "_setCheckVersionTimer");
    timer_.startPeriodic(kCheckPeriod, [this] { ports_.checkDue(); });
}

Task<std::optional<NewVersionSeverity>> UpdateFlow::check()
{
    if (!enabled())
        co_return std::nullopt;
    co_await delay(kCheckDelay);
    try {
        co_return co_await ports_.updates->checkVersion();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kUpdateTag, "_checkVersionHandler", e);
    }
    co_return std::nullopt;
}

Task<std::optional<std::string>> UpdateFlow::download(std::string version, std::function<void(double)> onProgress)
{
    if (!enabled())
        co_return std::nullopt;
    // Every way a download can end is one result here, so the failed state
    // is reached exactly once, whatever failed (the old file's removal, the
    // transfer, a cancel or the signature).
    try {
        co_return co_await ports_.updates->download(std::move(version), std::move(onProgress));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kUpdateTag, "_coreStartUpdateDownload", e);
    }
    co_return std::nullopt;
}

Task<void> UpdateFlow::cancel()
{
    if (!enabled())
        co_return;
    try {
        co_await ports_.updates->cancelDownload();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kUpdateTag, "_coreCancelUpdateDownloadEvent", e);
    }
}

Task<void> UpdateFlow::deleteDownloadedFile()
{
    if (!enabled())
        co_return;
    try {
        co_await ports_.updates->deleteDownloadedFile();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kUpdateTag, "_coreDeleteDownloadedUpdateFileEvent", e);
    }
}

Task<void> UpdateFlow::install(std::string path)
{
    if (!enabled())
        co_return;
    log.d(kUpdateTag, "_coreRunInstallerAndExit");
    // The program ends right after the installer starts: a call left up
    // would leave its far side talking to nobody until its own timers gave
    // up. Every call is ended first, and the install goes on once the table
    // is empty, or after the same bound as a confirmed close.
    if (callsUp_ > 0 && !ports_.engine.isClosed()) {
        log.d(kUpdateTag, "_coreRunInstallerAndExit: ending " + std::to_string(callsUp_) + " call(s) first");
        Completer<> gone;
        callsGone_.push_back(gone);
        ports_.engine.endAllCalls();
        detach(completeAfter(gone, CloseAfterCalls::kBound));
        co_await gone;
    }
    try {
        co_await ports_.updates->runInstallerAndExit(std::move(path));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kUpdateTag, "_coreRunInstallerAndExit", e);
    }
}

void UpdateFlow::callsChanged(std::size_t count)
{
    callsUp_ = count;
    if (callsUp_ == 0)
        for (auto gone : std::exchange(callsGone_, {}))
            gone.complete();
}

} // namespace tvy
