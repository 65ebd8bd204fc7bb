# Run by cpack once the packages' files are staged (CPACK_PRE_BUILD_SCRIPTS):
# every file a package puts under /etc is a configuration file the
# administrator may edit, so it is listed in that package's "conffiles" and
# dpkg keeps the administrator's changes on upgrade. A package without such
# files gets no list (cpack then adds none).
foreach(component ${CPACK_COMPONENTS_ALL})
  set(list "${CPACK_LUMBA_PACKAGING_DIR}/${component}/conffiles")
  set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}")
  file(GLOB_RECURSE etc LIST_DIRECTORIES false RELATIVE "${staged}" "${staged}/etc/*")
  list(SORT etc)
  file(REMOVE "${list}")
  if(etc)
    list(TRANSFORM etc PREPEND "/")
    list(JOIN etc "\n" text)
    file(WRITE "${list}" "${text}\n")
  endif()
endforeach()
