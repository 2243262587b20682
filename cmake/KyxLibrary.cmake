# SPDX-License-Identifier: GPL-2.0-or-later
# kyx_library(<name> <dir> [deps...] [EXCLUDE <file>...]): a static library of every .cpp in
# <dir> (but main.cpp and the files excluded, which form libraries of their own), its headers
# included from src/, as in "console/conio.h".
function(kyx_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(file ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${dir}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
endfunction()
