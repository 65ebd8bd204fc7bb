# `cmake --install` into a fresh prefix, then the installed game plays:
# finding its content beside itself, in the XDG data folders, or reporting
# where it looked. Arguments: BUILD (the build folder), APP_ID, GAMEDIR.
include(${CMAKE_CURRENT_LIST_DIR}/InstallSupport.cmake)
make_work_dir(WORK)
set(prefix ${WORK}/prefix)
run_ok("cmake --install" COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

set(game ${prefix}/${GAMEDIR}/lumba)
foreach(f ${game} ${prefix}/bin/lumba-server ${prefix}/lib/systemd/system/lumba-server.service
        ${prefix}/etc/lumba/server.conf ${prefix}/share/lumba/assets/sround/config/music.xml
        ${prefix}/share/lumba/assets/map/config/wuxian.xml
        ${prefix}/share/applications/${APP_ID}.desktop
        ${prefix}/share/metainfo/${APP_ID}.metainfo.xml
        ${prefix}/share/icons/hicolor/48x48/apps/${APP_ID}.png
        ${prefix}/share/icons/hicolor/256x256/apps/${APP_ID}.png)
  expect_file(${f})
endforeach()
# Every icon has the size of the folder it is in.
file(GLOB icons ${prefix}/share/icons/hicolor/*/apps/${APP_ID}.png)
foreach(icon ${icons})
  get_filename_component(folder ${icon} DIRECTORY)
  get_filename_component(folder ${folder} DIRECTORY)
  get_filename_component(folder ${folder} NAME)
  png_size(${icon} size)
  if(NOT size STREQUAL folder)
    fail("${icon} is ${size}")
  endif()
endforeach()
# The desktop entry and the AppStream metadata pass their validators.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  fail("desktop-file-validate and appstreamcli are needed (scripts/setup.sh installs them)")
endif()
run_ok("desktop-file-validate" COMMAND ${DESKTOP_FILE_VALIDATE}
       ${prefix}/share/applications/${APP_ID}.desktop)
run_ok("appstreamcli validate" COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
       ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)

# The menu starts the installed program by its path.
file(STRINGS ${prefix}/share/applications/${APP_ID}.desktop exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=" "" menu_program "${exec}")
if(NOT menu_program STREQUAL game)
  fail("the desktop entry starts \"${menu_program}\", not ${game}")
endif()

# Started from the menu with no content in the data folders: the program's
# own prefix; the player's data in ~/.local/share/lumba.
play_installed(${menu_program} ${WORK}/beside.json ${WORK}/home/.local/share/lumba
               --unset=XDG_DATA_HOME HOME=${WORK}/home XDG_DATA_DIRS=${WORK}/nothing)

# A copy of the program elsewhere finds the content through XDG_DATA_DIRS
# and keeps the player's data in XDG_DATA_HOME.
file(COPY ${game} DESTINATION ${WORK}/elsewhere/bin)
play_installed(${WORK}/elsewhere/bin/lumba ${WORK}/xdg.json ${WORK}/xdg-home/lumba
               HOME=${WORK}/home XDG_DATA_HOME=${WORK}/xdg-home
               XDG_DATA_DIRS=${WORK}/nothing:${prefix}/share)

# With no content anywhere it says so and where it looked, and stops.
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_DATA_HOME=${WORK}/xdg-home
                        XDG_DATA_DIRS=${WORK}/nothing SDL_VIDEODRIVER=dummy
                        ${WORK}/elsewhere/bin/lumba --headless --frames 5
                RESULT_VARIABLE rc ERROR_VARIABLE stderr OUTPUT_QUIET)
if(rc EQUAL 0 OR NOT stderr MATCHES "content not found in .*${WORK}/nothing/lumba/assets")
  fail("no content: exit ${rc}, said: ${stderr}")
endif()
file(REMOVE_RECURSE ${WORK})
