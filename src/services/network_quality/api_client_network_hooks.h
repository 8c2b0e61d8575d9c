#pragma once

// Ties every backend client to the network side: its request timings go to
// the network-quality monitor, and its back-off reads the internet checker's
// last verdict. Start-up calls installApiClientNetworkHooks() once.

namespace tvy {
void installApiClientNetworkHooks();
} // namespace tvy
