// Caller data, listen-in calls, the power-dialer hook, remote settings,
// reconnection and relay switches.

#include "bloc/voip/voip_bloc.h"

namespace tvy {

void VoIPBloc::registerHookHandlers() {}

} // namespace tvy
