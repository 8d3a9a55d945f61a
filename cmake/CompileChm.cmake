# Run by solvane_add_chm: compiles PROJECT (an .hhp) with CHMCMD into OUTPUT, working in WORK.

get_filename_component(folder "${PROJECT}" DIRECTORY)
get_filename_component(name "${PROJECT}" NAME)
get_filename_component(outputName "${OUTPUT}" NAME)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${folder}/" DESTINATION "${WORK}")

# The project is Windows-1252 text; the lines are rewritten byte for byte.
file(READ "${WORK}/${name}" text)
string(REGEX REPLACE "(^|\n)[Cc]ompiled [Ff]ile=[^\r\n]*" "\\1Compiled file=${outputName}" text "${text}")
if(NOT text MATCHES "(^|\n)Compiled file=")
  string(REGEX REPLACE "\\[OPTIONS\\]" "[OPTIONS]\nCompiled file=${outputName}" text "${text}")
endif()
file(WRITE "${WORK}/${name}" "${text}")

execute_process(COMMAND "${CHMCMD}" --verbosity 1 "${name}" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/${outputName}")
  message(FATAL_ERROR "chmcmd failed on ${PROJECT}:\n${out}")
endif()
get_filename_component(destination "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${destination}")
file(COPY_FILE "${WORK}/${outputName}" "${OUTPUT}.part")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
