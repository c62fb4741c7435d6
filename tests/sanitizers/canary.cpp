// Commits the fault named on the command line, so that a test can check that the
// sanitizer build reports it and ends the process.
#include <cstdio>
#include <cstring>

namespace {

volatile double huge = 1e300;
volatile int pastEnd = 8;
int *volatile kept = nullptr;

} // namespace

int main(int argc, char **argv)
{
    const char *fault = argc > 1 ? argv[1] : "";
    if (std::strcmp(fault, "heap-overflow") == 0) {
        int *values = new int[8];
        std::memset(values, 0, (pastEnd + 1) * sizeof(int));
        std::printf("%d\n", values[0]);
        delete[] values;
    } else if (std::strcmp(fault, "leak") == 0) {
        kept = new int[8];
        kept = nullptr;
    } else if (std::strcmp(fault, "int-overflow") == 0) {
        std::printf("%d\n", int(huge));
    } else {
        std::fprintf(stderr, "usage: sanitizer_canary heap-overflow|leak|int-overflow\n");
        return 2;
    }
    // Reaching here means the sanitizer let the fault pass.
    std::printf("no report\n");
    return 0;
}
