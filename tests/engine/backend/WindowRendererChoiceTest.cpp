/*
 * Runs a table of renderer names through isSoftwareRasteriserName and compares the answers with
 * the expected flags.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/WindowRendererChoice.h"

TEST(WindowRendererChoice, SoftwareRasterisersAreKnownByTheirGlNames) {
    // Both true and false rows contain "LLVM", and both contain "Mesa", so neither word alone can
    // decide.
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eng::isSoftwareRasteriserName(c.name), c.software) << c.name;
}
