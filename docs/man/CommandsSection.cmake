# Writes a help2man include with one entry per sonvale-cli command, taken from
# the program's own --help, so that a new command needs no change here.
#   cmake -DCLI=path/to/sonvale-cli -DEXAMPLES=file.h2m -DOUTPUT=out.h2m -P CommandsSection.cmake
foreach(var CLI EXAMPLES OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CommandsSection.cmake needs -D${var}=...")
    endif()
endforeach()

function(run_help out)
    execute_process(COMMAND ${ARGN} --help
        OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        string(REPLACE ";" " " shown "${ARGN}")
        message(FATAL_ERROR "'${shown} --help' failed with ${status}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Plain text to roff: backslashes and hyphens escaped, and no line may start
# with a control character.
function(to_roff out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_help(overview ${CLI})
string(REGEX MATCH "\nCommands:\n(.*)" commands_block "${overview}")
set(commands_block "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "(^|\n)  [a-z][a-z0-9-]*[^\n]*" lines "${commands_block}")
if(NOT lines)
    message(FATAL_ERROR "no commands found in '${CLI} --help'")
endif()

set(section "[COMMANDS]\nEach command takes \\fB\\-\\-help\\fR, which prints what follows.\n")
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REGEX MATCH "^([a-z][a-z0-9-]*)[ ]+(.*)$" _ "${line}")
    set(name "${CMAKE_MATCH_1}")
    set(summary "${CMAKE_MATCH_2}")
    run_help(usage ${CLI} ${name})
    to_roff(summary "${summary}")
    to_roff(usage "${usage}")
    string(APPEND section ".SS ${name}\n${summary}\n.PP\n.nf\n${usage}.fi\n")
endforeach()

file(READ ${EXAMPLES} examples)
file(WRITE ${OUTPUT}.tmp "${section}\n${examples}")
# Unchanged text keeps the man page from being rebuilt.
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
