/*
 * The first confirmed state starts ending the calls; later ones only watch for the empty table.
 * Whether that or the timer comes first, closing_ lets the window close once.
 */
#include "bloc/core/close_after_calls.h"

namespace tvy {

void CloseAfterCalls::follow(bool confirmed, bool noCallLeft)
{
    if (!confirmed || closing_)
        return;
    if (!ending_) {
        ending_ = true;
        ports_.endAllCalls();
        if (!noCallLeft)
            bound_.startSingleShot(kBound, [this] { close("a call still in the table"); });
    }
    if (noCallLeft)
        close("no call left");
}

void CloseAfterCalls::close(const char* why)
{
    if (closing_)
        return;
    closing_ = true;
    bound_.stop();
    ports_.closeWindow(why);
}

} // namespace tvy
