/*
 * Turns the audio switches, the last statistics and the last candidate pair of a call into
 * labelled rows for a debug panel. While active, the model subscribes to both streams and keeps
 * the newest value for each call id; rows() builds the list afresh from these on each read. A
 * signal to reread goes out when a value for the shown call arrives, or when the shown call or the
 * active flag changes. Going inactive unsubscribes and empties the stores.
 */
#include "bloc/call/audio_stats_overlay.h"

#include "base/broadcast.h"
#include "base/helpers/transformer_helper.h"

#include <QVariantMap>

#include <cmath>

namespace tvy {
namespace {

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

AudioStatsRow row(QString label, QString value, bool warn = false)
{
    return AudioStatsRow{AudioStatsRow::Kind::Row, std::move(label), std::move(value), warn, std::nullopt};
}

AudioStatsRow line() { return AudioStatsRow{AudioStatsRow::Kind::Line, {}, {}, false, std::nullopt}; }

// The switch has no default, so a compiler can warn when a new kind is not handled. Row leaves the
// switch and takes the final return.
QString kindName(AudioStatsRow::Kind kind)
{
    switch (kind) {
    case AudioStatsRow::Kind::Title: return QStringLiteral("title");
    case AudioStatsRow::Kind::Line: return QStringLiteral("line");
    case AudioStatsRow::Kind::Badge: return QStringLiteral("badge");
    case AudioStatsRow::Kind::Row: break;
    }
    return QStringLiteral("row");
}

} // namespace

std::vector<AudioStatsRow> audioStatsRows(const AudioSwitches& switches, const std::optional<AudioStats>& stats,
                                          const std::optional<IcePairStats>& pair)
{
    std::vector<AudioStatsRow> rows;
    rows.push_back(AudioStatsRow{AudioStatsRow::Kind::Title, {}, QStringLiteral("AUDIO STATS (DEBUG)"), false, {}});
    const auto onOff = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("OFF"); };
    rows.push_back(row(QStringLiteral("AGC"), onOff(switches.autoGainControl), !switches.autoGainControl));
    rows.push_back(row(QStringLiteral("NS"), onOff(switches.noiseSuppression), !switches.noiseSuppression));
    rows.push_back(row(QStringLiteral("AEC (setting)"), onOff(switches.echoCancellation), !switches.echoCancellation));
    rows.push_back(line());

    // Without statistics one status row stands in for the whole block. The pair part further down
    // does not depend on this and can still appear.
    if (!stats) {
        rows.push_back(row(QStringLiteral("Status"), QStringLiteral("waiting...")));
    } else {
        const AudioStats& s = *stats;
        if (s.soundQuality)
            rows.push_back(AudioStatsRow{AudioStatsRow::Kind::Badge, {}, {}, false, s.soundQuality});
        // Jitter is scaled by 1000 for display but compared unscaled: 0.025 shows as "25.0 ms" and
        // is marked, while exactly 0.02 is not.
        rows.push_back(row(QStringLiteral("Jitter"), fixed(s.jitter * 1000, 1) + QStringLiteral(" ms"), s.jitter > 0.02));
        const std::int64_t all = s.packetsReceived + s.packetsLost;
        // The zero check avoids dividing by zero before the first packet. With 97 received and 3
        // lost the share is 3.0 and the row is marked; 98 and 2 give 2.0, which is not above the
        // limit.
        const double share = all == 0 ? 0.0 : double(s.packetsLost) * 100.0 / double(all);
        rows.push_back(row(QStringLiteral("Packet loss"),
                           TransformerHelper::prettyPacketLossTransformer(s.packetsReceived, s.packetsLost),
                           share > 2.0));
        rows.push_back(row(QStringLiteral("Recv packets"), QString::number(s.packetsReceived)));
        if (s.audioLevel)
            rows.push_back(row(QStringLiteral("Audio level"), fixed(*s.audioLevel, 3)));
        // Marked when low, unlike the other measurements: 0.01 or less means next to no sound from
        // the microphone. The received level above is never marked.
        if (s.localAudioLevel)
            rows.push_back(row(QStringLiteral("Mic level"), fixed(*s.localAudioLevel, 3), *s.localAudioLevel <= 0.01));
        if (s.outboundPacketsSent)
            rows.push_back(row(QStringLiteral("Sent packets"), QString::number(*s.outboundPacketsSent)));
        if (s.remoteFractionLost) {
            // The text has one decimal while the check is finer: 0.0499 shows as "5.0%" but counts
            // 499 hundredths and stays unmarked.
            const double percent = *s.remoteFractionLost * 100.0;
            // Compared in whole hundredths, so that a fraction of 0.05 counts as 5 %.
            rows.push_back(row(QStringLiteral("Out loss"), fixed(percent, 1) + QStringLiteral("%"),
                               std::llround(percent * 100) >= 500));
        }
        if (s.roundTripTime)
            rows.push_back(row(QStringLiteral("RTT"), fixed(*s.roundTripTime * 1000, 0) + QStringLiteral(" ms"),
                               *s.roundTripTime > 0.3));
        // This row rests on measured echo data, whereas "AEC (setting)" above shows only the
        // switch. The two can disagree: the setting may be on while no data has come in.
        rows.push_back(s.echoReturnLoss
                           ? row(QStringLiteral("AEC"),
                                 QStringLiteral("✓ active (") + fixed(*s.echoReturnLoss, 1) + QStringLiteral(" dB)"))
                           : row(QStringLiteral("AEC"), QStringLiteral("✗ no data"), true));
        if (s.echoReturnLossEnhancement)
            rows.push_back(row(QStringLiteral("AEC enhance"),
                               fixed(*s.echoReturnLossEnhancement, 1) + QStringLiteral(" dB")));
        if (s.concealedSamples)
            rows.push_back(row(QStringLiteral("Concealed"), QString::number(*s.concealedSamples)));
    }

    if (pair) {
        const IcePairStats& p = *pair;
        // The separator is added only together with the pair, so the panel does not end in a stray
        // line.
        rows.push_back(line());
        if (p.pairSwitched)
            rows.push_back(row(QStringLiteral("ICE pair"), QStringLiteral("SWITCHED"), true));
        const QString dash = QStringLiteral("—");
        rows.push_back(row(QStringLiteral("ICE type"),
                           p.candidateType ? QString::fromStdString(*p.candidateType) : dash));
        rows.push_back(row(QStringLiteral("ICE ip"), p.localIp ? QString::fromStdString(*p.localIp) : dash));
        if (const auto version = p.ipVersion())
            rows.push_back(row(QStringLiteral("IP version"), QString::fromStdString(*version), *version == "IPv6"));
        if (!p.networkSummary.empty())
            rows.push_back(row(QStringLiteral("Network"), QString::fromStdString(p.networkSummary)));
        // One flag marks both outgoing counters, whatever their values.
        rows.push_back(row(QStringLiteral("Pair sent"), QString::number(p.bytesSent) + QStringLiteral(" B"),
                           p.possibleDeadSocket));
        rows.push_back(row(QStringLiteral("Out pkts"), QString::number(p.packetsSent), p.possibleDeadSocket));
    }
    return rows;
}

AudioStatsOverlayModel::AudioStatsOverlayModel(Broadcast<AudioStats>& stats, Broadcast<IcePairStats>& pairs,
                                               std::function<AudioSwitches()> switches, QObject* parent)
    : QObject(parent), stats_(stats), pairs_(pairs), switches_(std::move(switches))
{
}

// The subscribed callbacks capture this, so they have to be unsubscribed before the maps they
// write to are destroyed.
AudioStatsOverlayModel::~AudioStatsOverlayModel() { setActive(false); }

void AudioStatsOverlayModel::setActive(bool active)
{
    // Repeating the current value must do nothing: a second subscribe would overwrite the stored
    // unsubscribe functions, and the first subscriptions could no longer be ended.
    if (active == active_)
        return;
    active_ = active;
    if (active) {
        unsubscribeStats_ = stats_.subscribe([this](const AudioStats& s) {
            // Values of other calls are stored too, without a signal, so that a change of callId
            // can show their latest numbers at once.
            latestStats_[s.callId] = s;
            if (s.callId == callId_)
                emit rowsChanged();
        });
        unsubscribePairs_ = pairs_.subscribe([this](const IcePairStats& p) {
            latestPairs_[p.callId] = p;
            if (p.callId == callId_)
                emit rowsChanged();
        });
    } else {
        // Calling an empty std::function throws, hence the checks. Resetting both afterwards also
        // makes listening() report false.
        if (unsubscribeStats_)
            unsubscribeStats_();
        if (unsubscribePairs_)
            unsubscribePairs_();
        unsubscribeStats_ = nullptr;
        unsubscribePairs_ = nullptr;
        // Emptied so that a panel shown again starts with "waiting..." and not with numbers from
        // before it was hidden.
        latestStats_.clear();
        latestPairs_.clear();
    }
    emit activeChanged();
    emit rowsChanged();
}

void AudioStatsOverlayModel::setCallId(const QString& id)
{
    if (id.toStdString() == callId_)
        return;
    callId_ = id.toStdString();
    emit callIdChanged();
    emit rowsChanged();
}

QVariantList AudioStatsOverlayModel::rows() const
{
    std::optional<AudioStats> stats;
    std::optional<IcePairStats> pair;
    // find() is used because operator[] would insert an empty entry, which would then pass for
    // real statistics. An unknown call id leaves the optional empty.
    if (auto it = latestStats_.find(callId_); it != latestStats_.end())
        stats = it->second;
    if (auto it = latestPairs_.find(callId_); it != latestPairs_.end())
        pair = it->second;
    QVariantList out;
    // The switches are read on each call and not stored, so a changed switch appears the next time
    // the rows are read. Without a switches function the defaults apply, which are all on.
    for (const AudioStatsRow& r : audioStatsRows(switches_ ? switches_() : AudioSwitches{}, stats, pair)) {
        QVariantMap m{{QStringLiteral("kind"), kindName(r.kind)},
                      {QStringLiteral("label"), r.label},
                      {QStringLiteral("value"), r.value},
                      {QStringLiteral("warn"), r.warn}};
        // The key exists only on rows that carry a quality, so a view has to expect it to be
        // absent elsewhere.
        if (r.quality)
            m.insert(QStringLiteral("quality"), QString::fromLatin1(name(*r.quality)));
        out.push_back(m);
    }
    return out;
}

} // namespace tvy

#include "moc_audio_stats_overlay.cpp"
