# The tree configures with the tests and the benchmarks switched off, and then
# has no target from tests/ or bench/ (a build for players, or for a machine
# without GoogleTest or the benchmark library). Arguments: SOURCE, GENERATOR.
execute_process(COMMAND mktemp -d --tmpdir lumba-configure-XXXXXX OUTPUT_VARIABLE dir
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${dir} -G ${GENERATOR}
                        -DLUMBA_TESTS=OFF -DLUMBA_BENCH=OFF
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${dir})
  message(FATAL_ERROR "configuring with LUMBA_TESTS=OFF LUMBA_BENCH=OFF failed:\n${out}")
endif()
foreach(folder tests bench)
  if(EXISTS ${dir}/${folder})
    file(REMOVE_RECURSE ${dir})
    message(FATAL_ERROR "${folder}/ was configured although it is switched off")
  endif()
endforeach()
file(REMOVE_RECURSE ${dir})
