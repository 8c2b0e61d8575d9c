#pragma once

// What joins the process-wide services of the shell to the layers below
// them. Start-up runs each once, before anything they serve is made; running
// one again changes nothing.

#include "repositories/repository_scope.h"

namespace tvy {

// "kelvora-oauth" returns, from the command line or handed over by a second
// start, reach the registry the sign-in controller waits on.
void routeOauthReturns();

// Every backend client times its requests for the network-quality monitor,
// reads the internet checker's last verdict for its back-off and names the
// running build in its user agent; the internet checker looks the public
// address up with the backend's client-address service.
void installBackendHooks();

// Signing in and out fills and clears the support chat's identity.
void installSupportChatIdentity();

// A logout lowers the close guard the main window raised: on the sign-in
// page the window's close button closes the window again.
void installLogoutCloseGuard();

// The repository scope's options for the running program: the SIP agent
// speaks WebSocket with WebRTC media and introduces itself with the build's
// version text.
RepositoryScope::Options repositoryOptions();

} // namespace tvy
