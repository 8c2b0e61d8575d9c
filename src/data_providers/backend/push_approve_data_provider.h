#pragma once

// The push-approval backend of the mobile build: the desktop has no
// operations on it.

#include "api/api_data_provider.h"

namespace tvy {

class PushApproveDataProvider : public APIDataProvider {};

} // namespace tvy
