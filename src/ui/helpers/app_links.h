#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvy::ui {

// The web pages and addresses of the build's stage that screens link to: the
// support page, the sign-in screens' password reset, terms, privacy policy
// and e-mail, the update download, and the messenger integration pages. The
// shell makes one from the stage and hands it to the screens that link out;
// a test makes its own with the values it needs. Empty: the stage has none.
class AppLinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString support MEMBER support NOTIFY changed)
    Q_PROPERTY(QString forgotPassword MEMBER forgotPassword NOTIFY changed)
    Q_PROPERTY(QString privacyPolicy MEMBER privacyPolicy NOTIFY changed)
    Q_PROPERTY(QString termsOfUse MEMBER termsOfUse NOTIFY changed)
    Q_PROPERTY(QString email MEMBER email NOTIFY changed)
    Q_PROPERTY(QString downloadNewVersionUrl MEMBER downloadNewVersionUrl NOTIFY changed)
    Q_PROPERTY(QString telegramIntegration MEMBER telegramIntegration NOTIFY changed)
    Q_PROPERTY(QString viberIntegration MEMBER viberIntegration NOTIFY changed)
    Q_PROPERTY(QString messengerIntegration MEMBER messengerIntegration NOTIFY changed)

public:
    using QObject::QObject;

    QString support;
    QString forgotPassword;
    QString privacyPolicy;
    QString termsOfUse;
    QString email;
    QString downloadNewVersionUrl;
    QString telegramIntegration;
    QString viberIntegration;
    QString messengerIntegration;

signals:
    void changed();
};

} // namespace tvy::ui
