# Refuses an include that runs up the layers of cmake/layers.cmake: a file under src/<folder>
# may include only headers of its own folder and of the folders beneath it.
#   cmake -P scripts/check-layers.cmake
#   cmake -DPEMBERIC_CHECKED_SOURCES=<folder> -P scripts/check-layers.cmake   (another src/ folder)
# An include is judged by the file the compiler would take for it, in every form the compiler
# accepts: in quotes or angle brackets, through "..", "./" or doubled slashes, with blanks or a
# comment after the "#" (or its digraph "%:"), include_next and import alike. A header named by a
# macro cannot be followed here, and is refused: name the header itself.
cmake_minimum_required(VERSION 3.25)
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include(${root}/cmake/layers.cmake)
if(DEFINED PEMBERIC_CHECKED_SOURCES)
  get_filename_component(src "${PEMBERIC_CHECKED_SOURCES}" ABSOLUTE)
else()
  set(src "${root}/src")
endif()

# The layer of a path relative to src/ (the longest folder that contains it), or -1.
function(layer_of path out)
  set(found -1)
  set(found_length 0)
  set(index 0)
  foreach(layer IN LISTS PEMBERIC_LAYERS)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/" AND length GREATER found_length)
      set(found ${index})
      set(found_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Whether a path relative to src/ lies in the class tool's parts (PEMBERIC_CLASS_TOOL_PARTS).
function(in_class_tool path out)
  set(found FALSE)
  foreach(part IN LISTS PEMBERIC_CLASS_TOOL_PARTS)
    string(FIND "${path}" "${part}" at)
    if(at EQUAL 0)
      set(found TRUE)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The file under src/ that the compiler takes for `header`, included in `form` ("quote" or
# "angle") by `source` (relative to src/), as a path relative to src/; empty where it lies outside
# src/ (a system or Qt header). A quoted header is looked for beside the file that includes it
# first, then, as an angle-bracketed one, under src/, the include folder of every target; where
# neither is there, the name as it stands under src/ is judged, as a header made in the build.
function(included_file source header form out)
  get_filename_component(beside "${src}/${source}" DIRECTORY)
  set(candidates "${src}/${header}")
  if(form STREQUAL "quote")
    set(candidates "${beside}/${header}" "${src}/${header}")
  endif()
  set(taken "")
  foreach(candidate IN LISTS candidates)
    cmake_path(NORMAL_PATH candidate)
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      set(taken "${candidate}")
      break()
    endif()
  endforeach()
  if(taken STREQUAL "")
    set(taken "${src}/${header}")
    cmake_path(NORMAL_PATH taken)
  endif()
  cmake_path(IS_PREFIX src "${taken}" NORMALIZE inside)
  set(relative "")
  if(inside)
    file(RELATIVE_PATH relative "${src}" "${taken}")
  endif()
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${src} ${src}/*.h ${src}/*.hh ${src}/*.hpp ${src}/*.inc
     ${src}/*.ipp ${src}/*.cpp ${src}/*.cc ${src}/*.cxx)
set(violations "")
foreach(source IN LISTS sources)
  layer_of("${source}" own)
  if(own EQUAL -1)
    string(APPEND violations "  src/${source} is in no layer of cmake/layers.cmake\n")
    continue()
  endif()
  file(READ ${src}/${source} text)
  # A list splits at ";", and a directive goes on past a backslash at the end of its line.
  string(REPLACE ";" " " text "${text}")
  string(REPLACE "\\\n" "" text "${text}")
  string(REGEX MATCHALL "\n[ \t]*(#|%:)[^\n]*" directives "\n${text}")
  foreach(line IN LISTS directives)
    # Comments between the words of a directive are blanks to the compiler.
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " line "${line}")
    string(REGEX REPLACE "//.*" "" line "${line}")
    if(NOT line MATCHES "^[ \t\n]*(#|%:)[ \t]*(include_next|include|import)([^A-Za-z0-9_].*)?$")
      continue()
    endif()
    string(STRIP "${CMAKE_MATCH_3}" argument)
    if(argument MATCHES "^\"([^\"]*)\"")
      set(form quote)
    elseif(argument MATCHES "^<([^>]*)>")
      set(form angle)
    else()
      string(STRIP "${line}" shown)
      string(APPEND violations
             "  src/${source} has \"${shown}\": a header named by a macro cannot be judged; "
             "name the header itself\n")
      continue()
    endif()
    set(written "${CMAKE_MATCH_1}")
    included_file("${source}" "${written}" ${form} header)
    if(header STREQUAL "")
      continue()
    endif()
    layer_of("${header}" used)
    if(used GREATER own)
      list(GET PEMBERIC_LAYERS ${own} own_name)
      list(GET PEMBERIC_LAYERS ${used} used_name)
      string(APPEND violations
             "  src/${source} includes \"${written}\" (src/${header}): ${own_name} may not use "
             "${used_name}, which lies above it\n")
    endif()
    # The class tool's parts stand on the platform layer alone.
    in_class_tool("${source}" tool_source)
    in_class_tool("${header}" tool_header)
    if(tool_source AND used GREATER 0 AND NOT tool_header AND
       NOT header STREQUAL "records/record_files.h")
      string(APPEND violations
             "  src/${source} includes \"${written}\" (src/${header}): the class tool's parts "
             "(PEMBERIC_CLASS_TOOL_PARTS) use only the platform layer, each other and "
             "records/record_files.h\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run up the layers (README, \"Layout\"):\n${violations}")
endif()
