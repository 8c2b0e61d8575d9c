#pragma once

#include "platform/async/completer.h"
#include "platform/async/task.h"

#include <optional>
#include <string_view>

namespace tvy {

// Base of the process-wide singletons: initialises once, on demand, however
// many callers ask at the same time.
class App {
public:
    virtual ~App();

    // Runs initialization() once; concurrent callers wait for the same run and
    // all of them see its failure, if it fails.
    Task<void> ensureInitialized();
    virtual void dispose();

    bool isInitialized() const { return isInitialized_; }

protected:
    virtual Task<bool> initialization() = 0;
    // Whether the singleton serves the running platform.
    virtual bool isPlatformCompliant() const { return true; }
    // The tag under which the base logs (the singleton's type name).
    virtual std::string_view appName() const = 0;

private:
    bool isInitialized_ = false;
    // The initialisation in progress, which concurrent callers wait for.
    std::optional<Completer<void>> pending_;
};

} // namespace tvy
