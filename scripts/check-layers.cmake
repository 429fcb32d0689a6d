# Refuses an include that runs up the layers of cmake/layers.cmake: a file under src/<folder>
# may include only headers of its own folder and of the folders beneath it.
#   cmake -P scripts/check-layers.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include(${root}/cmake/layers.cmake)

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

file(GLOB_RECURSE sources RELATIVE ${root}/src ${root}/src/*.h ${root}/src/*.cpp)
set(violations "")
foreach(source IN LISTS sources)
  layer_of("${source}" own)
  if(own EQUAL -1)
    string(APPEND violations "  src/${source} is in no layer of cmake/layers.cmake\n")
    continue()
  endif()
  file(STRINGS ${root}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    layer_of("${header}" used)
    if(used GREATER own)
      list(GET PEMBERIC_LAYERS ${own} own_name)
      list(GET PEMBERIC_LAYERS ${used} used_name)
      string(APPEND violations
             "  src/${source} includes \"${header}\": ${own_name} may not use ${used_name}, "
             "which lies above it\n")
    endif()
    # The class tool's parts stand on the platform layer alone.
    in_class_tool("${source}" tool_source)
    in_class_tool("${header}" tool_header)
    if(tool_source AND used GREATER 0 AND NOT tool_header AND
       NOT header STREQUAL "records/record_files.h")
      string(APPEND violations
             "  src/${source} includes \"${header}\": the class tool's parts "
             "(PEMBERIC_CLASS_TOOL_PARTS) use only the platform layer, each other and "
             "records/record_files.h\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run up the layers (README, \"Layout\"):\n${violations}")
endif()
