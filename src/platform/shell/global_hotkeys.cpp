#include "platform/shell/global_hotkeys.h"

#include "platform/shell/portal_hotkeys.h"
#include "platform/shell/x11_hotkeys.h"

namespace tvy::shell {

GlobalHotkeysChoice makeGlobalHotkeys(std::string_view platformName)
{
    GlobalHotkeysChoice choice;
    if (platformName == "xcb") {
        choice.facility = X11GlobalHotkeys::connect(&choice.unavailable);
        return choice;
    }
    // Whether the portal offers the shortcuts shows at the first request.
    if (platformName == "wayland") {
        choice.facility = std::make_unique<PortalGlobalHotkeys>();
        return choice;
    }
    choice.unavailable = "no system-wide keys on the \"" + std::string(platformName) + "\" platform";
    return choice;
}

} // namespace tvy::shell
