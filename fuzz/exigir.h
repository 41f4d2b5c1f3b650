#pragma once
// What the fuzz targets share: a property that must hold for every input. A violation stops the
// run with its reason, so libFuzzer keeps the input as a finding, as it does for a crash.
#include <cstdio>
#include <cstdlib>

#define EXIGIR(condicao)                                                                              \
    do {                                                                                              \
        if (!(condicao)) {                                                                            \
            std::fprintf(stderr, "propriedade violada: %s (%s:%d)\n", #condicao, __FILE__, __LINE__); \
            std::abort();                                                                             \
        }                                                                                             \
    } while (0)
