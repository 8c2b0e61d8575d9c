#include "bloc/core/update_handlers.h"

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

UpdateHandlers::UpdateHandlers(Ports ports)
    : control_(std::move(ports.control)),
      updates_({.updates = ports.updates,
                .engine = ports.engine,
                .checkDue = [add = control_.add] { add(CheckVersionEvent{}); },
                .desktop = ports.desktop})
{
}

Task<void> UpdateHandlers::handle(const CheckVersionEvent&, Emitter<CoreState>&)
{
    log.d(control_.tag, "_checkVersionHandler");
    const auto answer = co_await updates_.check();
    if (!answer)
        co_return;
    if (answer->kind == NewVersionSeverity::Kind::none)
        control_.add(CoreDeleteDownloadedUpdateFileEvent{});
    else
        control_.add(NewerVersionIsAvailableEvent{*answer});
}

void UpdateHandlers::handle(const NewerVersionIsAvailableEvent& event, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_onNewerVersionIsAvailableEvent: version:" + event.severity.version.value_or("none"));
    updates_.announce();
    // A blocked version takes no calls.
    if (event.severity.kind == NewVersionSeverity::Kind::block)
        control_.add(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, true});
    control_.change(emitter, [&](CoreState& s) {
        s.newVersionSeverity = event.severity;
        s.lastCheckVersionTime = clock().systemNow();
    });
}

Task<void> UpdateHandlers::handle(const CoreStartUpdateDownloadEvent&, Emitter<CoreState>& emitter)
{
    const auto version = control_.state().newVersionSeverity.version;
    if (!updates_.enabled() || !version)
        co_return;
    log.d(control_.tag, "_coreStartUpdateDownload: version:" + *version);
    control_.change(emitter, [](CoreState& s) { startDownload(s, true); });

    HandlerAlive handler;
    auto onProgress = [this, &emitter, alive = handler.alive](double fraction) {
        if (!*alive || emitter.isDone())
            return;
        control_.change(emitter, [&](CoreState& s) {
            s.updateDownloadProgress = fraction;
            s.hasUpdateDownloadError = false;
        });
    };
    const std::optional<std::string> path = co_await updates_.download(*version, onProgress);
    log.d(control_.tag,
          path ? "_coreStartUpdateDownload: downloaded " + *path : std::string("_coreStartUpdateDownload: failed"));
    control_.change(emitter, [&](CoreState& s) {
        s.isUpdateDownloading = false;
        s.updateDownloadProgress = path ? 1.0 : 0.0;
        s.updateDownloadedFilePath = path;
        s.hasUpdateDownloadError = !path;
    });
}

Task<void> UpdateHandlers::handle(const CoreCancelUpdateDownloadEvent&, Emitter<CoreState>& emitter)
{
    log.d(control_.tag, "_coreCancelUpdateDownloadEvent");
    if (!updates_.enabled())
        co_return;
    co_await updates_.cancel();
    control_.change(emitter, [](CoreState& s) { startDownload(s, false); });
}

Task<void> UpdateHandlers::handle(const CoreRunInstallerAndExitEvent&, Emitter<CoreState>&)
{
    const auto path = control_.state().updateDownloadedFilePath;
    if (!path) {
        log.e(control_.tag, "_coreRunInstallerAndExit", "no downloaded file path");
        co_return;
    }
    co_await updates_.install(*path);
}

Task<void> UpdateHandlers::handle(const CoreDeleteDownloadedUpdateFileEvent&, Emitter<CoreState>&)
{
    log.d(control_.tag, "_coreDeleteDownloadedUpdateFileEvent");
    co_await updates_.deleteDownloadedFile();
}

} // namespace tvy
