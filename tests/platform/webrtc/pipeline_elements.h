#pragma once

// What a test finds in a pipeline it built.

#include <gst/gst.h>

#include <cstring>
#include <vector>

namespace tvy::test {

// The elements in `bin` (at any depth) made by `factory`; the bin keeps them.
inline std::vector<GstElement*> elementsMadeBy(GstElement* bin, const char* factory)
{
    std::vector<GstElement*> found;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* e = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* f = gst_element_get_factory(e);
        if (f && std::strcmp(GST_OBJECT_NAME(f), factory) == 0)
            found.push_back(e);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

} // namespace tvy::test
