# Runs PROGRAM (an endless headless run) at each log level and checks what reaches stderr:
# by default only where the data is kept and where the embedded server listens; at debug also the
# map lists the run read; at error nothing at all. DATA is a folder of this test's own.
function(run_at name)
  execute_process(COMMAND ${PROGRAM} --headless --frames 30 --mode endless --assets ${ASSETS}
                          --data-dir ${DATA}/${name} ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "lumba ${ARGN}: exit code ${code}\n${err}")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "lumba ${ARGN}: stdout is not quiet:\n${out}")
  endif()
  set(${name} "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${DATA})
run_at(default)
run_at(debug --log-level debug)
run_at(error --log-level error)

foreach(line "lumba: player data in ${DATA}/default" "lumba: game server at http://127.0.0.1:")
  string(FIND "${default}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "default level: no \"${line}\" in:\n${default}")
  endif()
endforeach()
string(FIND "${default}" "<wuxian>" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "default level: the map list is dumped:\n${default}")
endif()
string(FIND "${debug}" "<wuxian>" at)
if(at EQUAL -1)
  message(FATAL_ERROR "debug level: the map list the run read is not logged:\n${debug}")
endif()
if(NOT error STREQUAL "")
  message(FATAL_ERROR "error level: stderr is not empty:\n${error}")
endif()
file(REMOVE_RECURSE ${DATA})
