/*
 * Supplies QML sign-in tests with a login controller over a scripted platform. The platform lives
 * as long as the fixture, while reset() closes the old controller, restores the platform's answers
 * and builds a new one; until then `bloc` is null.
 */
#include "login_fixture.h"

#include "../../repositories/auth/sign_in_fixture.h"

#include "base/app_config.h"
#include "base/env/prod_stage.h"
#include "bloc/login/login_bloc.h"

#include <QQmlEngine>

using tvy::test::FakeSignIn;

LoginFixture::LoginFixture(QObject* parent) : QObject(parent)
{
    if (!tvy::appConfig().hasStage())
        tvy::appConfig().ensureInitialized(std::make_shared<tvy::ProdStage>(tvy::ProdStage::defaults()));
    platform_ = std::make_unique<tvy::test::SignInFixture>();
}

LoginFixture::~LoginFixture()
{
    // The controller works on the platform's repository, so it closes first.
    closeBloc();
    platform_->repo->cancelCheckUser();
}

QString LoginFixture::login() const { return QString::fromLatin1(FakeSignIn::kSipLogin); }
QString LoginFixture::password() const { return QString::fromLatin1(FakeSignIn::kPassword); }

void LoginFixture::closeBloc()
{
    if (bloc_)
        tvy::test::await(bloc_->close());
    bloc_.reset();
}

void LoginFixture::reset()
{
    closeBloc();
    platform_->fake.clearRequests();
    platform_->signIn.install(platform_->fake);
    platform_->google.opens = true;
    bloc_ = tvy::makeBloc<tvy::LoginBloc>(*platform_->repo);
    // The unique_ptr stays the sole owner; the QML engine's garbage collector must not delete the
    // controller.
    QQmlEngine::setObjectOwnership(bloc_.get(), QQmlEngine::CppOwnership);
    emit blocChanged();
}

void LoginFixture::refuseBrowser() { platform_->google.opens = false; }

void LoginFixture::refuseSipNames() { platform_->fake.rpcError("tvyApplicationAuthSips", -32000, "SIP busy"); }

#include "moc_login_fixture.cpp"
