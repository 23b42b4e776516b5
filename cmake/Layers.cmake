# The libraries of src/, each a layer that links only the layers below it.
#
#   ff_layer(<name> [FOLDERS <dir>...] [FILES <file>...] [DEPENDS <target>...]
#            [PRIVATE_DEPENDS <target>...] [CHECK_ONLY])
#
# FOLDERS and FILES are relative to the project's root; a file named in FILES
# belongs to its layer even when its folder belongs to another. DEPENDS may
# name only layers made before this one (so layers cannot form a cycle) and
# targets from outside the project. A CHECK_ONLY layer makes no library (the
# page's backend, in a build for this machine): its includes are still checked.
#
# ff_check_layers() then adds two checks to the build:
#   - `layers` runs cmake/CheckLayers.cmake over every source of src/ whenever
#     one changes: a quoted include of a header from a layer that is not this
#     one nor below it fails the build, and so does a file of no layer;
#   - one program per layer links the whole of its library with only the
#     layers below it, so a call upward is an undefined reference.

set_property(GLOBAL PROPERTY FF_LAYERS "")

function(ff_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CHECK_ONLY" "" "FOLDERS;FILES;DEPENDS;PRIVATE_DEPENDS")
  get_property(layers GLOBAL PROPERTY FF_LAYERS)
  set(below "")
  foreach(dep IN LISTS arg_DEPENDS arg_PRIVATE_DEPENDS)
    get_property(known GLOBAL PROPERTY FF_LAYER_${dep}_DEFINED SET)
    if(known)
      get_property(dep_below GLOBAL PROPERTY FF_LAYER_${dep}_BELOW)
      list(APPEND below ${dep} ${dep_below})
    elseif(dep MATCHES "^(ff_|facefold_)")
      message(FATAL_ERROR "layer ${name} depends on ${dep}, which is no layer made before it")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES below)
  set_property(GLOBAL APPEND PROPERTY FF_LAYERS ${name})
  set_property(GLOBAL PROPERTY FF_LAYER_${name}_DEFINED TRUE)
  set_property(GLOBAL PROPERTY FF_LAYER_${name}_BELOW "${below}")
  set_property(GLOBAL PROPERTY FF_LAYER_${name}_FOLDERS "${arg_FOLDERS}")
  set_property(GLOBAL PROPERTY FF_LAYER_${name}_FILES "${arg_FILES}")
  if(arg_CHECK_ONLY)
    return()
  endif()

  set(sources "")
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  # Files claimed by another layer's FILES stay out of this one.
  get_property(claimed GLOBAL PROPERTY FF_CLAIMED_FILES)
  foreach(file IN LISTS claimed)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  foreach(file IN LISTS arg_FILES)
    if(file MATCHES "\\.cpp$")
      list(APPEND sources ${PROJECT_SOURCE_DIR}/${file})
    endif()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    # The sanitizers' default options (link_libraries, in a sanitized build)
    # belong in programs, not in archives: a whole archive would bring a
    # second copy into the link check.
    get_target_property(linked ${name} LINK_LIBRARIES)
    if(linked)
      list(REMOVE_ITEM linked facefold_sanitizer_defaults)
      set_property(TARGET ${name} PROPERTY LINK_LIBRARIES "${linked}")
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS} PRIVATE ${arg_PRIVATE_DEPENDS} facefold_warnings)
    set_property(GLOBAL APPEND PROPERTY FF_LINKED_LAYERS ${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${arg_DEPENDS} ${arg_PRIVATE_DEPENDS})
  endif()
endfunction()

# Names files that belong to a layer made later than their folder's layer
# (call before either ff_layer).
function(ff_claim_files)
  set_property(GLOBAL APPEND PROPERTY FF_CLAIMED_FILES ${ARGN})
endfunction()

function(ff_check_layers)
  get_property(layers GLOBAL PROPERTY FF_LAYERS)
  set(table "set(FF_LAYERS \"${layers}\")\n")
  foreach(layer IN LISTS layers)
    foreach(what BELOW FOLDERS FILES)
      get_property(value GLOBAL PROPERTY FF_LAYER_${layer}_${what})
      string(APPEND table "set(FF_LAYER_${layer}_${what} \"${value}\")\n")
    endforeach()
  endforeach()
  set(table_file ${CMAKE_BINARY_DIR}/layers/table.cmake)
  file(WRITE ${table_file}.new "${table}")
  file(COPY_FILE ${table_file}.new ${table_file} ONLY_IF_DIFFERENT)
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.hpp)
  set(stamp ${CMAKE_BINARY_DIR}/layers/checked.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTABLE=${table_file} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${checked} ${table_file} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that every include of src/ stays in its layer or below"
    VERBATIM)
  add_custom_target(layers ALL DEPENDS ${stamp})

  # The link check needs a native link of whole archives: not in the page's
  # build, nor under the fuzzers' coverage hooks.
  if(EMSCRIPTEN OR FACEFOLD_FUZZ)
    return()
  endif()
  get_property(linked GLOBAL PROPERTY FF_LINKED_LAYERS)
  foreach(layer IN LISTS linked)
    add_executable(links_${layer} ${PROJECT_SOURCE_DIR}/cmake/LinkCheck.cpp)
    target_link_libraries(links_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
    set_target_properties(links_${layer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
  endforeach()
endfunction()
