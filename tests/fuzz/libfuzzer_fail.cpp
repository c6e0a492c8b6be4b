// FuzzFail for the libFuzzer build: an abort is a crash that libFuzzer saves as an artifact.
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

void FuzzFail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}
