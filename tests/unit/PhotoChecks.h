#pragma once
// Checks of the photographs PhotoFixtures writes, once decoded or shown.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

#include "PhotoFixtures.h"
#include "TestPlatform.h"

namespace zvtest {

// The four quarters, upright, at their middles; `what` names the picture in failures.
inline void expectUprightQuarters(cairo_surface_t* s, const std::string& what) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    EXPECT_TRUE(near(pixelAt(s, w / 4, h / 4), 0xFF0000)) << what;
    EXPECT_TRUE(near(pixelAt(s, 3 * w / 4, h / 4), 0x00FF00)) << what;
    EXPECT_TRUE(near(pixelAt(s, w / 4, 3 * h / 4), 0x0000FF)) << what;
    EXPECT_TRUE(near(pixelAt(s, 3 * w / 4, 3 * h / 4), 0xFFFFFF)) << what;
}

}  // namespace zvtest
