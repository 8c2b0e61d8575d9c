#pragma once

// A signed-in agent for the views' tests: the sign-in controller over a
// temporary store and the fake platform's sign-in methods, and what the
// platform saw of the refreshes of the agent's data.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/authentication/authentication_bloc.h")

namespace tvy {
class AuthenticationBloc;
}

class SignInViewFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::AuthenticationBloc* authentication READ authentication NOTIFY reset)
    // The refreshes of the signed-in agent the platform answered.
    Q_PROPERTY(int refreshes READ refreshes)
public:
    explicit SignInViewFixture(QObject* parent = nullptr);
    ~SignInViewFixture() override;

    tvy::AuthenticationBloc* authentication() const;
    int refreshes() const;

    // A fresh agent, signed in; the controller is not started, so only what
    // the test does refreshes.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void reset();

private:
    struct World;
    std::unique_ptr<World> world_;
};
