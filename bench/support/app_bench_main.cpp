// The main of the benchmarks that run the Qt application on the X desktop: the Qt
// application goes before the X desktop does (both are made on first use and would
// otherwise be destroyed in no set order at exit).
#include <benchmark/benchmark.h>

#include "app/x_app.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tovra_test::qt_application_slot().reset();
  return 0;
}
