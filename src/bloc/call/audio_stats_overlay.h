#pragma once

// The live audio statistics of the active call for support and testing: the
// audio-processing switches, the latest poll of the call-quality monitor and
// the selected candidate pair, each value marked when out of bounds. Only
// the active call's values are shown when several calls are monitored.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "services/audio/audio_stats.h"
#endif

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

template <class T>
class Broadcast;

struct AudioSwitches {
    bool autoGainControl = true;
    bool noiseSuppression = true;
    bool echoCancellation = true;
};

struct AudioStatsRow {
    enum class Kind { Title, Row, Line, Badge };
    Kind kind = Kind::Row;
    QString label;
    QString value;
    bool warn = false;
    // For the badge.
    std::optional<CallSoundQuality> quality;
    bool operator==(const AudioStatsRow&) const = default;
};

// The panel's rows, top to bottom; without statistics a "Status" row says
// it waits, without a pair value the pair's part is left out.
std::vector<AudioStatsRow> audioStatsRows(const AudioSwitches& switches, const std::optional<AudioStats>& stats,
                                          const std::optional<IcePairStats>& pair);

class AudioStatsOverlayModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the scope that holds the call-quality monitor")
    // Set by the panel while it is shown: only then the streams are heard.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // The call whose values are shown.
    Q_PROPERTY(QString callId READ callId WRITE setCallId NOTIFY callIdChanged)
    // Maps of kind ("title", "row", "line", "badge"), label, value, warn and
    // for the badge quality ("good", "poorInboundQuality", ...).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
public:
    AudioStatsOverlayModel(Broadcast<AudioStats>& stats, Broadcast<IcePairStats>& pairs,
                           std::function<AudioSwitches()> switches, QObject* parent = nullptr);
    ~AudioStatsOverlayModel() override;

    bool active() const { return active_; }
    void setActive(bool active);
    QString callId() const { return QString::fromStdString(callId_); }
    void setCallId(const QString& id);
    QVariantList rows() const;
    // Whether the streams are heard now.
    bool listening() const { return static_cast<bool>(unsubscribeStats_); }

Q_SIGNALS:
    void activeChanged();
    void callIdChanged();
    void rowsChanged();

private:
    Broadcast<AudioStats>& stats_;
    Broadcast<IcePairStats>& pairs_;
    std::function<AudioSwitches()> switches_;
    bool active_ = false;
    std::string callId_;
    std::map<std::string, AudioStats> latestStats_;
    std::map<std::string, IcePairStats> latestPairs_;
    std::function<void()> unsubscribeStats_;
    std::function<void()> unsubscribePairs_;
};

} // namespace tvy
