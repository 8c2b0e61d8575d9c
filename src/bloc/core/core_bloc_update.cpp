// The main window's version checks and the update download.

#include "bloc/core/core_bloc.h"

#include <memory>

namespace tvy {

namespace {

// The progress reports of a download may come after its handler ended (a
// close cancels the handler, not the transfer): they emit only while the
// handler runs.
struct HandlerAlive {
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ~HandlerAlive() { *alive = false; }
};

// A download starts (or is cancelled) from nothing.
void startDownload(CoreState& s, bool downloading)
{
    s.isUpdateDownloading = downloading;
    s.updateDownloadProgress = 0.0;
    s.updateDownloadedFilePath.reset();
}

} // namespace

void CoreBloc::registerUpdateHandlers()
{
    on<CheckVersionEvent>([this](const CheckVersionEvent&, Emitter<CoreState>&) -> Task<void> {
        log.d(this, "_checkVersionHandler");
        const auto answer = co_await updates_.check();
        if (!answer)
            co_return;
        if (answer->kind == NewVersionSeverity::Kind::none)
            add(CoreDeleteDownloadedUpdateFileEvent{});
        else
            add(NewerVersionIsAvailableEvent{*answer});
    });
    on<NewerVersionIsAvailableEvent>([this](const NewerVersionIsAvailableEvent& event, Emitter<CoreState>& emitter) {
        log.d(this, "_onNewerVersionIsAvailableEvent: version:" + event.severity.version.value_or("none"));
        updates_.announce();
        // A blocked version takes no calls.
        if (event.severity.kind == NewVersionSeverity::Kind::block)
            setStatusFromApp(AppStatus::dnd());
        change(emitter, [&](CoreState& s) {
            s.newVersionSeverity = event.severity;
            s.lastCheckVersionTime = clock().systemNow();
        });
    });
    on<CoreStartUpdateDownloadEvent>(&CoreBloc::_coreStartUpdateDownload);
    on<CoreCancelUpdateDownloadEvent>(
        [this](const CoreCancelUpdateDownloadEvent&, Emitter<CoreState>& emitter) -> Task<void> {
            log.d(this, "_coreCancelUpdateDownloadEvent");
            if (!updates_.enabled())
                co_return;
            co_await updates_.cancel();
            change(emitter, [](CoreState& s) { startDownload(s, false); });
        });
    on<CoreRunInstallerAndExitEvent>([this](const CoreRunInstallerAndExitEvent&, Emitter<CoreState>&) -> Task<void> {
        const auto path = state().updateDownloadedFilePath;
        if (!path) {
            log.e(this, "_coreRunInstallerAndExit", "no downloaded file path");
            co_return;
        }
        co_await updates_.install(*path);
    });
    on<CoreDeleteDownloadedUpdateFileEvent>(
        [this](const CoreDeleteDownloadedUpdateFileEvent&, Emitter<CoreState>&) -> Task<void> {
            log.d(this, "_coreDeleteDownloadedUpdateFileEvent");
            co_await updates_.deleteDownloadedFile();
        });
}

Task<void> CoreBloc::_coreStartUpdateDownload(const CoreStartUpdateDownloadEvent&, Emitter<CoreState>& emitter)
{
    const auto version = state().newVersionSeverity.version;
    if (!updates_.enabled() || !version)
        co_return;
    log.d(this, "_coreStartUpdateDownload: version:" + *version);
    change(emitter, [](CoreState& s) { startDownload(s, true); });

    HandlerAlive handler;
    auto onProgress = [this, &emitter, alive = handler.alive](double fraction) {
        if (!*alive || emitter.isDone())
            return;
        change(emitter, [&](CoreState& s) {
            s.updateDownloadProgress = fraction;
            s.hasUpdateDownloadError = false;
        });
    };
    const std::optional<std::string> path = co_await updates_.download(*version, onProgress);
    log.d(this, path ? "_coreStartUpdateDownload: downloaded " + *path : std::string("_coreStartUpdateDownload: failed"));
    change(emitter, [&](CoreState& s) {
        s.isUpdateDownloading = false;
        s.updateDownloadProgress = path ? 1.0 : 0.0;
        s.updateDownloadedFilePath = path;
        s.hasUpdateDownloadError = !path;
    });
}

} // namespace tvy
