/*
 * Takes a new version from check to install through the event queue and copies the outcomes of
 * `updates_` into the slice. A check queues either the offer or the removal of the old file. The
 * offer records the version a download reads, and a finished download records the path the
 * installer reads, so either step stops early when the one before it left nothing.
 */
#include "bloc/core/update_handlers.h"

#include <memory>

namespace tvy {

namespace {

// The progress reports of a download may come after its handler ended (a
// close cancels the handler, not the transfer): they count only while the
// handler runs.
struct HandlerAlive {
    // Shared, because the progress callback's copy may outlast the handler.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ~HandlerAlive() { *alive = false; }
};

// A download starts (or is cancelled) from nothing.
void startDownload(UpdateState& s, bool downloading)
{
    // The error flag is left alone here; the next progress report clears it, or the end of the
    // download sets it anew.
    s.isUpdateDownloading = downloading;
    s.updateDownloadProgress = 0.0;
    s.updateDownloadedFilePath.reset();
}

} // namespace

// `add_` is declared before `updates_` and so is ready to be copied into `checkDue`; `ports.add`
// has been moved from by then.
UpdateHandlers::UpdateHandlers(Ports ports)
    : CoreSlicePart({.lastCheckVersionTime = clock().systemNow()}),
      add_(std::move(ports.add)),
      tag_(ports.tag),
      updates_({.updates = ports.updates,
                .engine = ports.engine,
                .checkDue = [add = add_] { add(CheckVersionEvent{}); },
                .desktop = ports.desktop})
{
}

Task<void> UpdateHandlers::handle(const CheckVersionEvent&)
{
    log.d(tag_, "_checkVersionHandler");
    const auto answer = co_await updates_.check();
    // A check without an answer leaves the earlier offer and any downloaded file as they are; only
    // a definite `none` has the file removed.
    if (!answer)
        co_return;
    if (answer->kind == NewVersionSeverity::Kind::none)
        add_(CoreDeleteDownloadedUpdateFileEvent{});
    else
        add_(NewerVersionIsAvailableEvent{*answer});
}

void UpdateHandlers::handle(const NewerVersionIsAvailableEvent& event)
{
    log.d(tag_, "_onNewerVersionIsAvailableEvent: version:" + event.severity.version.value_or("none"));
    updates_.announce();
    // A blocked version takes no calls.
    if (event.severity.kind == NewVersionSeverity::Kind::block)
        add_(UserSetAppStatusCoreEvent{AppStatus::dnd(), ChangeStatusInitiator::app, true});
    change([&](UpdateState& s) {
        s.newVersionSeverity = event.severity;
        s.lastCheckVersionTime = clock().systemNow();
    });
}

Task<void> UpdateHandlers::handle(const CoreStartUpdateDownloadEvent&)
{
    const auto version = state().newVersionSeverity.version;
    if (!updates_.enabled() || !version)
        co_return;
    log.d(tag_, "_coreStartUpdateDownload: version:" + *version);
    change([](UpdateState& s) { startDownload(s, true); });

    // Lives in the coroutine's frame, so the reports are turned off however the handler ends: by
    // return, exception or destruction.
    HandlerAlive handler;
    auto onProgress = [this, alive = handler.alive](double fraction) {
        if (!*alive)
            return;
        change([&](UpdateState& s) {
            s.updateDownloadProgress = fraction;
            s.hasUpdateDownloadError = false;
        });
    };
    const std::optional<std::string> path = co_await updates_.download(*version, onProgress);
    log.d(tag_,
          path ? "_coreStartUpdateDownload: downloaded " + *path : std::string("_coreStartUpdateDownload: failed"));
    change([&](UpdateState& s) {
        s.isUpdateDownloading = false;
        // Set outright, since the last report need not have been 1.0; without a file the bar goes
        // back to 0.
        s.updateDownloadProgress = path ? 1.0 : 0.0;
        s.updateDownloadedFilePath = path;
        s.hasUpdateDownloadError = !path;
    });
}

Task<void> UpdateHandlers::handle(const CoreCancelUpdateDownloadEvent&)
{
    log.d(tag_, "_coreCancelUpdateDownloadEvent");
    if (!updates_.enabled())
        co_return;
    // A cancel that fails is only logged by the flow, so the slice is reset then as well.
    co_await updates_.cancel();
    change([](UpdateState& s) { startDownload(s, false); });
}

Task<void> UpdateHandlers::handle(const CoreRunInstallerAndExitEvent&)
{
    const auto path = state().updateDownloadedFilePath;
    if (!path) {
        log.e(tag_, "_coreRunInstallerAndExit", "no downloaded file path");
        co_return;
    }
    co_await updates_.install(*path);
}

Task<void> UpdateHandlers::handle(const CoreDeleteDownloadedUpdateFileEvent&)
{
    log.d(tag_, "_coreDeleteDownloadedUpdateFileEvent");
    co_await updates_.deleteDownloadedFile();
}

} // namespace tvy
