# Runs `run ARGS` of a lab binary (through EMULATOR if given) and compares the
# SHA-256 of what it prints with EXPECTED, recorded from the x87 build.
separate_arguments(args UNIX_COMMAND "${ARGS}")
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${BINARY} run ${args}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "run ${ARGS}: exit status ${rc}: ${err}")
endif()
string(SHA256 hash "${out}")
string(SUBSTRING "${hash}" 0 16 hash)
if(NOT hash STREQUAL EXPECTED)
  message(FATAL_ERROR "run ${ARGS}: output hash ${hash}, expected ${EXPECTED}")
endif()
