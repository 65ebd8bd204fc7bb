# lumba_gtest(name LABEL unit|integration|benchmark SOURCES ... [LIBS ...] [ENV K=V ...])
# A GoogleTest executable whose cases become ctest tests with the given label.
# Test binaries run with the asset root in LUMBA_ASSET_DIR when the generator exists.
function(lumba_gtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV;DEPENDS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  lumba_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  set(env "SDL_VIDEODRIVER=dummy" "SDL_AUDIODRIVER=dummy" ${ARG_ENV})
  if(LUMBA_ASSET_DIR)
    list(APPEND env "LUMBA_ASSET_DIR=${LUMBA_ASSET_DIR}")
  endif()
  list(APPEND env "LUMBA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL} ENVIRONMENT "${env}" TIMEOUT ${ARG_TIMEOUT})
endfunction()
