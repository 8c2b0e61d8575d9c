#pragma once

// The network quality screen's controller: while the screen is open it
// probes the platform's ping endpoint every 5 seconds (only while the link
// is up, one probe at a time) and grades the connection from the records
// the process-wide monitor keeps of every timed backend request, probes
// and ordinary traffic alike.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#ifndef Q_MOC_RUN
#include "app/internet/connectivity_source.h"
#include "app/network_quality/network_quality_types.h"
#include "bloc/bloc/bloc.h"
#endif

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

struct NetworkQualityState {
    NetworkQualityType currentQuality = NetworkQualityType::good;
    bool isConnectionUnstable = false;
    std::optional<int> lastResponseMs;
    ConnectivityResults connectivityResults{ConnectivityResult::none};
    std::string connectionTypeLabel = "No interface";
    bool operator==(const NetworkQualityState&) const = default;
};

struct NetworkQualityTestStarted {};
struct NetworkQualityRefreshRequested {};
struct NetworkQualityUpdated {};
struct ConnectivityUpdated {
    ConnectivityResults results;
};
struct ProbeConnectivityRequested {};

class NetworkQualityBloc : public Bloc<NetworkQualityState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by SettingsScreens for the network quality screen")
    Q_PROPERTY(Grade grade READ grade NOTIFY stateChanged)
    Q_PROPERTY(bool unstable READ unstable NOTIFY stateChanged)
    // -1 while no probe was timed.
    Q_PROPERTY(int lastResponseMs READ lastResponseMs NOTIFY stateChanged)
    Q_PROPERTY(QString connectionTypeLabel READ connectionTypeLabel NOTIFY stateChanged)

public:
    enum class Grade { Good, Slow, Unstable, Absent };
    Q_ENUM(Grade)

    static constexpr Millis kProbeInterval{5000};
    static constexpr int kSlowMs = 1500;

    // The monitor's records (oldest first) and link flag, the platform's
    // current link kinds, and one probe of the ping endpoint (whose timing
    // reaches the records).
    struct Sources {
        std::function<std::vector<ApiCallRecord>()> recentCalls;
        std::function<bool()> linkUp;
        std::function<ConnectivityResults()> links;
        std::function<Task<void>()> probe;
        std::string pingUrl;
    };

    explicit NetworkQualityBloc(Sources sources, QObject* parent = nullptr);

    Grade grade() const { return Grade(int(state().currentQuality)); }
    bool unstable() const { return state().isConnectionUnstable; }
    int lastResponseMs() const { return state().lastResponseMs.value_or(-1); }
    QString connectionTypeLabel() const { return QString::fromStdString(state().connectionTypeLabel); }

    // The link kinds as one text: "No interface" for none; else Ethernet,
    // Wi-Fi, mobile, VPN, Bluetooth, other, then the rest, joined by " · ".
    // Untranslated; the screen translates the labels that need it.
    static std::string linkText(const ConnectivityResults& results);
    // The grade of the records: absent with the link down; unstable with more
    // than 2 failures among the last 10; slow when the newest probe of
    // `pingUrl` took more than 1500 ms; else good.
    static NetworkQualityState grade(NetworkQualityState state, const std::vector<ApiCallRecord>& records,
                                     bool linkUp, const std::string& pingUrl);

    // What the listeners report: internet online or a new public address,
    // internet offline, a quality transition of the monitor, new link kinds.
    void internetOnline() { add(NetworkQualityTestStarted{}); }
    void internetOffline() { add(NetworkQualityRefreshRequested{}); }
    void qualityChanged() { add(NetworkQualityUpdated{}); }
    void linksChanged(ConnectivityResults results) { add(ConnectivityUpdated{std::move(results)}); }

private:
    void snapshot(Emitter<NetworkQualityState>& emitter);
    void emitLinks(const ConnectivityResults& results, Emitter<NetworkQualityState>& emitter);
    void requestProbeIfUp();
    Task<void> _onStart(const NetworkQualityTestStarted&, Emitter<NetworkQualityState>&);
    Task<void> _onRefresh(const NetworkQualityRefreshRequested&, Emitter<NetworkQualityState>&);
    Task<void> _onUpdated(const NetworkQualityUpdated&, Emitter<NetworkQualityState>&);
    Task<void> _onConnectivity(const ConnectivityUpdated&, Emitter<NetworkQualityState>&);
    Task<void> _onProbe(const ProbeConnectivityRequested&, Emitter<NetworkQualityState>&);

    Sources sources_;
    Timer& timer_; // stopped by close()
};

} // namespace tvy
