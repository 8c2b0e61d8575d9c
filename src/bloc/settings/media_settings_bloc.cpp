/*
 * Measures the media cache, removes it, and stores the allowCellular flag. Nothing is loaded by
 * the constructor: the state stays Loading until load() is called. Clearing doesn't set a size
 * itself but queues a new load, which measures again. A failed load or clearing ends in the Error
 * state, while a failed flag write is only logged.
 */
#include "bloc/settings/media_settings_bloc.h"

#include "base/app_logs.h"
#include "base/helpers/date_time_helper.h"
#include "bloc/settings/settings_section.h"
#include "repositories/settings/settings_repository.h"

namespace tvy {

MediaSettingsBloc::MediaSettingsBloc(Cache cache, SettingsRepository& settings, QObject* parent)
    : Bloc(MediaSettingsState{}, parent), cache_(std::move(cache)), settings_(settings)
{
    on<MediaSettingsLoad>(&MediaSettingsBloc::_onLoad);
    on<MediaSettingsClearCache>(&MediaSettingsBloc::_onClearCache);
    on<MediaSettingsUpdateAllowCellular>(&MediaSettingsBloc::_onUpdateAllowCellular);
}

QString MediaSettingsBloc::readableSize() const
{
    // 1024 bytes give no text, 1025 do. canClear() has no such limit, so 500 bytes show no size
    // and can still be cleared.
    if (state().cacheSize <= 1024)
        return {};
    return SizeHelper::readableCacheSize(state().cacheSize);
}

Task<void> MediaSettingsBloc::_onLoad(const MediaSettingsLoad&, Emitter<MediaSettingsState>& emitter)
{
    log.d(this, "_onLoad");
    try {
        const std::int64_t size = co_await cache_.size();
        // The flag is read after the size has arrived, so a value stored during the wait is
        // included.
        emitter(MediaSettingsState{MediaSettingsState::Kind::Loaded, size,
                                   settings_.getSettings().mediaSettings.allowCellular});
    } catch (const Cancelled&) {
        // Cancellation is passed on, not turned into an Error state.
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_onLoad", e);
        emitter(MediaSettingsState{MediaSettingsState::Kind::Error});
    }
}

Task<void> MediaSettingsBloc::_onClearCache(const MediaSettingsClearCache&, Emitter<MediaSettingsState>& emitter)
{
    log.d(this, "_onClearCache");
    try {
        // The Loading state makes canClear() false while the removal runs.
        emitter(MediaSettingsState{});
        co_await cache_.clear();
        add(MediaSettingsLoad{});
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_onClearCache", e);
        emitter(MediaSettingsState{MediaSettingsState::Kind::Error});
    }
}

Task<void> MediaSettingsBloc::_onUpdateAllowCellular(const MediaSettingsUpdateAllowCellular& event,
                                                     Emitter<MediaSettingsState>& emitter)
{
    log.d(this, "_onUpdateAllowCellular");
    try {
        const bool v = event.value;
        co_await storeSettingsChange(settings_, [v](Settings& s) { s.mediaSettings.allowCellular = v; });
        // In the other two states there is no loaded flag to update; the next load reads it from
        // the settings.
        if (state().kind == MediaSettingsState::Kind::Loaded) {
            MediaSettingsState next = state();
            next.allowCellular = v;
            emitter(std::move(next));
        }
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "_onUpdateAllowCellular", e);
    }
}

} // namespace tvy

#include "moc_media_settings_bloc.cpp"
