# lumba_gtest(name LABEL unit|integration|benchmark SOURCES ... [LIBS ...] [DEPENDS ...] [TIMEOUT s]
#             [ENV K=V ...])
# A GoogleTest executable whose cases become ctest tests with the given label.
# Every test binary starts with SDL's dummy video and audio drivers, LUMBA_SOURCE_DIR
# and (when the content generator is part of the build) LUMBA_ASSET_DIR set, unless
# the caller's environment already sets them (tests/support/TestEnvironment.cpp).
function(lumba_gtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS;DEPENDS;ENV" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  string(JOIN "|" extra_env ${ARG_ENV})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  lumba_target_defaults(${name})
  target_compile_definitions(${name} PRIVATE
    LUMBA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    LUMBA_TEST_ASSET_DIR="${LUMBA_ASSET_DIR}"
    LUMBA_TEST_EXTRA_ENV="${extra_env}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
endfunction()
