# The character portraits and their companion pictures are drawn by code
# (src/content/PortraitArt) and rasterized at build time into
# ${CMAKE_BINARY_DIR}/assets, which the game searches after assets/.

find_program(FACEFOLD_RSVG_CONVERT rsvg-convert)
if(NOT FACEFOLD_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert was not found: the portraits are rasterized with it. "
                      "Install the Debian package librsvg2-bin (apt-get install librsvg2-bin, or run scripts/deps).")
endif()

# Each PNG then gets a palette of at most 256 colours (pngquant): the same
# look at about a third of the bytes, for the install and the page alike.
find_program(FACEFOLD_PNGQUANT pngquant)
if(NOT FACEFOLD_PNGQUANT)
  message(FATAL_ERROR "pngquant was not found: the portraits are narrowed to a palette with it. "
                      "Install the Debian package pngquant (apt-get install pngquant, or run scripts/deps).")
endif()

# The mip levels are made beside each picture from its PNG, decoded with stb_image.
find_path(FACEFOLD_STB_DIR stb_image.h PATH_SUFFIXES stb)
if(NOT FACEFOLD_STB_DIR)
  message(FATAL_ERROR "stb_image.h was not found: the portraits' mip levels are made with it. "
                      "Install the Debian package libstb-dev (apt-get install libstb-dev, or run scripts/deps).")
endif()
add_executable(facefold_portraits tools/portraits/main.cpp tools/portraits/StbImage.cpp)
target_link_libraries(facefold_portraits PRIVATE ff_art ff_render facefold_warnings)
target_include_directories(facefold_portraits SYSTEM PRIVATE ${FACEFOLD_STB_DIR})
# Third-party code: its warnings are not ours.
set_source_files_properties(tools/portraits/StbImage.cpp PROPERTIES COMPILE_OPTIONS "-w")

set(FACEFOLD_PORTRAITS_STAMP ${CMAKE_BINARY_DIR}/portraits.stamp)
# The tool skips pictures whose SVG is unchanged, so a relink of the tool
# after an unrelated game change only rewrites the stamp.
add_custom_command(
  OUTPUT ${FACEFOLD_PORTRAITS_STAMP}
  COMMAND facefold_portraits --rsvg ${FACEFOLD_RSVG_CONVERT} --quantize ${FACEFOLD_PNGQUANT} ${CMAKE_BINARY_DIR}/assets
  COMMAND ${CMAKE_COMMAND} -E touch ${FACEFOLD_PORTRAITS_STAMP}
  DEPENDS facefold_portraits
  COMMENT "Drawing the character portraits into ${CMAKE_BINARY_DIR}/assets"
  VERBATIM)
add_custom_target(portraits ALL DEPENDS ${FACEFOLD_PORTRAITS_STAMP})
add_dependencies(facefold portraits)

# docs/characters.png (and its SVG source): kept out of ALL, since it writes
# into the source tree. Run `cmake --build <dir> --target characters_sheet`.
add_custom_target(characters_sheet
  COMMAND facefold_portraits --rsvg ${FACEFOLD_RSVG_CONVERT} --sheet ${CMAKE_CURRENT_SOURCE_DIR}/docs/characters.png
  DEPENDS facefold_portraits
  COMMENT "Drawing docs/characters.png"
  VERBATIM)
