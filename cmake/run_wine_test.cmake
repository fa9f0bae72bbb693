# Runs the Win32 layer's test driver under Wine, in the build tree's own prefix, without a
# display. Every step is bounded in time.

include("${CMAKE_CURRENT_LIST_DIR}/wine_prefix.cmake")
set(ENV{DISPLAY} "")

execute_process(COMMAND "${WINE}" "${DRIVER}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The Win32 layer's checks failed under Wine (${result})\n${errors}")
endif()
