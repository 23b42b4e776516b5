# Runs PROGRAM, which has a fault a sanitizer must catch, and checks that it
# ends with the sanitizers' own exit code (86) and a report on standard error.
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "86")
  message(FATAL_ERROR "exit ${code}, expected 86 (a sanitizer report)\n--- stderr\n${err}")
endif()
if(NOT err MATCHES "${REPORT}")
  message(FATAL_ERROR "stderr lacks \"${REPORT}\"\n--- stderr\n${err}")
endif()
