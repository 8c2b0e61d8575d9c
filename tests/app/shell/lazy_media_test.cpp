// The media libraries are bound lazily: a program linked with the stubs does
// not load them at start and loads them, fully working, on first use.
#include "support/loaded_library.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>

using tvy::test::isLibraryLoaded;

TEST(LazyMedia, LoadsOnFirstUseAndPassesEveryKindOfArgument)
{
    // Nothing of GStreamer before the first call.
    EXPECT_FALSE(isLibraryLoaded("libgstreamer-1.0"));
    EXPECT_FALSE(isLibraryLoaded("libgobject-2.0"));

    gst_init(nullptr, nullptr);
    EXPECT_TRUE(isLibraryLoaded("libgstreamer-1.0"));

    // The type ids the library registers in its initialisation are seen.
    ASSERT_NE(GST_TYPE_STRUCTURE, GType(0));
    EXPECT_STREQ(g_type_name(GST_TYPE_STRUCTURE), "GstStructure");

    // Variadic calls with integers, strings and doubles (passed in vector
    // registers) arrive intact.
    GstStructure* s = gst_structure_new("probe", "count", G_TYPE_INT, 7, "gain", G_TYPE_DOUBLE, 2.5,
                                        "label", G_TYPE_STRING, "mic", nullptr);
    ASSERT_NE(s, nullptr);
    gint count = 0;
    gdouble gain = 0;
    EXPECT_TRUE(gst_structure_get_int(s, "count", &count));
    EXPECT_TRUE(gst_structure_get_double(s, "gain", &gain));
    EXPECT_EQ(count, 7);
    EXPECT_DOUBLE_EQ(gain, 2.5);
    EXPECT_STREQ(gst_structure_get_string(s, "label"), "mic");
    gst_structure_free(s);

    GstElement* e = gst_element_factory_make("fakesrc", "source");
    ASSERT_NE(e, nullptr);
    g_object_set(e, "num-buffers", 3, "name", "renamed", nullptr);
    gint buffers = 0;
    gchar* name = nullptr;
    g_object_get(e, "num-buffers", &buffers, "name", &name, nullptr);
    EXPECT_EQ(buffers, 3);
    EXPECT_STREQ(name, "renamed");
    g_free(name);
    gst_object_unref(e);
}
