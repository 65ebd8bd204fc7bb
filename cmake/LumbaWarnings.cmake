# lumba_target_defaults(target): warnings (as errors by default) and sanitizers
# for every target of ours. Third-party code never goes through here.
function(lumba_target_defaults target)
  # -Wshadow=local is GCC's spelling; clang's closest is -Wshadow-uncaptured-local.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                           $<IF:$<CXX_COMPILER_ID:GNU>,-Wshadow=local,-Wshadow-uncaptured-local>
                                           -Wno-unused-parameter -Wno-missing-field-initializers
                                           # Two-phase init overloads (init(), init(name), ...) are
                                           # the pattern of every node class; hiding is intended.
                                           $<$<CXX_COMPILER_ID:Clang>:-Wno-overloaded-virtual>)
  if(LUMBA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(LUMBA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(LUMBA_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# lumba_library(name SOURCES_GLOB_DIRS dir...): a static library made of every
# .cpp under the given folders (new files are picked up on the next build).
function(lumba_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${sources})
  lumba_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
