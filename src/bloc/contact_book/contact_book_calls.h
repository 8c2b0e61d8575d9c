#pragma once

// What the contact book's rows and pickers need of the call engine: how many
// calls it holds, whether the active call is in conversation, a call to a
// number and a blind transfer of the active call. The composition root binds
// it to the engine; tests bind it to a recorder.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

namespace tvy {

class ContactBookCalls : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the scope that holds the call engine")
    Q_PROPERTY(int callCount READ callCount NOTIFY changed)
    Q_PROPERTY(bool activeCallInProgress READ activeCallInProgress NOTIFY changed)
public:
    // A new call is refused from this many calls on.
    static constexpr int kMaxCalls = 5;

    struct Port {
        std::function<int()> callCount;
        std::function<bool()> activeCallInProgress;
        // Number and client id; the engine dials it as an outgoing call.
        std::function<void(const std::string&, const std::string&)> call;
        std::function<void(const std::string&)> blindTransfer;
    };

    explicit ContactBookCalls(Port port, QObject* parent = nullptr);

    int callCount() const;
    bool activeCallInProgress() const;

    // The number as the engine dials it: a SIP name (a text that begins with
    // a letter) unchanged, anything else reduced to a phone number. False
    // (and nothing dialled) at kMaxCalls calls or more.
    Q_INVOKABLE bool call(const QString& number, const QString& clientId = {});
    Q_INVOKABLE void transfer(const QString& number);
    // The engine's state changed.
    void notifyChanged() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    Port port_;
};

} // namespace tvy
