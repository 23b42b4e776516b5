# The window backend: GLFW for the window and input, OpenGL 3.3 core for
# drawing (the renderer of src/platform/gl/, stb for its pictures and fonts),
# OpenAL for sound (src/platform/openal/). Only those folders and
# src/platform/desktop/ see these libraries; the game stays portable.
# Included from the top CMakeLists.txt once the `facefold` executable exists.

find_package(PkgConfig QUIET)
find_package(glfw3 3.3 CONFIG QUIET)
if(NOT TARGET glfw AND PKG_CONFIG_FOUND)
  pkg_check_modules(FACEFOLD_GLFW QUIET IMPORTED_TARGET glfw3)
  if(TARGET PkgConfig::FACEFOLD_GLFW)
    add_library(glfw ALIAS PkgConfig::FACEFOLD_GLFW)
  endif()
endif()
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL QUIET)
find_package(OpenAL QUIET)
if(NOT TARGET OpenAL::OpenAL AND PKG_CONFIG_FOUND)
  pkg_check_modules(FACEFOLD_OPENAL QUIET IMPORTED_TARGET openal)
  if(TARGET PkgConfig::FACEFOLD_OPENAL)
    add_library(OpenAL::OpenAL ALIAS PkgConfig::FACEFOLD_OPENAL)
  endif()
endif()
find_path(FACEFOLD_STB_DIR stb_truetype.h PATH_SUFFIXES stb)

set(_desktop_missing "")
if(NOT TARGET glfw)
  list(APPEND _desktop_missing "GLFW 3.3 (libglfw3-dev)")
endif()
if(NOT TARGET OpenGL::GL)
  list(APPEND _desktop_missing "OpenGL (libgl-dev)")
endif()
if(NOT TARGET OpenAL::OpenAL)
  list(APPEND _desktop_missing "OpenAL (libopenal-dev)")
endif()
if(NOT FACEFOLD_STB_DIR)
  list(APPEND _desktop_missing "stb (libstb-dev)")
endif()
if(_desktop_missing)
  list(JOIN _desktop_missing ", " _desktop_missing)
  message(WARNING "facefold: building without a window (missing ${_desktop_missing}); scripts/deps installs them")
  return()
endif()

# The renderer, fonts and pictures the window and the page share.
ff_layer(facefold_gl FOLDERS src/platform/gl DEPENDS ff_render OpenGL::GL)
target_include_directories(facefold_gl SYSTEM PRIVATE ${FACEFOLD_STB_DIR})
# The stb implementations are third-party code: their warnings are not ours.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/platform/gl/StbImplementation.cpp
                            PROPERTIES COMPILE_OPTIONS "-w")
# The sound output the window and the page share.
ff_layer(facefold_openal FOLDERS src/platform/openal DEPENDS ff_audio PRIVATE_DEPENDS OpenAL::OpenAL)

ff_layer(facefold_desktop FOLDERS src/platform/desktop DEPENDS ff_app ff_host facefold_beast facefold_gl facefold_openal
         PRIVATE_DEPENDS glfw)

target_link_libraries(facefold PRIVATE facefold_desktop)

# The few Chinese characters shown in every language (the support line's
# prefix, the name of the language on its flag) come from a small cut of the
# Chinese font, tried before the whole font (FontFiles::WithCjkCut): only a
# player who chooses Chinese reads its 5 MB. The page makes the same cut.
set(FACEFOLD_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(FACEFOLD_CJK_CUT ${CMAKE_BINARY_DIR}/assets/fonts/cjk-everywhere.ttf)
set(FACEFOLD_CJK_EVERYWHERE "客服邮箱：中文")
# Debian's package serves the system's Python, which may not be the first on the PATH.
find_program(FACEFOLD_PYTHON3 python3)
set(FACEFOLD_CUT_PYTHON "")
foreach(_candidate /usr/bin/python3 ${FACEFOLD_PYTHON3})
  execute_process(COMMAND ${_candidate} -c "import fontTools.subset" RESULT_VARIABLE _fonttools_status
                  OUTPUT_QUIET ERROR_QUIET)
  if(_fonttools_status EQUAL 0)
    set(FACEFOLD_CUT_PYTHON ${_candidate})
    break()
  endif()
endforeach()
set(FACEFOLD_CUT_DEPENDS "")
if(FACEFOLD_CUT_PYTHON AND EXISTS ${FACEFOLD_CJK_FONT})
  add_custom_command(
    OUTPUT ${FACEFOLD_CJK_CUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets/fonts
    COMMAND ${FACEFOLD_CUT_PYTHON} -m fontTools.subset ${FACEFOLD_CJK_FONT} --font-number=0
            --text=${FACEFOLD_CJK_EVERYWHERE} --no-hinting --layout-features= --output-file=${FACEFOLD_CJK_CUT}
    COMMENT "Cutting the Chinese characters every language shows out of the Chinese font"
    VERBATIM)
  set(FACEFOLD_CUT_DEPENDS ${FACEFOLD_CJK_CUT})
else()
  message(WARNING "facefold: no fontTools (python3-fonttools) or no Chinese font: every start reads the whole "
                  "Chinese font; scripts/deps installs them")
endif()

# The distance fields of every character of the game's texts, made once here
# rather than by the window the first time a screen shows them, with the
# window's fonts (the cut included).
add_executable(facefold_glyphs tools/glyphs/main.cpp)
target_link_libraries(facefold_glyphs PRIVATE facefold_gl facefold_warnings)
set(FACEFOLD_GLYPH_BAKE ${CMAKE_BINARY_DIR}/assets/glyphs.sdf)
add_custom_command(
  OUTPUT ${FACEFOLD_GLYPH_BAKE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets
  COMMAND facefold_glyphs ${FACEFOLD_GLYPH_BAKE} ${CMAKE_CURRENT_SOURCE_DIR}/assets/loc.xml
          ${CMAKE_CURRENT_SOURCE_DIR}/assets/user_loc.xml
  DEPENDS facefold_glyphs ${CMAKE_CURRENT_SOURCE_DIR}/assets/loc.xml ${CMAKE_CURRENT_SOURCE_DIR}/assets/user_loc.xml
          ${FACEFOLD_CUT_DEPENDS}
  COMMENT "Making the glyph fields of the game's texts into ${FACEFOLD_GLYPH_BAKE}")
add_custom_target(glyphs ALL DEPENDS ${FACEFOLD_GLYPH_BAKE})
add_dependencies(facefold glyphs)
target_compile_definitions(facefold PRIVATE FACEFOLD_HAS_DESKTOP=1)

# The install (`cmake --install build/default --prefix DIR`, `--strip` for a
# binary without its debug information): bin/facefold, and beside it
# share/facefold/assets (the shipped texts) and share/facefold/generated (what
# the build made). Each picture goes once, as its PNG: the window makes its mip
# levels as it loads it (TextureCache), as the page does, so the raw .mips
# files (nine tenths of the build's assets) and the portraits' SVG sources
# stay in the build tree. So do the sounds' WAV files, which the page plays:
# the window synthesizes every sound as it starts (PlayOptions::sounds).
# The largest install the checks allow, in bytes (tests/install): about 6.9 MB
# today (the binary 2.9 with the desktop's WebSocket transport and its TLS,
# the pictures 2.3, the glyph fields 1.6), with room for some growth.
set(FACEFOLD_INSTALL_MOST_BYTES 7500000)
install(TARGETS facefold RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/assets/ DESTINATION share/facefold/assets)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION share/facefold/generated
        PATTERN "*.mips" EXCLUDE PATTERN "*.svg" EXCLUDE PATTERN "sounds" EXCLUDE)

# Screenshots and benchmarks need an X server; Xvfb gives one without a screen.
find_program(FACEFOLD_XVFB_RUN xvfb-run)
set(FACEFOLD_XVFB_ARGS -a -s "-screen 0 1920x1080x24")

if(FACEFOLD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(_desktop_tests_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/desktop)

  # The renderer's parts that need no display (fonts, glyph fields, pictures,
  # the game's texts in its fonts, its screens at rest).
  file(GLOB _gl_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/gl/*_test.cpp)
  add_executable(gl_tests ${_gl_test_sources})
  target_link_libraries(gl_tests PRIVATE facefold_gl facefold_app GTest::gtest GTest::gtest_main facefold_warnings)
  target_include_directories(gl_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  gtest_discover_tests(gl_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

  # Parts of the window backend that need no display (links, the network, the system language).
  file(GLOB _desktop_test_sources CONFIGURE_DEPENDS ${_desktop_tests_dir}/*_test.cpp)
  list(FILTER _desktop_test_sources EXCLUDE REGEX "(Screenshot|KeptFrame|Quit)_test\\.cpp$")
  add_executable(desktop_tests ${_desktop_test_sources})
  target_link_libraries(desktop_tests PRIVATE facefold_desktop facefold_app GTest::gtest GTest::gtest_main facefold_warnings)
  target_include_directories(desktop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  gtest_discover_tests(desktop_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

  # What `cmake --install` lays out: pictures once, as PNGs, and the whole
  # install under its size (the game's binary needs building first).
  # The size bound is a release install's: a sanitized binary is several times larger.
  set(_install_most_bytes ${FACEFOLD_INSTALL_MOST_BYTES})
  if(FACEFOLD_SANITIZE OR FACEFOLD_FUZZ)
    set(_install_most_bytes 0)
  endif()
  add_test(NAME install.layout
           COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-check
                   -DMOST_BYTES=${_install_most_bytes} -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/CheckInstall.cmake)
  set_tests_properties(install.layout PROPERTIES TIMEOUT 120)

  # Screenshots of the real game, decoded and checked, under Xvfb.
  add_executable(screenshot_tests ${_desktop_tests_dir}/Screenshot_test.cpp ${_desktop_tests_dir}/KeptFrame_test.cpp
                                  ${_desktop_tests_dir}/Quit_test.cpp)
  target_link_libraries(screenshot_tests PRIVATE facefold_desktop facefold_app GTest::gtest GTest::gtest_main facefold_warnings)
  target_include_directories(screenshot_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_compile_definitions(screenshot_tests PRIVATE FACEFOLD_BIN="$<TARGET_FILE:facefold>"
                                                      FACEFOLD_DESKTOP_TESTS_DIR="${_desktop_tests_dir}")
  add_dependencies(screenshot_tests facefold)
  # A frame drawn over the kept one where it changed, against the whole frame;
  # the game's quit closing the window.
  foreach(_case Menu Board WebDialect DamagedMenuFrame TableFrameWithoutSamplesOfItsOwn WebTableFrameOnATargetWithoutAlpha
                Quit)
    if(FACEFOLD_XVFB_RUN)
      add_test(NAME desktop.screenshot.${_case}
               COMMAND ${FACEFOLD_XVFB_RUN} ${FACEFOLD_XVFB_ARGS}
                       $<TARGET_FILE:screenshot_tests> --gtest_filter=*.${_case})
    else()
      add_test(NAME desktop.screenshot.${_case}
               COMMAND sh -c "echo 'skipped: xvfb-run is missing (apt-get install xvfb xauth)'; exit 77")
    endif()
    # Mesa's software driver keeps allocations to the end; they are not leaks of ours.
    set_tests_properties(desktop.screenshot.${_case} PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77 RESOURCE_LOCK xvfb
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endif()

if(FACEFOLD_BENCH)
  find_package(benchmark REQUIRED)
  # The floor: a bare GLFW window that clears, which the game is measured against.
  add_executable(facefold_floor ${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/Floor.cpp)
  target_link_libraries(facefold_floor PRIVATE glfw OpenGL::GL facefold_warnings)
  target_include_directories(facefold_floor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  set_target_properties(facefold_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/floor)
  add_executable(desktop_bench ${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/BenchMain.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/Processes.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/MatchFrame.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/MovingFrame.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/GlyphFields.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/FrameCompare.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/bench/desktop/UiDrawListBuild.cpp)
  target_link_libraries(desktop_bench PRIVATE facefold_desktop facefold_app benchmark::benchmark facefold_warnings glfw OpenGL::GL)
  target_compile_definitions(desktop_bench PRIVATE FACEFOLD_BIN="$<TARGET_FILE:facefold>"
                                                   FACEFOLD_FLOOR_BIN="$<TARGET_FILE:facefold_floor>")
  target_include_directories(desktop_bench SYSTEM PRIVATE ${FACEFOLD_STB_DIR})
  add_dependencies(desktop_bench facefold facefold_floor)
  # Beside the other benchmarks, so scripts/bench runs it too.
  set_target_properties(desktop_bench PROPERTIES OUTPUT_NAME desktop_bench RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
