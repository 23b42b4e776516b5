# The page: the game built with emscripten into build/web/site/ (index.html,
# its script and style sheet, the loader facefold.js, facefold.wasm, the data
# packages, the manifest, the service worker, icons, the host's _headers):
# that folder holds the page's own files only and is what a server serves. Included from the top CMakeLists.txt for an
# emscripten toolchain (the `web` preset).
#
# The pictures, sounds and glyph fields made at build time come from tools
# that run on this machine: a build of the game for this machine is made in
# build/web/host (its game libraries only, no tests) to make them.

# FACEFOLD_HOST_ASSETS names the assets folder of a desktop build that is
# already made (scripts/test passes its own): then none is built here.
set(FACEFOLD_HOST_ASSETS "" CACHE PATH "the assets folder of a finished desktop build, made again when empty")
if(FACEFOLD_HOST_ASSETS)
  foreach(made glyphs.sdf sounds chars)
    if(NOT EXISTS ${FACEFOLD_HOST_ASSETS}/${made})
      message(FATAL_ERROR "FACEFOLD_HOST_ASSETS=${FACEFOLD_HOST_ASSETS} holds no ${made}: build that desktop build first")
    endif()
  endforeach()
  set(FACEFOLD_HOST_ASSETS_DIR ${FACEFOLD_HOST_ASSETS})
  add_custom_target(facefold_host_assets)
else()
  include(ExternalProject)
  set(FACEFOLD_HOST_DIR ${CMAKE_BINARY_DIR}/host)
  set(FACEFOLD_HOST_ASSETS_DIR ${FACEFOLD_HOST_DIR}/assets)
  ExternalProject_Add(facefold_host_assets
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${FACEFOLD_HOST_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DFACEFOLD_TESTS=OFF -DFACEFOLD_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${FACEFOLD_HOST_DIR} --target sounds portraits glyphs -j 3
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endif()

find_path(FACEFOLD_STB_DIR stb_truetype.h PATHS /usr/include PATH_SUFFIXES stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(FACEFOLD_FONT_DIR /usr/share/fonts/truetype)

# The page draws with the renderer the window draws with (src/platform/gl/,
# in its GLSL ES 3.00 dialect, with its fonts, glyph fields and pictures) and
# plays through the same sound output (src/platform/openal/, emscripten's
# OpenAL); it includes nothing of the window backend.
ff_layer(facefold_gl FOLDERS src/platform/gl DEPENDS ff_render)
target_include_directories(facefold_gl SYSTEM PRIVATE ${FACEFOLD_STB_DIR})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/gl/StbImplementation.cpp PROPERTIES COMPILE_OPTIONS "-w")
ff_layer(facefold_openal FOLDERS src/platform/openal DEPENDS ff_audio)
ff_layer(facefold_web FOLDERS src/platform/web DEPENDS ff_app ff_host facefold_gl facefold_openal facefold_platform)
# The window's backend is not built here; its includes are checked all the same.
ff_layer(facefold_desktop FOLDERS src/platform/desktop DEPENDS ff_app ff_host facefold_beast facefold_gl facefold_openal CHECK_ONLY)
ff_check_layers()

add_executable(facefold ${CMAKE_SOURCE_DIR}/apps/facefold/web/main.cpp)
target_link_libraries(facefold PRIVATE facefold_app facefold_web facefold_warnings)
set(FACEFOLD_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(facefold PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${FACEFOLD_SITE})
target_link_options(facefold PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1 -lopenal -lwebsocket.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=[FS_createPath,FS_createDataFile,addRunDependency,removeRunDependency,ccall,UTF8ToString]
  "$<$<CONFIG:Release>:-O3>" "$<$<CONFIG:Release>:--closure=0>")
add_dependencies(facefold facefold_host_assets)

# The data packages: what the first screen needs (the shipped texts, the
# menu's pictures, the default board's picture set, the Latin fonts, the
# Chinese characters every language shows and the glyph fields); the sounds,
# fetched once the first frame is on screen; each other board's picture set,
# fetched when that board is chosen. The Chinese font is a plain file
# fetched when a text first needs it.
set(FACEFOLD_STAGE ${CMAKE_BINARY_DIR}/stage)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# fontTools cuts the Chinese font; Debian's package serves the system's Python.
set(FACEFOLD_FONTTOOLS_PYTHON "")
foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
  execute_process(COMMAND ${candidate} -c "import fontTools.subset" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(FACEFOLD_FONTTOOLS_PYTHON ${candidate})
    break()
  endif()
endforeach()
if(NOT FACEFOLD_FONTTOOLS_PYTHON)
  message(FATAL_ERROR "the page needs fontTools: apt-get install python3-fonttools (scripts/deps does)")
endif()
set(FACEFOLD_FILE_PACKAGER ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
if(NOT EXISTS ${FACEFOLD_FILE_PACKAGER})
  set(FACEFOLD_FILE_PACKAGER /usr/share/emscripten/tools/file_packager.py)
endif()
add_custom_target(facefold_site ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DHOST_ASSETS=${FACEFOLD_HOST_ASSETS_DIR}
          -DSTAGE=${FACEFOLD_STAGE} -DSITE=${FACEFOLD_SITE} -DFONTS=${FACEFOLD_FONT_DIR}
          -DPACKAGER=${FACEFOLD_FILE_PACKAGER} -DPYTHON=${Python3_EXECUTABLE}
          -DFONTTOOLS_PYTHON=${FACEFOLD_FONTTOOLS_PYTHON}
          -P ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
  DEPENDS facefold
  COMMENT "Laying out the page in ${FACEFOLD_SITE}"
  VERBATIM)

# The floor of the page's start (the browser test times both): a bare GLFW
# page on WebGL 2 that clears once, in build/web/bench/.
add_executable(facefold_floor ${CMAKE_SOURCE_DIR}/bench/web/Floor.cpp)
set_target_properties(facefold_floor PROPERTIES OUTPUT_NAME floor SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_options(facefold_floor PRIVATE -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
                    "$<$<CONFIG:Release>:-O3>")
add_custom_command(TARGET facefold_floor POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/floor.html ${CMAKE_BINARY_DIR}/bench/floor.html
  VERBATIM)
add_dependencies(facefold_site facefold_floor)
