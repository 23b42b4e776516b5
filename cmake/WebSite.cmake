# Lays out the page (cmake -P): stages the assets into the data packages,
# copies the page's own files and writes the service worker's list of what
# it keeps for playing offline. Run by the facefold_site target of Web.cmake.
#   SOURCE     the source tree           HOST_ASSETS  assets made by the host build
#   STAGE      a scratch folder          SITE         where the page goes
#   FONTS      the system's font folder  PACKAGER, PYTHON  emscripten's file packager
#   FONTTOOLS_PYTHON  a Python with fontTools (Debian: python3-fonttools)
#   GLYPHS_TOOL  the host build's facefold_glyphs, which makes the glyph fields

file(REMOVE_RECURSE ${STAGE})
# The first screen: every shipped text and picture but the boards' other
# picture sets, the table's pictures and the sounds.
file(COPY ${SOURCE}/assets/ DESTINATION ${STAGE}/first/assets)
# The mip levels made beside each picture are raw pixels, many times the
# picture's download: the page makes them from the picture as it loads it.
# The page makes its own glyph fields and font cuts (below), for its own fonts.
file(COPY ${HOST_ASSETS}/ DESTINATION ${STAGE}/first/generated PATTERN "*.svg" EXCLUDE PATTERN "*.mips" EXCLUDE
     PATTERN "glyphs.sdf" EXCLUDE PATTERN "fonts" EXCLUDE)
# Each other board's picture set is a package of its own, "chars-<set>",
# fetched when that board is chosen (see PageOptions::packagesOnDemand).
set(packages first table later)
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
# The table's pictures (the portraits, the clues, the match screen's own, the
# set-up panel's board previews, the roulette's) come in the table package,
# fetched as soon as the first frame is on screen; the first screen shows
# none of them. Its list tells the page which pictures to expect (see
# PageOptions::laterPackages); a match waits for them.
set(tablePictures chars/default chars/ask clues menu/boards ui/arrow ui/cara ui/cards ui/confetti ui/cross ui/cruz
    ui/gear ui/hint ui/log ui/lose ui/trophy ui/wheel ui/light ui/radial)
# The menu's own among them: its buttons' marks and the default board's four
# faces beside its title.
set(firstScreenPictures clues/si clues/no menu/boards/0/1 menu/boards/0/2 menu/boards/0/3 menu/boards/0/4)
set(tableList "")
foreach(entry IN LISTS tablePictures)
  if(IS_DIRECTORY ${STAGE}/first/generated/${entry})
    file(GLOB_RECURSE pictures RELATIVE ${STAGE}/first/generated ${STAGE}/first/generated/${entry}/*.png)
  elseif(EXISTS ${STAGE}/first/generated/${entry}.png)
    set(pictures ${entry}.png)
  else()
    message(FATAL_ERROR "the table's picture ${entry} is not among the host build's assets")
  endif()
  foreach(picture IN LISTS pictures)
    string(REGEX REPLACE "\\.png$" "" resource ${picture})
    list(FIND firstScreenPictures ${resource} stays)
    if(stays GREATER -1)
      continue()
    endif()
    get_filename_component(folder ${STAGE}/table/generated/${picture} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(RENAME ${STAGE}/first/generated/${picture} ${STAGE}/table/generated/${picture})
    string(APPEND tableList "${resource}\n")
  endforeach()
endforeach()
file(WRITE ${STAGE}/first/packages/table.list "${tableList}")
file(WRITE ${STAGE}/table/packages/table.ready "")
# The sounds come in the later package, fetched once the first frame is on
# screen. A package's arrival is told by its ".ready" file (see
# PageOptions::laterPackages).
file(MAKE_DIRECTORY ${STAGE}/later/generated)
file(RENAME ${STAGE}/first/generated/sounds ${STAGE}/later/generated/sounds)
file(WRITE ${STAGE}/later/packages/later.ready "")
# The characters of the game's texts, by language (cmake/WebTexts.py): the
# few Chinese ones shown in every language (the support line's prefix, the
# name of the language on its flag), the other languages' names on their
# flags and the signs the code writes itself come with them.
set(everywhere "客服邮箱：中文")
set(written "English Español Français Deutsch Italiano Português Nederlands Polski ×·…−–")
execute_process(COMMAND ${PYTHON} ${SOURCE}/cmake/WebTexts.py ${STAGE}/texts "${everywhere}${written}"
                        ${SOURCE}/assets/loc.xml ${SOURCE}/assets/user_loc.xml
                OUTPUT_VARIABLE glyphLanguages OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the characters of the game's texts could not be listed (${status})")
endif()
string(REPLACE "\n" ";" glyphLanguages "${glyphLanguages}")
# The Latin fonts cut to those characters (the whole fonts are 1.5 MB of
# scripts the game never writes), and the few Chinese characters of every
# language in a small cut of the Chinese font, so that only a player who
# chooses Chinese fetches all of it (see PageOptions::cjkEverywhereFont). The
# Latin cuts sit where the renderer looks for the fonts on a desktop.
set(cuts ${STAGE}/cuts)
file(MAKE_DIRECTORY ${cuts})
foreach(font DejaVuSans DejaVuSans-Bold)
  execute_process(COMMAND ${FONTTOOLS_PYTHON} -m fontTools.subset ${FONTS}/dejavu/${font}.ttf
                          --text-file=${STAGE}/texts/latin.txt --no-hinting --layout-features=kern
                          --output-file=${cuts}/${font}.ttf
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "fontTools could not cut ${font} (${status})")
  endif()
endforeach()
execute_process(COMMAND ${FONTTOOLS_PYTHON} -m fontTools.subset ${FONTS}/wqy/wqy-microhei.ttc --font-number=0
                        --text=${everywhere} --no-hinting --layout-features= --output-file=${cuts}/cjk-everywhere.ttf
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fontTools could not cut the Chinese font (${status})")
endif()
file(COPY ${cuts}/DejaVuSans.ttf ${cuts}/DejaVuSans-Bold.ttf DESTINATION ${STAGE}/first/usr/share/fonts/truetype/dejavu)
file(COPY ${cuts}/cjk-everywhere.ttf DESTINATION ${STAGE}/first/fonts)
# The glyph fields, made with those very cuts: the first package holds what
# every first screen draws (English, the signs, the flags' names); each other
# language's come in a package of their own, "glyphs-<tag>", fetched when the
# game shows that language (see PageOptions::shownLanguage).
execute_process(COMMAND ${GLYPHS_TOOL} --page ${cuts} ${STAGE}/first/generated/glyphs.sdf ${STAGE}/texts/first.txt
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the first screen's glyph fields could not be made (${status})")
endif()
set(glyphList "")
foreach(tag IN LISTS glyphLanguages)
  file(MAKE_DIRECTORY ${STAGE}/glyphs-${tag}/generated/glyphs)
  execute_process(COMMAND ${GLYPHS_TOOL} --page ${cuts} ${STAGE}/glyphs-${tag}/generated/glyphs/${tag}.sdf
                          ${STAGE}/texts/${tag}.txt
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the glyph fields of ${tag} could not be made (${status})")
  endif()
  file(WRITE ${STAGE}/glyphs-${tag}/packages/glyphs-${tag}.ready "")
  list(APPEND packages glyphs-${tag})
  list(APPEND onDemand glyphs-${tag}.js glyphs-${tag}.data)
  string(APPEND glyphList "${tag}\n")
endforeach()
file(WRITE ${STAGE}/first/packages/glyphs.list "${glyphList}")

# Packages of an earlier build that this one no longer makes.
file(GLOB stale ${SITE}/glyphs-*.js ${SITE}/glyphs-*.data ${SITE}/chars-*.js ${SITE}/chars-*.data)
if(stale)
  file(REMOVE ${stale})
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
    first.js first.data table.js table.data later.js later.data ${hostPages})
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
