#pragma once

#ifndef Q_MOC_RUN
#include "base/app.h"
#endif

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

// The number (or name) to dial that a link carries: "tel:+1 (234) 56-7" gives
// "+1234567", "kvtel://123" gives "123". None for an unsupported scheme or
// no usable value (each rejection logged).
std::optional<std::string> tryGetDeepLinkParamFromUri(const QString& uri);

// The links the program is started or activated with (click-to-call,
// messenger dialogs, listen-in calls, the return of a browser sign-in) and
// "dial" requests of a second start. Started after the first frame.
class AppDeepLinking : public QObject, public App {
    Q_OBJECT
public:
    // The code and the state (empty when the link has none) of a
    // "kelvora-oauth" return.
    using OauthHandler = std::function<void(const std::string& code, const std::string& state)>;
    using DialogHandler = std::function<void(const std::string& projectId, const std::string& dialogId)>;
    using ListenInHandler =
        std::function<void(const std::string& number, const std::string& spyId, const std::optional<std::string>& clientId)>;
    using HandlerId = int;

    static AppDeepLinking& instance();

    HandlerId addOauthHandler(OauthHandler handler);
    void removeOauthHandler(HandlerId id);
    HandlerId addDialogHandler(DialogHandler handler);
    void removeDialogHandler(HandlerId id);
    HandlerId addVoIPSpyCallHandler(ListenInHandler handler);
    void removeVoIPSpyCallHandler(HandlerId id);

    std::optional<std::string> consumePendingDialerNumber();
    Task<void> clearPendingDialRequest();
    const std::optional<std::string>& pendingDialerNumber() const { return pending_; }
    // Listeners of dialerNumber() connected right now.
    int dialListenerCount() const;

    // The link the program was started with (its command line); read once
    // by initialization().
    void setInitialLink(std::optional<QString> link) { initialLinkSource_ = std::move(link); }
    // A link that arrived while running (from a second start).
    void onLink(const QString& link);
    // A request of the native side: "dial" with {"number": text}.
    void onNativeMethodCall(const QString& method, const QVariant& arguments);


    // Answer of the window to listenInConfirmationRequested: the listen-in
    // starts only when the agent agreed.
    Q_INVOKABLE void answerListenIn(bool confirmed);
    Q_INVOKABLE QString pendingListenInNumber() const;

    void reset(); // tests

signals:
    void dialerNumber(const QString& number);
    // A listen-in link waits for the agent's answer (answerListenIn()).
    void listenInConfirmationRequested(const QString& number);

protected:
    AppDeepLinking() = default;
    Task<bool> initialization() override;
    std::string_view appName() const override { return "AppDeepLinking"; }

private:
    struct ListenIn {
        std::string number, spyId;
        std::optional<std::string> clientId;
    };
    void handleLink(const QString& link);
    void dial(const QString& link);

    template <class F>
    struct Entry {
        HandlerId id;
        F fn;
    };
    std::vector<Entry<OauthHandler>> oauth_;
    std::vector<Entry<DialogHandler>> dialog_;
    std::vector<Entry<ListenInHandler>> listenIn_;
    HandlerId nextId_ = 1;
    std::optional<std::string> pending_;
    std::optional<QString> initialLinkSource_;
    std::optional<QString> initialLink_;
    std::optional<ListenIn> pendingListenIn_;
};

inline AppDeepLinking& appDeepLinking() { return AppDeepLinking::instance(); }

} // namespace tvy
