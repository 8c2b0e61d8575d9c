#include "bloc/voip/connection_watch.h"

namespace tvy {

bool ConnectionWatch::registrationFailed(int statusCode)
{
    registration_.stop();
    if (statusCode == kConflict)
        return true;
    registration_.startSingleShot(kRegistrationRetry, [this] { ports_.registrationDue(); });
    return false;
}

void ConnectionWatch::transportDown(bool callsUp)
{
    if (callsUp)
        transport_.startSingleShot(kCallsGrace, [this] { ports_.callsLost(); });
}

void ConnectionWatch::close()
{
    registration_.stop();
    transport_.stop();
}

} // namespace tvy
