# Runs `facefold --soak SESSIONS --seed SEED` and checks that every invariant
# held and that at least MIN_MATCHES matches were finished.
execute_process(COMMAND "${FACEFOLD}" --soak ${SESSIONS} --seed ${SEED} --soak-script "${SCRIPT}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the soak broke (exit ${code})\n${out}\n--- stderr (last part)\n${err}")
endif()
if(NOT out MATCHES "matches finished: ([0-9]+)")
  message(FATAL_ERROR "no \"matches finished\" figure in\n${out}")
endif()
if(CMAKE_MATCH_1 LESS MIN_MATCHES)
  message(FATAL_ERROR "only ${CMAKE_MATCH_1} matches finished, fewer than ${MIN_MATCHES}\n${out}")
endif()
