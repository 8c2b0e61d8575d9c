/*
 * Gives a QML test an agent who is already signed in. start() makes a World, which signs the agent
 * in and then builds the controller over the same repository; before start() the getters answer
 * null and 0.
 */
#include "sign_in_view_fixture.h"

#include "../../../repositories/auth/sign_in_fixture.h"

#include "bloc/authentication/authentication_bloc.h"

struct SignInViewFixture::World {
    tvy::test::SignInFixture f;
    std::unique_ptr<tvy::AuthenticationBloc> bloc;
    World()
    {
        f.signInAs(101, "ada_101");
        bloc = std::make_unique<tvy::AuthenticationBloc>(*f.repo);
    }
    // Awaited here because the body runs before the members go, so f's repository outlives the
    // closing.
    ~World() { tvy::test::await(bloc->close()); }
};

SignInViewFixture::SignInViewFixture(QObject* parent) : QObject(parent) {}
SignInViewFixture::~SignInViewFixture() = default;

tvy::AuthenticationBloc* SignInViewFixture::authentication() const { return world_ ? world_->bloc.get() : nullptr; }

int SignInViewFixture::refreshes() const
{
    return world_ ? int(world_->f.fake.rpcCalls(QStringLiteral("tvyApplicationGetSips")).size()) : 0;
}

void SignInViewFixture::start()
{
    world_.reset();
    world_ = std::make_unique<World>();
    emit reset();
}

#include "moc_sign_in_view_fixture.cpp"
