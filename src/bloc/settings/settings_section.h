#pragma once

// What every settings section's controller does to store a change: read the
// stored document afresh (never a copy kept since the section opened, so a
// change made elsewhere meanwhile survives), change it and store it, with
// no wait between the read and the write.

#ifndef Q_MOC_RUN
#include "platform/async/task.h"
#endif

#include <functional>

namespace tvy {

class SettingsRepository;
struct Settings;

Task<void> storeSettingsChange(SettingsRepository& settings, const std::function<void(Settings&)>& change);

} // namespace tvy
