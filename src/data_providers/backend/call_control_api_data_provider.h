#pragma once

// The backend of remote call control; it has no operations yet.

#include "api/api_data_provider.h"

namespace tvy {

class CallControlAPIDataProvider : public APIDataProvider {};

} // namespace tvy
