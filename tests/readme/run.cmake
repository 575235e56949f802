# Runs one program of the README: it must exit with 0 and print exactly one line, `expected`.
# Usage: cmake -Dprogram=PATH -Dexpected=TEXT -P run.cmake
execute_process(COMMAND ${program} OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "${program} exited with ${result}")
endif()
if(NOT output STREQUAL "${expected}\n")
  message(FATAL_ERROR "${program} printed \"${output}\", not \"${expected}\"")
endif()
