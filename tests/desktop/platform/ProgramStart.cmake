# lumba with an impossible data folder exits 1 with a message; with a fresh one
# it starts the embedded server, keeps its files in the folder and exits 0.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/assets)
file(WRITE ${WORK}/not-a-folder "")
execute_process(COMMAND ${PROGRAM} --headless --frames 2 --assets ${WORK}/assets
                        --data-dir ${WORK}/not-a-folder/data
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "unusable data folder: exit code ${code}, expected 1")
endif()
if(NOT err MATCHES "data folder")
  message(FATAL_ERROR "unusable data folder: unclear message: ${err}")
endif()

execute_process(COMMAND ${PROGRAM} --headless --frames 2 --assets ${WORK}/assets
                        --data-dir ${WORK}/data
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "headless start: exit code ${code}: ${err}")
endif()
foreach(f lumba.db device-id payment-secret)
  if(NOT EXISTS ${WORK}/data/${f})
    message(FATAL_ERROR "headless start left no ${f} in the data folder")
  endif()
endforeach()
file(READ ${WORK}/data/device-id id)
string(STRIP "${id}" id)
if(err MATCHES "${id}")
  message(FATAL_ERROR "the device id was logged")
endif()
