// Hold and unhold, microphone mute, capture restart, transfers, DTMF and
// switching the active call.

#include "bloc/voip/voip_bloc.h"

namespace tvy {

void VoIPBloc::registerInCallHandlers() {}

} // namespace tvy
