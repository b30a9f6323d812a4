#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise found by a fuzz target: says which, and ends the run so libFuzzer keeps the
// input that broke it.
#define FUZZ_CHECK(condition)                                                        \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);   \
      std::abort();                                                                  \
    }                                                                                \
  } while (false)
