# What `cmake --install` and `cpack` deliver: the program, the library with
# its headers and a CMake package (find_package(Vellicord) gives
# Vellicord::core), the README, the translators' guide, the changelog and
# the example files.
include(CMakePackageConfigHelpers)

set(VELLICORD_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vellicord)
install(EXPORT VellicordTargets NAMESPACE Vellicord:: DESTINATION ${VELLICORD_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VellicordConfig.cmake.in
  ${CMAKE_BINARY_DIR}/VellicordConfig.cmake INSTALL_DESTINATION ${VELLICORD_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VellicordConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VellicordConfig.cmake ${CMAKE_BINARY_DIR}/VellicordConfigVersion.cmake
  DESTINATION ${VELLICORD_CMAKE_DIR} COMPONENT development)

# The guide keeps its folder, so that the links between it and the README
# still lead somewhere once installed.
install(FILES README.md CHANGELOG.md DESTINATION ${VELLICORD_DOC_DIR} COMPONENT runtime)
install(FILES docs/guide.md DESTINATION ${VELLICORD_DOC_DIR}/docs COMPONENT runtime)
install(FILES examples/translations.huf examples/translations.cvs
  DESTINATION ${VELLICORD_DOC_DIR}/examples COMPONENT runtime)

# The browser page. It is WebAssembly, which only the web preset (emcmake)
# builds, so a native build installs the page that preset left behind, when
# there is one; CI builds the page first, so that the release zip carries it.
set(VELLICORD_WEB_SITE ${PROJECT_SOURCE_DIR}/build/web/site CACHE PATH
  "The built browser page (the web preset's site folder) to install beside the program, if present")
if(WIN32)
  set(VELLICORD_WEB_DIR web)
else()
  set(VELLICORD_WEB_DIR ${CMAKE_INSTALL_DATADIR}/vellicord/web)
endif()
if(NOT EXISTS ${VELLICORD_WEB_SITE}/index.html)
  message(STATUS "No browser page at ${VELLICORD_WEB_SITE} yet: it is installed if built before installing")
endif()
install(DIRECTORY ${VELLICORD_WEB_SITE}/ DESTINATION ${VELLICORD_WEB_DIR} COMPONENT runtime OPTIONAL)

# The release archive: a zip whose files sit in one folder named after the
# version, for a translator to unpack anywhere.
set(CPACK_PACKAGE_NAME Vellicord)
set(CPACK_PACKAGE_VENDOR "The Vellicord team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Converts a game's HUF translation table to and from editable text")
set(CPACK_GENERATOR ZIP)
# A translator's zip holds the program and its documents; the library and
# headers are for developers, who build from source.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_PACKAGE_FILE_NAME vellicord-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
