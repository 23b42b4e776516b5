# Lays out the page (cmake -P): stages the assets into the data packages,
# copies the page's own files and writes the service worker's list of what
# it keeps for playing offline. Run by the facefold_site target of Web.cmake.
#   SOURCE     the source tree           HOST_ASSETS  assets made by the host build
#   STAGE      a scratch folder          SITE         where the page goes
#   FONTS      the system's font folder  PACKAGER, PYTHON  emscripten's file packager

file(REMOVE_RECURSE ${STAGE})
# The first screen: every shipped text and picture but the boards' other
# picture sets and the sounds, which come in the later package.
file(COPY ${SOURCE}/assets/ DESTINATION ${STAGE}/first/assets)
# The mip levels made beside each picture are raw pixels, many times the
# picture's download: the page makes them from the picture as it loads it.
file(COPY ${HOST_ASSETS}/ DESTINATION ${STAGE}/first/generated PATTERN "*.svg" EXCLUDE PATTERN "*.mips" EXCLUDE)
file(GLOB boardSets LIST_DIRECTORIES true ${STAGE}/first/generated/chars/*)
foreach(set IN LISTS boardSets)
  get_filename_component(name ${set} NAME)
  if(IS_DIRECTORY ${set} AND NOT name STREQUAL "default")
    file(MAKE_DIRECTORY ${STAGE}/later/generated/chars)
    file(RENAME ${set} ${STAGE}/later/generated/chars/${name})
  endif()
endforeach()
file(RENAME ${STAGE}/first/generated/sounds ${STAGE}/later/generated/sounds)
# Its arrival is told by this file (see PageOptions::laterPackages).
file(WRITE ${STAGE}/later/packages/later.ready "")
# The fonts sit where the renderer looks for them on a desktop, so the glyph
# fields made at build time fit them.
file(COPY ${FONTS}/dejavu/DejaVuSans.ttf ${FONTS}/dejavu/DejaVuSans-Bold.ttf
     DESTINATION ${STAGE}/first/usr/share/fonts/truetype/dejavu)

foreach(package first later)
  execute_process(COMMAND ${PYTHON} ${PACKAGER} ${SITE}/${package}.data --preload ${STAGE}/${package}@/
                          --js-output=${SITE}/${package}.js
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the file packager failed on ${package} (${status})")
  endif()
endforeach()
file(MAKE_DIRECTORY ${SITE}/fonts)
file(COPY ${FONTS}/wqy/wqy-microhei.ttc DESTINATION ${SITE}/fonts)

file(COPY ${SOURCE}/web/index.html ${SOURCE}/web/manifest.webmanifest ${SOURCE}/web/icon.svg DESTINATION ${SITE})
foreach(size 192 512)
  if(NOT EXISTS ${SITE}/icon-${size}.png OR ${SOURCE}/web/icon.svg IS_NEWER_THAN ${SITE}/icon-${size}.png)
    execute_process(COMMAND rsvg-convert -w ${size} -h ${size} -o ${SITE}/icon-${size}.png ${SOURCE}/web/icon.svg
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "rsvg-convert could not draw icon-${size}.png")
    endif()
  endif()
endforeach()

# The service worker keeps every file of the page; its cache is named after
# their contents, so a new build replaces the old cache.
set(kept index.html manifest.webmanifest icon.svg icon-192.png icon-512.png facefold.js facefold.wasm
    first.js first.data later.js later.data fonts/wqy-microhei.ttc)
set(digest "")
foreach(f IN LISTS kept)
  file(SHA256 ${SITE}/${f} one)
  string(APPEND digest ${one})
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 16 version)
list(TRANSFORM kept PREPEND "\"./")
list(TRANSFORM kept APPEND "\"")
list(JOIN kept ", " FACEFOLD_KEPT_FILES)
set(FACEFOLD_CACHE_VERSION ${version})
configure_file(${SOURCE}/web/sw.js.in ${SITE}/sw.js @ONLY)
