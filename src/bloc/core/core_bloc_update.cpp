// The main window's version checks and the update download.

#include "bloc/core/core_bloc.h"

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

} // namespace

void CoreBloc::registerUpdateHandlers()
{
    on<CheckVersionEvent>(&CoreBloc::_onCheckVersionEvent);
    on<NewerVersionIsAvailableEvent>(&CoreBloc::_onNewerVersionIsAvailableEvent);
    on<CoreStartUpdateDownloadEvent>(&CoreBloc::_coreStartUpdateDownload);
    on<CoreCancelUpdateDownloadEvent>(&CoreBloc::_coreCancelUpdateDownloadEvent);
    on<CoreRunInstallerAndExitEvent>(&CoreBloc::_coreRunInstallerAndExit);
    on<CoreDeleteDownloadedUpdateFileEvent>(&CoreBloc::_coreDeleteDownloadedUpdateFileEvent);
}

Task<void> CoreBloc::_onCheckVersionEvent(const CheckVersionEvent&, Emitter<CoreState>&)
{
    log.d(this, "_checkVersionHandler");
    const auto answer = co_await updates_.check();
    if (!answer)
        co_return;
    if (answer->kind == NewVersionSeverity::Kind::none)
        add(CoreDeleteDownloadedUpdateFileEvent{});
    else
        add(NewerVersionIsAvailableEvent{*answer});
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
    if (!updates_.enabled() || !version)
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
    const std::optional<std::string> path = co_await updates_.download(*version, onProgress);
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
    if (!updates_.enabled())
        co_return;
    co_await updates_.cancel();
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
    co_await updates_.install(*path);
}

Task<void> CoreBloc::_coreDeleteDownloadedUpdateFileEvent(const CoreDeleteDownloadedUpdateFileEvent&,
                                                          Emitter<CoreState>&)
{
    log.d(this, "_coreDeleteDownloadedUpdateFileEvent");
    co_await updates_.deleteDownloadedFile();
}

} // namespace tvy
