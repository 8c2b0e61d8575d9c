#pragma once

#include "isolates/reachability/internet_checker_messages.h"

namespace tvy {

// Runs the reachability worker on the calling thread (the worker thread): it
// sends its handshake, runs rounds and follows the commands until the thread
// is asked to quit. A failure of its own code ends it by throwing.
void internetCheckerIsolateEntryPoint(InternetCheckerSpawnPayload payload);

} // namespace tvy
