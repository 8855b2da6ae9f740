# SPDX-License-Identifier: GPL-3.0-or-later
# rivelta_add_plugin(BRX_Name CORE brx_name_core ENTRY plugin_entry.cpp
#                    SOURCES a.cpp a.h ... [LIBS x ...] [PRIVATE_LIBS y ...])
#
# One shipped output plugin in two targets. CORE is a static library with
# the plugin's logic, which its tests and benchmarks link as well; LIBS are
# public to them, PRIVATE_LIBS are not. BRX_Name is the module the host
# loads: the entry points alone, built from the SDK header, named without a
# "lib" prefix, exporting nothing but what BRX_API marks, built into the
# build's plugin folder and installed into the plugin folder.
function(rivelta_add_plugin name)
  cmake_parse_arguments(P "" "CORE;ENTRY" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT P_CORE OR NOT P_ENTRY OR NOT P_SOURCES)
    message(FATAL_ERROR "rivelta_add_plugin(${name}): CORE, ENTRY and SOURCES are needed")
  endif()

  add_library(${P_CORE} STATIC ${P_SOURCES})
  target_include_directories(${P_CORE} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${P_CORE} PUBLIC ${P_LIBS} PRIVATE ${P_PRIVATE_LIBS})
  set_target_properties(${P_CORE} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

  add_library(${name} MODULE ${P_ENTRY})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/plugins/sdk)
  target_link_libraries(${name} PRIVATE ${P_CORE})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${RIVELTA_PLUGIN_DIR})
  if(APPLE)
    set_target_properties(${name} PROPERTIES SUFFIX ".dylib")
  endif()
  install(TARGETS ${name} LIBRARY DESTINATION ${RIVELTA_INSTALL_PLUGIN_DIR})
endfunction()
