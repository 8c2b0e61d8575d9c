#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

namespace tvy {

// One running program per user. The first start listens on a local socket;
// a later start hands its message (a link, or a "dial" request) to the first
// and ends.
//   {"link": "tel:123"}  {"method": "dial", "number": "123"}  {"activate": true}
// The socket lives in the user's private runtime folder and each side talks
// only to a peer of its own user id: the links handed over carry numbers and
// sign-in codes. The first answers each message with "taken".
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name`: the socket's path; empty: defaultName().
    explicit SingleInstance(QString name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the primary one. Otherwise the message
    // was delivered to the primary (or could not be: then false as well,
    // with `delivered` false).
    bool claim(const QByteArray& messageForPrimary, bool* delivered = nullptr);

    // Stops taking the messages of later starts (they then run themselves);
    // done by itself when the application is about to quit.
    void release();

    const QString& name() const { return name_; }

    // "<runtime folder>/telvoy-<uid>" ("...-<instance>" with TELVOY_INSTANCE,
    // which benches set to run beside the user's own Telvoy). The runtime
    // folder is $XDG_RUNTIME_DIR, or Qt's private fallback; empty when there
    // is no folder that only this user can enter.
    static QString defaultName();
    // Whether the other end of a connected local socket runs under this
    // process's user id.
    static bool peerIsSameUser(qintptr socketDescriptor);

signals:
    void messageReceived(const QByteArray& message);

private:
    void onNewConnection();
    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace tvy
