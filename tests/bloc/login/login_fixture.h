#pragma once

// A sign-in controller over the fake platform for the views' tests: QML
// makes a LoginFixture, shows its `bloc` and scripts the platform's answers.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/login/login_bloc.h")

namespace tvy {
class LoginBloc;
namespace test {
struct SignInFixture;
}
} // namespace tvy

class LoginFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::LoginBloc* bloc READ bloc NOTIFY blocChanged)
    // The agent the platform knows.
    Q_PROPERTY(QString login READ login CONSTANT)
    Q_PROPERTY(QString password READ password CONSTANT)
public:
    explicit LoginFixture(QObject* parent = nullptr);
    ~LoginFixture() override;

    tvy::LoginBloc* bloc() const { return bloc_.get(); }
    QString login() const;
    QString password() const;

    // A new controller over a platform that answers as it should.
    Q_INVOKABLE void reset();
    // The browser cannot be opened for a Google sign-in.
    Q_INVOKABLE void refuseBrowser();
    // The platform refuses every SIP name.
    Q_INVOKABLE void refuseSipNames();

Q_SIGNALS:
    void blocChanged();

private:
    void closeBloc();
    std::unique_ptr<tvy::test::SignInFixture> platform_;
    std::unique_ptr<tvy::LoginBloc> bloc_;
};
