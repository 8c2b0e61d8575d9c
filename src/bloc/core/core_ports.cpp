#include "bloc/core/core_ports.h"

#include "base/app_logs.h"

namespace tvy {

void CoreDesktop::notice(std::string title, std::optional<std::string> body, bool playSound)
{
    detach([](Task<int> shown) -> Task<void> {
        try {
            (void)co_await std::move(shown);
        } catch (const std::exception& e) {
            log.e("CoreBloc", "notify", e);
        }
    }(notify(std::move(title), std::move(body), playSound)));
}

} // namespace tvy
