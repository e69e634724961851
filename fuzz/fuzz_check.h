#pragma once
// A property a fuzz target asserts: when it does not hold, the input is a finding, so
// the target stops with a message (libFuzzer then saves the input as a crash).
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                   \
  do {                                                                          \
    if (!(condition)) {                                                         \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                             \
    }                                                                           \
  } while (false)
