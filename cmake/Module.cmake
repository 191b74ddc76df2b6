# zek_module(<name> PACKAGE <folder> SOURCES <file>... LIBRARIES <target>...)
#
# An extension module that exports PyInit_<name> alone. It is installed, with the folder `skin`
# if it has one, into that package folder of the receiver's Python tree.
function(zek_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" PACKAGE "SOURCES;LIBRARIES")
  set(exports "${CMAKE_CURRENT_BINARY_DIR}/exports.map")
  file(CONFIGURE OUTPUT "${exports}" CONTENT "{ global: PyInit_${name}; local: *; };\n")

  add_library(${name} MODULE ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" LINK_DEPENDS "${exports}")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${exports}")

  set(destination "lib/enigma2/python/${arg_PACKAGE}")
  install(TARGETS ${name} LIBRARY DESTINATION "${destination}")
  if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/skin")
    install(DIRECTORY skin DESTINATION "${destination}")
  endif()
endfunction()

# zek_logic(<name> <file>...)
#
# The part of a module that decides: plain C++ without Python, which the unit tests link too.
function(zek_logic name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC zek_system)
endfunction()
