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
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name`: the socket's name; empty: "telvoy-<user>".
    explicit SingleInstance(QString name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the primary one. Otherwise the message
    // was delivered to the primary (or could not be: then false as well,
    // with `delivered` false).
    bool claim(const QByteArray& messageForPrimary, bool* delivered = nullptr);

    const QString& name() const { return name_; }

    static QString defaultName();

signals:
    void messageReceived(const QByteArray& message);

private:
    void onNewConnection();
    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace tvy
