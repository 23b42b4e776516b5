# Which folders of src/platform/ may include which: the portable runtime
# includes no backend and nothing the backends share; the renderer (gl/) and
# the sound output (openal/) include neither backend, as both use them; the
# page (web/) includes nothing of the window (desktop/) nor of the desktop's
# WebSocket transport (beast/), which includes neither backend. Fails with one line
# per include that breaks a rule.
#
#   cmake -DSOURCE=<src/platform> -P BackendHeaders.cmake

cmake_minimum_required(VERSION 3.25)
set(backends desktop web gl openal beast)
set(rules
    "web:desktop|beast"
    "gl:desktop|web|beast"
    "openal:desktop|web|beast"
    "beast:desktop|web|gl|openal")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SOURCE}/${folder} AND NOT folder IN_LIST backends)
    list(APPEND rules "${folder}:desktop|web|gl|openal|beast")
  endif()
endforeach()

set(broken 0)
foreach(rule IN LISTS rules)
  string(REPLACE ":" ";" parts ${rule})
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  file(GLOB_RECURSE sources ${SOURCE}/${folder}/*.cpp ${SOURCE}/${folder}/*.hpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/(${forbidden})/")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH shown ${SOURCE} ${source})
      string(STRIP "${line}" line)
      message(SEND_ERROR "src/platform/${shown}: ${line} (${folder}/ may not include ${forbidden})")
      set(broken 1)
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "a folder of src/platform/ includes a header it may not")
endif()
