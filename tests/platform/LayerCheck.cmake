# The layer check on a small tree of two layers, `low` below `high`: the tree
# as it should be passes; an upward include fails and names the include; a
# file that belongs to no layer fails.
#
#   cmake -DCHECKER=<cmake/CheckLayers.cmake> -DWORK=<scratch folder> -P LayerCheck.cmake

cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/table.cmake [[
set(FF_LAYERS "low;high")
set(FF_LAYER_low_BELOW "")
set(FF_LAYER_low_FOLDERS "src/low")
set(FF_LAYER_low_FILES "")
set(FF_LAYER_high_BELOW "low")
set(FF_LAYER_high_FOLDERS "src/high")
set(FF_LAYER_high_FILES "src/low/Claimed.cpp")
]])
file(WRITE ${WORK}/src/low/Low.hpp "#pragma once\n#include <vector>\n")
file(WRITE ${WORK}/src/high/High.hpp "#pragma once\n#include \"low/Low.hpp\"\n")
# A file of low's folder that the high layer claims may include high.
file(WRITE ${WORK}/src/low/Claimed.cpp "#include \"high/High.hpp\"\n")

function(run_check expect_ok must_say)
  execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${WORK}/table.cmake -DROOT=${WORK} -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT result EQUAL 0)
    message(FATAL_ERROR "the sound tree failed the check:\n${err}")
  endif()
  if(NOT expect_ok AND result EQUAL 0)
    message(FATAL_ERROR "the check passed a tree that breaks the layers (${must_say})")
  endif()
  if(must_say)
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${err}")
    string(FIND "${flat}" "${must_say}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the check's report does not say \"${must_say}\":\n${err}")
    endif()
  endif()
endfunction()

run_check(TRUE "")

file(WRITE ${WORK}/src/low/Upward.cpp "#include \"low/Low.hpp\"\n  #  include \"high/High.hpp\"\n")
run_check(FALSE "src/low/Upward.cpp: includes \"high/High.hpp\" of high, which is not below low")
file(REMOVE ${WORK}/src/low/Upward.cpp)

file(WRITE ${WORK}/src/stray/Stray.hpp "#pragma once\n")
run_check(FALSE "src/stray/Stray.hpp: belongs to no layer")
file(REMOVE_RECURSE ${WORK}/src/stray)

run_check(TRUE "")
file(REMOVE_RECURSE ${WORK})
