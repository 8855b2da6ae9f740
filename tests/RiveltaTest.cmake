# SPDX-License-Identifier: GPL-3.0-or-later
# rivelta_add_qtest(NAME SOURCES a.cpp b.cpp LIBS x y [ENV VAR=value...])
# One QtTest executable, registered with CTest, run on the offscreen platform.
function(rivelta_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  # Fakes and helpers that tests of several folders share.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/shared)
  add_dependencies(${name} test_plugins)
  add_test(NAME ${name} COMMAND ${name})
  # No test may touch the user's own settings, recovery copies or save
  # journals: each gets a config folder and a state folder of its own.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-config/${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state/${name};${T_ENV}"
    TIMEOUT 300)
endfunction()

# Every tst_*.cpp of the calling folder becomes one test linked with LIBS.
function(rivelta_add_qtests_in_folder)
  cmake_parse_arguments(T "" "" "LIBS;EXTRA" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(_t IN LISTS _tests)
    get_filename_component(_n ${_t} NAME_WE)
    rivelta_add_qtest(${_n} SOURCES ${_t} ${T_EXTRA} LIBS ${T_LIBS})
  endforeach()
endfunction()

# rivelta_add_plugin_qtest(NAME PLUGIN BRX_Name SOURCES ... [LIBS ...] [ENV ...])
# A test of a built plugin, loaded by path as a host loads it: built after
# the plugin, with the SDK header on its include path, never linked to it.
function(rivelta_add_plugin_qtest name)
  cmake_parse_arguments(T "" "PLUGIN" "SOURCES;LIBS;ENV" ${ARGN})
  rivelta_add_qtest(${name} SOURCES ${T_SOURCES} LIBS ${T_LIBS} ENV ${T_ENV})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/plugins/sdk)
  add_dependencies(${name} ${T_PLUGIN})
endfunction()
