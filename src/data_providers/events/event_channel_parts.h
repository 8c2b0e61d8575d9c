#pragma once

// The dispatcher and its payload readers stand on the events record of the
// controller bases, the presence statuses and the shared URI helper. Until
// all three are part of the build, those files compile to nothing.
#if __has_include("models/events/events_listener.h") && __has_include("models/account/app_status.h") && \
    __has_include("services/helpers/uri_helper.h")
#define TVY_HAS_EVENT_DISPATCHER 1
#else
#define TVY_HAS_EVENT_DISPATCHER 0
#endif
