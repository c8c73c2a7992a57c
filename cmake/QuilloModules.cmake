# One static library per module. The sources are every .cpp of the module's folder
# (not its ui/ subfolder, which is the module's Qt half and builds separately).
# quillo_add_module(name [LIBS libs...])
function(quillo_add_module name)
  cmake_parse_arguments(M "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_library(quillo_${name} STATIC ${_srcs})
  target_include_directories(quillo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(quillo_${name} PUBLIC ${M_LIBS})
  target_compile_definitions(quillo_${name} PRIVATE QUILLO_RESOURCE_DIR="${QUILLO_RESOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY QUILLO_ENGINE_MODULES quillo_${name})
endfunction()

# One GoogleTest executable per module: every .cpp of the test folder.
# quillo_add_test(name [LIBS libs...])
function(quillo_add_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${name} ${_srcs})
  target_link_libraries(test_${name} PRIVATE quillo_engine ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_LIBS MATCHES "gtest_main|own_main")
    target_link_libraries(test_${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(test_${name} PRIVATE
    QUILLO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    QUILLO_RESOURCE_DIR="${QUILLO_RESOURCE_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLO_RESOURCE_DIR=${QUILLO_RESOURCE_DIR}")
endfunction()
