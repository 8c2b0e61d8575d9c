#pragma once

// The media section: how much disk the messenger's cached media take, and
// their removal. Where the cache lies and how it is summed belongs to the
// media repository; this only asks it.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "bloc/bloc/bloc.h"
#endif

#include <cstdint>
#include <functional>

namespace tvy {

class SettingsRepository;

struct MediaSettingsState {
    enum class Kind { Loading, Loaded, Error };
    Kind kind = Kind::Loading;
    std::int64_t cacheSize = 0;
    bool allowCellular = true;
    bool operator==(const MediaSettingsState&) const = default;
};

struct MediaSettingsLoad {};
struct MediaSettingsClearCache {};
struct MediaSettingsUpdateAllowCellular {
    bool value = false;
};

class MediaSettingsBloc : public Bloc<MediaSettingsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the media page")
    Q_PROPERTY(Kind kind READ kind NOTIFY stateChanged)
    Q_PROPERTY(double cacheSize READ cacheSize NOTIFY stateChanged)
    // "" up to 1024 bytes (the page says there are no cached files), else
    // the size as people read it ("1.5 GB").
    Q_PROPERTY(QString readableSize READ readableSize NOTIFY stateChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY stateChanged)

public:
    enum class Kind { Loading, Loaded, Error };
    Q_ENUM(Kind)

    // The media repository's cache: its size in bytes and its removal.
    struct Cache {
        std::function<Task<std::int64_t>()> size;
        std::function<Task<void>()> clear;
    };

    MediaSettingsBloc(Cache cache, SettingsRepository& settings, QObject* parent = nullptr);

    Kind kind() const { return Kind(int(state().kind)); }
    double cacheSize() const { return double(state().cacheSize); }
    QString readableSize() const;
    bool canClear() const { return state().kind == MediaSettingsState::Kind::Loaded && state().cacheSize != 0; }

    Q_INVOKABLE void load() { add(MediaSettingsLoad{}); }
    Q_INVOKABLE void clearCache() { add(MediaSettingsClearCache{}); }
    void setAllowCellular(bool value) { add(MediaSettingsUpdateAllowCellular{value}); }

private:
    Task<void> _onLoad(const MediaSettingsLoad&, Emitter<MediaSettingsState>&);
    Task<void> _onClearCache(const MediaSettingsClearCache&, Emitter<MediaSettingsState>&);
    Task<void> _onUpdateAllowCellular(const MediaSettingsUpdateAllowCellular&, Emitter<MediaSettingsState>&);

    Cache cache_;
    SettingsRepository& settings_;
};

} // namespace tvy
