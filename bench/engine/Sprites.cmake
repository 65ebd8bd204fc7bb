# Sprite benchmark: moving sprites through the engine vs raw batched SDL drawing.
add_executable(bench_sprites ${CMAKE_CURRENT_LIST_DIR}/SpriteBench.cpp)
lumba_target_defaults(bench_sprites)
target_link_libraries(bench_sprites PRIVATE lumba_engine_headless)
add_test(NAME bench_engine_sprites COMMAND bench_sprites --frames 60)
set_tests_properties(bench_engine_sprites PROPERTIES LABELS benchmark TIMEOUT 900
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
