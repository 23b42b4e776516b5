# Installs the build into a scratch prefix and checks what a player gets
# (cmake -P):
#   BUILD  the build tree    PREFIX  a scratch folder (emptied first)
#   MOST_BYTES  the largest install allowed
# Every picture goes once, as a PNG: no .mips file (raw mip levels) and no
# SVG source may reach the install, and each PNG the build made is there.
# No sound goes as a file: the game synthesizes them all as it starts.

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --strip
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()
if(NOT EXISTS ${PREFIX}/bin/facefold)
  message(FATAL_ERROR "the install has no bin/facefold")
endif()

file(GLOB_RECURSE raw ${PREFIX}/*.mips ${PREFIX}/*.svg ${PREFIX}/*.wav)
if(raw)
  list(LENGTH raw count)
  list(GET raw 0 first)
  message(FATAL_ERROR "${count} raw mip, SVG or WAV files in the install, ${first} among them")
endif()

file(GLOB_RECURSE built RELATIVE ${BUILD}/assets ${BUILD}/assets/*.png)
foreach(png IN LISTS built)
  if(NOT EXISTS ${PREFIX}/share/facefold/generated/${png})
    message(FATAL_ERROR "the picture ${png} is missing from the install")
  endif()
endforeach()

set(total 0)
file(GLOB_RECURSE files ${PREFIX}/*)
foreach(f IN LISTS files)
  file(SIZE ${f} size)
  math(EXPR total "${total} + ${size}")
endforeach()
message(STATUS "install: ${total} bytes in ${PREFIX}")
# MOST_BYTES 0: no bound (a sanitized build).
if(MOST_BYTES GREATER 0 AND total GREATER MOST_BYTES)
  message(FATAL_ERROR "the install is ${total} bytes, over its ${MOST_BYTES}")
endif()
file(REMOVE_RECURSE ${PREFIX})
