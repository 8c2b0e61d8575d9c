#pragma once

#include "data_providers/store/local_storage.h"

#include <memory>

namespace tvy {

// The store the application runs on: encrypted unless the debug flag turned
// encryption off.
std::unique_ptr<LocalStorage> createLocalStorage(bool encryption, const LocalStorageOptions& options = {});

} // namespace tvy
