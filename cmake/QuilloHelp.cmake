# The user's guide (docs/guide) and the command reference, rendered to HTML
# pages for Help > Index and the dialogs' "?" (scripts/render-guide, Python's
# standard library only), into <build>/doc/enu/help; installed beside the
# program as share/quillo/doc/enu/help.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUILLO_HELP_DIR "${CMAKE_BINARY_DIR}/doc")
file(GLOB _quillo_guide CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/docs/guide/*" "${PROJECT_SOURCE_DIR}/docs/guide/pictures/*"
     "${PROJECT_SOURCE_DIR}/docs/guide/examples/*")
set(_quillo_help_index "${QUILLO_HELP_DIR}/enu/help/index.html")
add_custom_command(OUTPUT ${_quillo_help_index}
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${QUILLO_HELP_DIR}/enu/help"
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/scripts/render-guide" "${PROJECT_SOURCE_DIR}/docs"
          "${QUILLO_HELP_DIR}/enu/help"
  DEPENDS ${_quillo_guide} "${PROJECT_SOURCE_DIR}/docs/commands.md" "${PROJECT_SOURCE_DIR}/scripts/render-guide"
          "${PROJECT_SOURCE_DIR}/scripts/guide_markdown.py"
  COMMENT "Rendering the user's guide for the program's help"
  VERBATIM)
add_custom_target(quillo_help ALL DEPENDS ${_quillo_help_index})
include(GNUInstallDirs)
install(DIRECTORY "${QUILLO_HELP_DIR}/enu/help" DESTINATION "${CMAKE_INSTALL_DATADIR}/quillo/doc/enu")
