# cmake -DCHECK=<CheckLayers.cmake> -DWORK=<empty folder of this test> -P CheckLayersCases.cmake
#
# Runs the layer check on small trees written here, one per case, and fails
# unless each verdict and message is the expected one.

# case name | file | its include | expected: "ok" or a regular expression of the fault line
set(cases
  "downward|game/screens/Menu.cpp|game/data/Record.h|ok"
  "same folder|game/run/Scene.cpp|game/run/Hud.h|ok"
  "engine itself|engine/scene/Node.cpp|engine/base/Ref.h|ok"
  "upward|game/data/Record.h|game/screens/Menu.h|^game/data/Record\\.h: includes game/screens/Menu\\.h \\(data/ may not use screens/"
  "one layer up|game/actors/Hero.cpp|game/run/Scene.h|^game/actors/Hero\\.cpp: includes game/run/Scene\\.h \\(actors/ may not use run/"
  "unlisted folder|game/extras/Thing.cpp|game/data/Record.h|^game/extras/Thing\\.cpp: game/extras/ is not in the layer order"
  "into an unlisted folder|game/app/Main.cpp|game/extras/Thing.h|^game/app/Main\\.cpp: includes game/extras/Thing\\.h, outside every layer folder"
  "outside the folders|game/Loose.cpp|game/data/Record.h|^game/Loose\\.cpp: a game source outside every layer folder"
  "engine reaches up|engine/scene/Node.cpp|game/run/Scene.h|^engine/scene/Node\\.cpp: includes game/run/Scene\\.h \\(the engine knows nothing above it"
  "game reaches a program|game/app/Main.cpp|desktop/Program.h|^game/app/Main\\.cpp: includes desktop/Program\\.h \\(the game library uses only the engine's core"
  "game reaches a backend|game/app/Main.cpp|engine/backend/sdl/Window.h|^game/app/Main\\.cpp: includes engine/backend/sdl/Window\\.h \\(the game library uses only the engine's core"
  "engine core reaches a backend|engine/app/Loop.cpp|engine/backend/sdl/Window.h|^engine/app/Loop\\.cpp: includes engine/backend/sdl/Window\\.h \\(the engine's core knows no backend"
  "a backend uses the core|engine/backend/sdl/Window.cpp|engine/app/Loop.h|ok")

set(failures "")
set(index 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 include)
  list(GET fields 3 expected)
  math(EXPR index "${index} + 1")
  set(root "${WORK}/${index}")
  file(REMOVE_RECURSE "${root}")
  # Every case also carries a harmless file, so a clean verdict is not an empty tree's.
  file(WRITE "${root}/game/data/Record.h" "#pragma once\n#include \"engine/base/Ref.h\"\n")
  file(WRITE "${root}/${file}" "#pragma once\n#include <vector>\n  #  include \"${include}\"\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${CHECK}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(expected STREQUAL "ok")
    if(NOT code EQUAL 0)
      list(APPEND failures "${name}: refused a good tree:\n${text}")
    endif()
  else()
    if(code EQUAL 0)
      list(APPEND failures "${name}: passed a wrong include")
    else()
      string(REPLACE "\n" ";" lines "${text}")
      set(found FALSE)
      foreach(line IN LISTS lines)
        if(line MATCHES "${expected}")
          set(found TRUE)
        endif()
      endforeach()
      if(NOT found)
        list(APPEND failures "${name}: the fault line is missing; the check said:\n${text}")
      endif()
    endif()
  endif()
endforeach()

if(failures)
  foreach(failure IN LISTS failures)
    message("${failure}")
  endforeach()
  message(FATAL_ERROR "CheckLayersCases: the layer check misjudged a case")
endif()
message("CheckLayersCases: every case judged as expected")
