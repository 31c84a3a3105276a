#include "app/host.h"

#include <cstdio>

namespace pl::app {
int Main(int, char**) {
    std::puts("powderline");
    return 0;
}
} // namespace pl::app
