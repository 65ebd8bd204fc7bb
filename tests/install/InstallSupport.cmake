# Helpers of the install and package tests (cmake -P scripts).

# A fresh folder outside the build tree: a program inside the build tree
# would use the build's content and prove nothing about the installed one.
function(make_work_dir out)
  execute_process(COMMAND mktemp -d --tmpdir lumba-install-XXXXXX OUTPUT_VARIABLE dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT IS_DIRECTORY "${dir}")
    message(FATAL_ERROR "cannot make a temporary folder")
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Removes the work folder, then fails with `text`.
function(fail text)
  if(WORK)
    file(REMOVE_RECURSE "${WORK}")
  endif()
  message(FATAL_ERROR "${text}")
endfunction()

function(expect_file path)
  if(NOT EXISTS "${path}")
    fail("missing: ${path}")
  endif()
endfunction()

# Runs a command; fails unless it exits 0. The output goes to `out` when given.
function(run_ok what)
  cmake_parse_arguments(ARG "" "OUTPUT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${ARG_COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE stdout
                  ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 0)
    fail("${what} failed (${rc}):\n${stdout}\n${stderr}")
  endif()
  if(ARG_OUTPUT)
    set(${ARG_OUTPUT} "${stdout}" PARENT_SCOPE)
  endif()
endfunction()

# Plays an endless run with the bot for a few seconds of game time with the
# given environment (VAR=VALUE, or --unset=VAR) and checks that the program
# reached the run with a profile from its server, and that the player's
# data went to `data_dir`.
function(play_installed program report data_dir)
  run_ok("${program}" COMMAND ${CMAKE_COMMAND} -E env ${ARGN} SDL_VIDEODRIVER=dummy
         SDL_AUDIODRIVER=dummy ${program} --headless --mode endless --autoplay --seed 3
         --frames 240 --report ${report})
  file(READ "${report}" json)
  string(JSON scene ERROR_VARIABLE e1 GET "${json}" scene)
  string(JSON ticks ERROR_VARIABLE e2 GET "${json}" ticks)
  string(JSON uid ERROR_VARIABLE e3 GET "${json}" profile uid)
  if(NOT scene STREQUAL "run" OR e2 OR NOT ticks GREATER 0 OR e3 OR NOT uid GREATER 0)
    fail("${program} did not play a run (scene ${scene}, ticks ${ticks}, uid ${uid}):\n${json}")
  endif()
  expect_file("${data_dir}/lumba.db")
endfunction()

# The width and height of a PNG picture, read from its header.
function(png_size file out)
  file(READ "${file}" header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 w)
  string(SUBSTRING "${header}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${out} "${w}x${h}" PARENT_SCOPE)
endfunction()
