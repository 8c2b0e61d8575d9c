// The auto-answer countdown and the call-quality monitor's part in calls.

#include "bloc/voip/voip_bloc.h"

namespace tvy {

void VoIPBloc::registerAutoAnswerHandlers() {}

} // namespace tvy
