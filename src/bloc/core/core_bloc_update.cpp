// The main window's version checks and the update download.

#include "bloc/core/core_bloc.h"
#include "bloc/core/close_after_calls.h"
#include "bloc/core/core_update_ports.h"

#include "platform/async/awaitables.h"

#include <QCoreApplication>

#include <memory>

namespace tvy {

namespace {

std::string trUpdate(const char* text) { return QCoreApplication::translate("CoreBloc", text).toStdString(); }

Task<void> sendUpdateNotice(Task<int> notice)
{
    try {
        (void)co_await std::move(notice);
    } catch (const std::exception& e) {
        log.e("CoreBloc", "notify", e);
    }
}

// The progress reports of a download may come after its handler ended (a
// close cancels the handler, not the transfer): they emit only while the
// handler runs.
struct HandlerAlive {
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ~HandlerAlive() { *alive = false; }
};

Task<void> completeAfter(Completer<> completer, Millis bound)
{
    co_await delay(bound);
    completer.complete();
}

} // namespace

void CoreBloc::registerUpdateHandlers()
{
    on<CheckVersionEvent>(&CoreBloc::_onCheckVersionEvent);
    on<NewerVersionIsAvailableEvent>(&CoreBloc::_onNewerVersionIsAvailableEvent);
    on<CoreStartUpdateDownloadEvent>(&CoreBloc::_coreStartUpdateDownload);
    on<CoreCancelUpdateDownloadEvent>(&CoreBloc::_coreCancelUpdateDownloadEvent);
    on<CoreRunInstallerAndExitEvent>(&CoreBloc::_coreRunInstallerAndExit);
    on<CoreDeleteDownloadedUpdateFileEvent>(&CoreBloc::_coreDeleteDownloadedUpdateFileEvent);
    versionTimer_ = &addTimer();
}

void CoreBloc::startVersionChecks()
{
    if (!deps_.updates)
        return;
    log.d(this, "_setCheckVersionTimer");
    auto g = guard();
    versionTimer_->startPeriodic(kVersionCheckPeriod, [this, g] {
        if (g.isOpen() && !isClosed())
            add(CheckVersionEvent{});
    });
}

Task<void> CoreBloc::_onCheckVersionEvent(const CheckVersionEvent&, Emitter<CoreState>&)
{
    log.d(this, "_checkVersionHandler");
    if (!deps_.updates)
        co_return;
    co_await delay(std::chrono::seconds(1));
    try {
        const NewVersionSeverity answer = co_await deps_.updates->checkVersion();
        if (answer.kind == NewVersionSeverity::Kind::none)
            add(CoreDeleteDownloadedUpdateFileEvent{});
        else
            add(NewerVersionIsAvailableEvent{answer});
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_checkVersionHandler", e);
    }
}

void CoreBloc::_onNewerVersionIsAvailableEvent(const NewerVersionIsAvailableEvent& event, Emitter<CoreState>& emitter)
{
    log.d(this, "_onNewerVersionIsAvailableEvent: version:" + event.severity.version.value_or("none"));
    detach(sendUpdateNotice(deps_.desktop.notify(
        trUpdate(QT_TRANSLATE_NOOP("CoreBloc", "Newer version is available")),
        trUpdate(QT_TRANSLATE_NOOP("CoreBloc", "There is a newer version available for downloading")), false)));
    if (event.severity.kind == NewVersionSeverity::Kind::block)
        add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, true});
    auto next = state();
    next.newVersionSeverity = event.severity;
    next.lastCheckVersionTime = clock().systemNow();
    emitter(next);
}

Task<void> CoreBloc::_coreStartUpdateDownload(const CoreStartUpdateDownloadEvent&, Emitter<CoreState>& emitter)
{
    const auto version = state().newVersionSeverity.version;
    if (!deps_.updates || !version)
        co_return;
    log.d(this, "_coreStartUpdateDownload: version:" + *version);
    auto next = state();
    next.isUpdateDownloading = true;
    next.updateDownloadProgress = 0.0;
    next.updateDownloadedFilePath.reset();
    emitter(next);

    HandlerAlive handler;
    auto onProgress = [this, &emitter, alive = handler.alive](double fraction) {
        if (!*alive || emitter.isDone())
            return;
        auto s = state();
        s.updateDownloadProgress = fraction;
        s.hasUpdateDownloadError = false;
        emitter(s);
    };
    // Every way a download can end is one result here, so the failed state
    // is reached exactly once, whatever failed (the old file's removal, the
    // transfer, a cancel or the signature).
    std::optional<std::string> path;
    try {
        path = co_await deps_.updates->download(*version, onProgress);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreStartUpdateDownload", e);
    }
    log.d(this, path ? "_coreStartUpdateDownload: downloaded " + *path : std::string("_coreStartUpdateDownload: failed"));
    auto done = state();
    done.isUpdateDownloading = false;
    done.updateDownloadProgress = path ? 1.0 : 0.0;
    done.updateDownloadedFilePath = path;
    done.hasUpdateDownloadError = !path;
    emitter(done);
}

Task<void> CoreBloc::_coreCancelUpdateDownloadEvent(const CoreCancelUpdateDownloadEvent&, Emitter<CoreState>& emitter)
{
    log.d(this, "_coreCancelUpdateDownloadEvent");
    if (!deps_.updates)
        co_return;
    try {
        co_await deps_.updates->cancelDownload();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreCancelUpdateDownloadEvent", e);
    }
    auto next = state();
    next.isUpdateDownloading = false;
    next.updateDownloadProgress = 0.0;
    next.updateDownloadedFilePath.reset();
    emitter(next);
}

Task<void> CoreBloc::_coreRunInstallerAndExit(const CoreRunInstallerAndExitEvent&, Emitter<CoreState>&)
{
    const auto path = state().updateDownloadedFilePath;
    if (!path) {
        log.e(this, "_coreRunInstallerAndExit", "no downloaded file path");
        co_return;
    }
    if (!deps_.updates)
        co_return;
    log.d(this, "_coreRunInstallerAndExit");
    // The program ends right after the installer starts: a call left up
    // would leave its far side talking to nobody until its own timers gave
    // up. Every call is ended first, and the install goes on once the table
    // is empty, or after the same bound as a confirmed close.
    if (callsUp_ > 0 && !deps_.voip.isClosed()) {
        log.d(this, "_coreRunInstallerAndExit: ending " + std::to_string(callsUp_) + " call(s) first");
        Completer<> gone;
        callsGone_.push_back(gone);
        deps_.voip.endAllCalls();
        completeAfter(gone, CloseAfterCalls::kBound);
        co_await gone;
    }
    try {
        co_await deps_.updates->runInstallerAndExit(*path);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreRunInstallerAndExit", e);
    }
}

Task<void> CoreBloc::_coreDeleteDownloadedUpdateFileEvent(const CoreDeleteDownloadedUpdateFileEvent&,
                                                          Emitter<CoreState>&)
{
    log.d(this, "_coreDeleteDownloadedUpdateFileEvent");
    if (!deps_.updates)
        co_return;
    try {
        co_await deps_.updates->deleteDownloadedFile();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_coreDeleteDownloadedUpdateFileEvent", e);
    }
}

} // namespace tvy
