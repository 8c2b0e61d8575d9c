#pragma once

// For the benches' traces (TELVOY_BENCH_TRACE=1): GStreamer's log (GST_DEBUG)
// and the ICE library's (NICE_DEBUG=all) to stderr, each line stamped with
// the wall clock in ms, as a packet capture stamps its packets.

#include <gst/gst.h>

#include <chrono>
#include <cstdio>

namespace tvy::bench {

inline double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

inline void traceGstLog(GstDebugCategory* category, GstDebugLevel level, const gchar*, const gchar* function, gint line,
                        GObject* object, GstDebugMessage* message, gpointer)
{
    if (level > gst_debug_category_get_threshold(category))
        return;
    gchar* name = object ? g_strdup(GST_IS_OBJECT(object) ? GST_OBJECT_NAME(object) : G_OBJECT_TYPE_NAME(object))
                         : nullptr;
    std::fprintf(stderr, "gst %.3f %s %s:%d <%s> %s\n", wallMs(), gst_debug_category_get_name(category), function,
                 line, name ? name : "", gst_debug_message_get(message));
    g_free(name);
}

inline void traceGlibLog(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer)
{
    std::fprintf(stderr, "gst %.3f %s %s\n", wallMs(), domain ? domain : "", message);
}

// Routes both logs through the stamping handlers.
inline void installTraceLogs()
{
    gst_init(nullptr, nullptr);
    gst_debug_remove_log_function(gst_debug_log_default);
    gst_debug_add_log_function(&traceGstLog, nullptr, nullptr);
    g_log_set_handler("libnice", GLogLevelFlags(G_LOG_LEVEL_MASK), &traceGlibLog, nullptr);
}

} // namespace tvy::bench
