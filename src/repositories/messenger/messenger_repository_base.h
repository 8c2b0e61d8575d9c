#pragma once

// The base of the messenger repository: the mini-CRM repository, whose
// client operations the messenger screens reach through it.

#include "data_providers/store/user_data_provider.h"
#include "repositories/crm/mini_crm_repository.h"

namespace tvy {

using MessengerRepositoryBase = MiniCrmRepository;

} // namespace tvy
