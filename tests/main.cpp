#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    pl::Log::SetConsole(false);
    // No test reaches a real online service: without settings the clients stay unconfigured.
    setenv("POWDERLINE_SERVICES_CONFIG", "/nonexistent/powderline-test-services.json", 1);
    return RUN_ALL_TESTS();
}
