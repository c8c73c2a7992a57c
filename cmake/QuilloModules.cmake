# One static library per engine module. The sources are every .cpp of the
# module's folder and of its sub-folders, one per file kind (not its ui/
# subfolder, which is the module's Qt half and builds with
# quillo_add_ui_module). A module links the modules below it that
# it uses (DEPENDS, by module name) and its third-party libraries (LIBS); it
# never links Qt.
# quillo_add_module(name [DEPENDS modules...] [LIBS libs...])
function(quillo_add_module name)
  cmake_parse_arguments(M "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp")
  list(FILTER _srcs EXCLUDE REGEX "/ui/[^/]*\\.cpp$")
  if(NOT _srcs)
    return()
  endif()
  add_library(quillo_${name} STATIC ${_srcs})
  target_include_directories(quillo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM M_DEPENDS PREPEND quillo_)
  target_link_libraries(quillo_${name} PUBLIC ${M_DEPENDS} ${M_LIBS})
  target_compile_definitions(quillo_${name} PRIVATE QUILLO_RESOURCE_DIR="${QUILLO_RESOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QUILLO_ENGINE_MODULES quillo_${name})
endfunction()

# The user-interface library of a module: every .cpp of src/<module>/ui, as
# quillo_<module>_ui. It links the module's engine half, the window layer,
# the ui libraries it names (UI_DEPENDS, by module name) and Qt Widgets
# (privately: no header outside owl's private ones shows Qt).
# quillo_add_ui_module(module [UI_DEPENDS modules...] [QT_COMPONENTS components...])
function(quillo_add_ui_module module)
  cmake_parse_arguments(U "" "" "UI_DEPENDS;QT_COMPONENTS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  set(_target quillo_${module}_ui)
  add_library(${_target} STATIC ${_srcs})
  target_include_directories(${_target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM U_UI_DEPENDS REPLACE "^(.+)$" "quillo_\\1_ui")
  set(_qt Qt6::Widgets)
  foreach(_c IN LISTS U_QT_COMPONENTS)
    list(APPEND _qt Qt6::${_c})
  endforeach()
  list(REMOVE_DUPLICATES _qt)
  target_link_libraries(${_target} PUBLIC ${U_UI_DEPENDS} quillo_owl quillo_engine PRIVATE ${_qt})
endfunction()

# One GoogleTest executable per module: every .cpp of the test folder and of
# its sub-folders (which mirror the module's sub-folders); the test folder is
# on the include path, so a sub-folder's tests reach the module's helpers.
# With QT the tests run in one offscreen Qt application made by
# tests/common/QtTestMain.cpp and may use Qt Widgets and the window layer.
# quillo_add_test(name [QT] [LIBS libs...])
function(quillo_add_test name)
  cmake_parse_arguments(T "QT" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
       "${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  if(T_QT)
    add_executable(test_${name} ${_srcs} ${PROJECT_SOURCE_DIR}/tests/common/QtTestMain.cpp)
    target_link_libraries(test_${name} PRIVATE ${T_LIBS} quillo_owl quillo_engine Qt6::Widgets GTest::gtest
                          GTest::gmock)
  else()
    add_executable(test_${name} ${_srcs})
    target_link_libraries(test_${name} PRIVATE quillo_engine ${T_LIBS} GTest::gtest GTest::gmock)
    if(NOT T_LIBS MATCHES "gtest_main|own_main")
      target_link_libraries(test_${name} PRIVATE GTest::gtest_main)
    endif()
  endif()
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(test_${name} PRIVATE
    QUILLO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUILLO_RESOURCE_DIR="${QUILLO_RESOURCE_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLO_RESOURCE_DIR=${QUILLO_RESOURCE_DIR}")
endfunction()
