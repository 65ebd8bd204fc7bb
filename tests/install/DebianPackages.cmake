# cpack -G DEB builds the game's and the server's packages; their control
# fields and contents are checked, lintian finds nothing to say, and both
# install with dpkg into a scratch root where the game plays.
# Arguments: BUILD (the build folder), APP_ID, CPACK (the program).
include(${CMAKE_CURRENT_LIST_DIR}/InstallSupport.cmake)
make_work_dir(WORK)
run_ok("cpack" COMMAND ${CPACK} -G DEB -B ${WORK}/out --config ${BUILD}/CPackConfig.cmake)
file(GLOB game_deb ${WORK}/out/lumba_*.deb)
file(GLOB server_deb ${WORK}/out/lumba-server_*.deb)
if(NOT game_deb OR NOT server_deb)
  fail("cpack made no game or no server package")
endif()

# Control fields: the names, a maintainer with an address, a description
# with a long part, and the libraries each program loads (dpkg-shlibdeps).
function(expect_field deb field pattern)
  run_ok("dpkg-deb --field" COMMAND dpkg-deb --field ${deb} ${field} OUTPUT value)
  if(NOT value MATCHES "${pattern}")
    fail("${deb}: ${field} is \"${value}\", expected ${pattern}")
  endif()
endfunction()
expect_field(${game_deb} Package "^lumba\n$")
expect_field(${server_deb} Package "^lumba-server\n$")
foreach(deb ${game_deb} ${server_deb})
  expect_field(${deb} Maintainer "^[^<\n]+ <[^@ ]+@[^> ]+>\n$")
  expect_field(${deb} Description "^[^\n]+\n [^\n]+")
  expect_field(${deb} Depends "libc6 .*libstdc\\+\\+6")
endforeach()
expect_field(${game_deb} Depends "fonts-wqy-microhei.*libsdl2-2\\.0-0.*libsqlite3-0")
expect_field(${server_deb} Depends "libsqlite3-0")
run_ok("dpkg-deb --field" COMMAND dpkg-deb --field ${server_deb} Depends OUTPUT server_depends)
if(server_depends MATCHES "sdl")
  fail("the server package depends on SDL: ${server_depends}")
endif()

# Contents: the programs, the content, the desktop files; the server's
# units from the source tree.
run_ok("dpkg-deb --contents" COMMAND dpkg-deb --contents ${game_deb} OUTPUT game_files)
run_ok("dpkg-deb --contents" COMMAND dpkg-deb --contents ${server_deb} OUTPUT server_files)
set(game_expected ./usr/games/lumba ./usr/share/lumba/assets/sround/config/music.xml
    ./usr/share/applications/${APP_ID}.desktop ./usr/share/metainfo/${APP_ID}.metainfo.xml
    ./usr/share/icons/hicolor/256x256/apps/${APP_ID}.png ./usr/share/doc/lumba/copyright)
set(server_expected ./usr/bin/lumba-server ./usr/share/doc/lumba-server/copyright
    ./usr/lib/systemd/system/lumba-server.service ./etc/lumba/server.conf)
foreach(kind game server)
  foreach(path ${${kind}_expected})
    string(FIND "${${kind}_files}" " ${path}\n" at)
    if(at LESS 0)
      fail("the ${kind} package lacks ${path}:\n${${kind}_files}")
    endif()
  endforeach()
endforeach()
if(game_files MATCHES "lumba-server" OR server_files MATCHES "assets/")
  fail("a file is in the wrong package")
endif()

# The sample config is a conffile (dpkg keeps the operator's edits).
run_ok("dpkg-deb --info" COMMAND dpkg-deb --info ${server_deb} conffiles OUTPUT conffiles)
if(NOT conffiles STREQUAL "/etc/lumba/server.conf\n")
  fail("the server package's conffiles: \"${conffiles}\"")
endif()

# lintian: no error and no warning.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  fail("lintian is needed (scripts/setup.sh installs it)")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning ${game_deb} ${server_deb}
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT rc EQUAL 0)
  fail("lintian:\n${said}")
endif()

# dpkg installs both into a scratch root (the libraries they depend on are
# those of this machine), and the installed game plays from it.
set(root ${WORK}/root)
file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates)
file(TOUCH ${root}/var/lib/dpkg/status)
run_ok("dpkg -i" COMMAND dpkg --root=${root} --force-depends --force-not-root --log=/dev/null
       -i ${game_deb} ${server_deb})
# The unit starts the packaged program with the packaged config, and points
# at the packaged operator's page.
file(STRINGS ${root}/usr/lib/systemd/system/lumba-server.service start REGEX "^ExecStart=")
file(STRINGS ${root}/usr/lib/systemd/system/lumba-server.service doc REGEX "^Documentation=")
if(NOT start MATCHES "^ExecStart=([^ ]+) --config ([^ ]+)$")
  fail("the unit's ${start}")
endif()
expect_file(${root}${CMAKE_MATCH_1})
expect_file(${root}${CMAKE_MATCH_2})
string(REGEX REPLACE "^Documentation=file://" "" doc "${doc}")
expect_file(${root}${doc})

file(STRINGS ${root}/usr/share/applications/${APP_ID}.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=/usr/games/lumba")
  fail("the packaged desktop entry says ${exec}")
endif()
play_installed(${root}/usr/games/lumba ${WORK}/report.json ${WORK}/home/.local/share/lumba
               --unset=XDG_DATA_HOME HOME=${WORK}/home XDG_DATA_DIRS=${root}/usr/share)
file(REMOVE_RECURSE ${WORK})
