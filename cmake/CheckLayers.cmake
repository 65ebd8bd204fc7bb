# cmake -DROOT=<source tree> -P CheckLayers.cmake
#
# Fails (exit code 1, one line per fault) when an #include crosses a layer the
# wrong way. docs/ARCHITECTURE.md explains the layers; this list is their one
# definition.
#
# game/: each folder may include itself and the folders listed before it,
# never one listed after it. A folder of game/ that is not listed is a fault
# too, so a new folder is placed in the order on purpose.
# The tree: engine/ includes nothing of game/, desktop/, server/ or tools/,
# and the engine's core nothing of its backends (engine/backend/); game/
# includes nothing of desktop/, server/, tools/ or the engine's backends.

set(GAME_LAYERS data core audio net platform actors entry screens run tutorial replay bot app)

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckLayers: ROOT must name the source tree (got '${ROOT}')")
endif()

set(faults "")

# Appends one fault line for every include of `file` (relative to ROOT) that
# names a folder matching `forbidden` (a regular expression on the include
# path, e.g. "^(game|desktop)/").
function(check_forbidden file forbidden why)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target "${CMAKE_MATCH_1}")
      if(target MATCHES "${forbidden}")
        list(APPEND faults "${file}: includes ${target} (${why})")
      endif()
    endif()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE engine_files RELATIVE "${ROOT}" "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp")
foreach(file IN LISTS engine_files)
  check_forbidden("${file}" "^(game|desktop|server|tools)/" "the engine knows nothing above it")
  if(NOT file MATCHES "^engine/backend/")
    check_forbidden("${file}" "^engine/backend/" "the engine's core knows no backend")
  endif()
endforeach()

file(GLOB_RECURSE game_files RELATIVE "${ROOT}" "${ROOT}/game/*.h" "${ROOT}/game/*.cpp")
foreach(file IN LISTS game_files)
  check_forbidden("${file}" "^(desktop|server|tools|engine/backend)/"
                  "the game library uses only the engine's core")
  if(NOT file MATCHES "^game/([^/]+)/")
    list(APPEND faults "${file}: a game source outside every layer folder")
    continue()
  endif()
  set(from "${CMAKE_MATCH_1}")
  list(FIND GAME_LAYERS "${from}" from_rank)
  if(from_rank LESS 0)
    list(APPEND faults "${file}: game/${from}/ is not in the layer order (cmake/CheckLayers.cmake)")
    continue()
  endif()
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"(game/([^/\"]+)/[^\"]*)\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    set(to "${CMAKE_MATCH_2}")
    list(FIND GAME_LAYERS "${to}" to_rank)
    if(to_rank LESS 0)
      list(APPEND faults "${file}: includes ${target}, outside every layer folder")
    elseif(to_rank GREATER from_rank)
      list(APPEND faults "${file}: includes ${target} (${from}/ may not use ${to}/, which lies above it)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  foreach(fault IN LISTS faults)
    message("${fault}")
  endforeach()
  message(FATAL_ERROR "CheckLayers: ${count} include(s) against the layers (docs/ARCHITECTURE.md)")
endif()
message("CheckLayers: every include follows the layers")
