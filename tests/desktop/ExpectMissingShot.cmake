# A headless run whose game ends before the picture's frame fails (exit 1) and
# says so, instead of succeeding without the picture.
execute_process(COMMAND ${PROGRAM} --headless --mode endless --assets ${ASSETS} --data-dir ${DATA}
                        --screenshot ${DATA}/never.png --at 100000
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "exit code ${code}, expected 1")
endif()
if(NOT err MATCHES "before the picture")
  message(FATAL_ERROR "no message about the missing picture: ${err}")
endif()
