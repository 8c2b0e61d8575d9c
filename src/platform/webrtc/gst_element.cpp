/*
 * Makes GStreamer elements and turns a null result into a MediaError that names the factory, so
 * callers need no null check; the new element's reference is still floating, for the bin it is
 * added to.
 */
#include "platform/webrtc/gst_element.h"

#include "platform/webrtc/media_session.h"

#include <gst/gst.h>

#include <string>

namespace tvy::webrtc {

GstElement* makeElement(const char* factory, const char* name)
{
    GstElement* e = gst_element_factory_make(factory, name);
    if (!e)
        throw MediaError(std::string("GStreamer element missing: ") + factory);
    return e;
}

} // namespace tvy::webrtc
