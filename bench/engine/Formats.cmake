# Content-format benchmarks: parse + build of a run-sized TMX segment and of a
# large armature file (Google Benchmark).
add_executable(bench_formats ${CMAKE_CURRENT_LIST_DIR}/FormatsBench.cpp)
lumba_target_defaults(bench_formats)
target_link_libraries(bench_formats PRIVATE lumba_engine benchmark::benchmark)
add_test(NAME bench_engine_formats COMMAND bench_formats --benchmark_min_time=0.2)
set_tests_properties(bench_engine_formats PROPERTIES LABELS benchmark TIMEOUT 900
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
