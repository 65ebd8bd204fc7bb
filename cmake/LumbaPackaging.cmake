# The Debian packages: "lumba" (the game: component game) and "lumba-server"
# (the server: component server), built from the install rules with
#   cpack -G DEB        (in the build folder; the packages land there)
# Dependencies on shared libraries come from dpkg-shlibdeps; the game also
# needs the CJK font its labels are drawn with (engine/text/LabelTTF.h).
include(GNUInstallDirs)

# LUMBA_PACKAGE_MAINTAINER and LUMBA_LICENSE are set in the top CMakeLists.txt.

# Installs `source` as `destination`/`name`, compressed as Debian wants its
# changelogs and manual pages (gzip -9n: no name, no time stamp).
function(lumba_install_gzipped source destination name component)
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    execute_process(COMMAND gzip -9n -c \"${source}\" OUTPUT_FILE \"\${dir}/${name}\"
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"cannot compress ${source}\")
    endif()
    file(CHMOD \"\${dir}/${name}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    message(STATUS \"Installing: \${dir}/${name}\")"
    COMPONENT ${component})
endfunction()

# Each package carries its copyright file, a changelog and a manual page.
foreach(package lumba lumba-server)
  if(package STREQUAL "lumba")
    set(component game)
    set(manual ${PROJECT_SOURCE_DIR}/desktop/share/lumba.6)
  else()
    set(component server)
    set(manual ${PROJECT_SOURCE_DIR}/server/lumba-server.8)
  endif()
  set(doc ${CMAKE_INSTALL_DATADIR}/doc/${package})
  set(PACKAGE ${package})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/copyright.in
                 ${CMAKE_BINARY_DIR}/packaging/${package}/copyright @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/changelog.in
                 ${CMAKE_BINARY_DIR}/packaging/${package}/changelog @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${package}/copyright DESTINATION ${doc}
          COMPONENT ${component})
  lumba_install_gzipped(${CMAKE_BINARY_DIR}/packaging/${package}/changelog ${doc}
                        changelog.Debian.gz ${component})
  get_filename_component(manual_name ${manual} NAME)
  string(REGEX MATCH "[0-9]$" section ${manual_name})
  lumba_install_gzipped(${manual} ${CMAKE_INSTALL_MANDIR}/man${section} ${manual_name}.gz
                        ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumba)
set(CPACK_PACKAGE_VENDOR "The lumba developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${LUMBA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Install rules then see the packages' own prefix (/usr) as CMAKE_INSTALL_PREFIX.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LUMBA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

# Files under /etc become conffiles (cmake/packaging/Conffiles.cmake); only the
# server's package has any (its sample config, server/dist).
set(CPACK_LUMBA_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/Conffiles.cmake)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${CPACK_LUMBA_PACKAGING_DIR}/server/conffiles)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME lumba)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-wqy-microhei)
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "side-scrolling runner game
The hero runs by himself; the player jumps, double-jumps and flies, collects
coins and power-ups, dodges obstacles and stays ahead of the chaser, in the
stages of three chapters or in endless runs. Around the runs sit a profile,
shops, upgrades, pets, daily tasks and a ranking, kept by a game server that
the game runs on the computer unless it is given another.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lumba-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "game server for the lumba runner game
The server keeps the players' accounts and profiles, prices, rewards, tasks
and the ranking of the lumba game, over HTTP, with its data in SQLite or
PostgreSQL. This package holds the program, its systemd unit and sample
configuration.")

# A source package (cpack --config CPackSourceConfig.cmake) is the tree without
# build folders or the repository.
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/[.]git/" "/[.]git$")

include(CPack)
