# Lays out the page (cmake -P): stages the assets into the data packages,
# copies the page's own files and writes the service worker's list of what
# it keeps for playing offline. Run by the facefold_site target of Web.cmake.
#   SOURCE     the source tree           HOST_ASSETS  assets made by the host build
#   STAGE      a scratch folder          SITE         where the page goes
#   FONTS      the system's font folder  PACKAGER, PYTHON  emscripten's file packager
#   FONTTOOLS_PYTHON  a Python with fontTools (Debian: python3-fonttools)

file(REMOVE_RECURSE ${STAGE})
# The first screen: every shipped text and picture but the boards' other
# picture sets and the sounds.
file(COPY ${SOURCE}/assets/ DESTINATION ${STAGE}/first/assets)
# The mip levels made beside each picture are raw pixels, many times the
# picture's download: the page makes them from the picture as it loads it.
file(COPY ${HOST_ASSETS}/ DESTINATION ${STAGE}/first/generated PATTERN "*.svg" EXCLUDE PATTERN "*.mips" EXCLUDE)
# Each other board's picture set is a package of its own, "chars-<set>",
# fetched when that board is chosen (see PageOptions::packagesOnDemand).
set(packages first later)
set(onDemand "")
file(GLOB boardSets LIST_DIRECTORIES true ${STAGE}/first/generated/chars/*)
foreach(set IN LISTS boardSets)
  get_filename_component(name ${set} NAME)
  if(IS_DIRECTORY ${set} AND NOT name STREQUAL "default")
    file(MAKE_DIRECTORY ${STAGE}/chars-${name}/generated/chars)
    file(RENAME ${set} ${STAGE}/chars-${name}/generated/chars/${name})
    file(WRITE ${STAGE}/chars-${name}/packages/chars-${name}.ready "")
    list(APPEND packages chars-${name})
    list(APPEND onDemand chars-${name}.js chars-${name}.data)
  endif()
endforeach()
# The sounds come in the later package, fetched once the first frame is on
# screen. A package's arrival is told by its ".ready" file (see
# PageOptions::laterPackages).
file(MAKE_DIRECTORY ${STAGE}/later/generated)
file(RENAME ${STAGE}/first/generated/sounds ${STAGE}/later/generated/sounds)
file(WRITE ${STAGE}/later/packages/later.ready "")
# The fonts sit where the renderer looks for them on a desktop, so the glyph
# fields made at build time fit them.
file(COPY ${FONTS}/dejavu/DejaVuSans.ttf ${FONTS}/dejavu/DejaVuSans-Bold.ttf
     DESTINATION ${STAGE}/first/usr/share/fonts/truetype/dejavu)
# The few Chinese characters shown in every language (the support line's
# prefix, the name of the language on its flag) come in a small cut of the
# Chinese font, so that only a player who chooses Chinese fetches all of it
# (see PageOptions::cjkEverywhereFont).
set(everywhere "客服邮箱：中文")
file(MAKE_DIRECTORY ${STAGE}/first/fonts)
execute_process(COMMAND ${FONTTOOLS_PYTHON} -m fontTools.subset ${FONTS}/wqy/wqy-microhei.ttc --font-number=0
                        --text=${everywhere} --no-hinting --layout-features= --output-file=${STAGE}/first/fonts/cjk-everywhere.ttf
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fontTools could not cut the Chinese font (${status})")
endif()

foreach(package IN LISTS packages)
  execute_process(COMMAND ${PYTHON} ${PACKAGER} ${SITE}/${package}.data --preload ${STAGE}/${package}@/
                          --js-output=${SITE}/${package}.js
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the file packager failed on ${package} (${status})")
  endif()
endforeach()
file(MAKE_DIRECTORY ${SITE}/fonts)
file(COPY ${FONTS}/wqy/wqy-microhei.ttc DESTINATION ${SITE}/fonts)

file(COPY ${SOURCE}/web/index.html ${SOURCE}/web/page.js ${SOURCE}/web/page.css ${SOURCE}/web/manifest.webmanifest
     ${SOURCE}/web/icon.svg DESTINATION ${SITE})
# The host's pages (more games, the privacy policy) open beside the page, as
# ./host/<name>.html: a browser follows no link into the page's memory files.
file(REMOVE_RECURSE ${SITE}/host)
file(COPY ${SOURCE}/assets/host DESTINATION ${SITE})
file(GLOB hostPages RELATIVE ${SITE} ${SITE}/host/*.html)
# The response headers a host gives the page; the inline styles of the host's
# pages are allowed by their hashes.
execute_process(COMMAND ${PYTHON} ${SOURCE}/cmake/WebStyleHashes.py ${hostPages} WORKING_DIRECTORY ${SITE}
                OUTPUT_VARIABLE FACEFOLD_HOST_STYLE_HASHES OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the host pages' style hashes could not be made (${status})")
endif()
configure_file(${SOURCE}/web/_headers.in ${SITE}/_headers @ONLY)
foreach(size 192 512)
  if(NOT EXISTS ${SITE}/icon-${size}.png OR ${SOURCE}/web/icon.svg IS_NEWER_THAN ${SITE}/icon-${size}.png)
    execute_process(COMMAND rsvg-convert -w ${size} -h ${size} -o ${SITE}/icon-${size}.png ${SOURCE}/web/icon.svg
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "rsvg-convert could not draw icon-${size}.png")
    endif()
  endif()
endforeach()

# The service worker keeps the files every start needs as it installs, and
# what the page fetches later (a board's pictures, the Chinese font) as it
# comes; its cache is named after all their contents, so a new build
# replaces the old cache.
set(kept index.html page.js page.css manifest.webmanifest icon.svg icon-192.png icon-512.png facefold.js facefold.wasm
    first.js first.data later.js later.data ${hostPages})
set(digest "")
foreach(f IN LISTS kept onDemand ITEMS fonts/wqy-microhei.ttc)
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
