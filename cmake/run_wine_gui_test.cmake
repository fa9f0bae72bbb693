# Runs a command that starts windowed programs under Wine, on a virtual display of its own
# (xvfb-run -a), in the build tree's own prefix: without a display Wine cannot create windows and
# a message loop never ends. Expects WINE, WINESERVER, PREFIX, XVFB_RUN, COMMAND (its words
# separated by "|") and TIMEOUT (seconds, the bound of the whole run).

include("${CMAKE_CURRENT_LIST_DIR}/wine_prefix.cmake")
string(REPLACE "|" ";" command "${COMMAND}")

# The screen is larger than the usual 1280 x 1024, as Wine keeps a window within the screen's
# size and the window at 120 DPI is 1600 pixels wide. The Wine server is waited for while the
# display still exists, so nothing of the run outlives it; the exit code is the command's.
execute_process(
    COMMAND "${XVFB_RUN}" -a -s "-screen 0 2560x1600x24"
            sh -c "\"$0\" \"$@\"; code=$?; \"${WINESERVER}\" --wait; exit $code" ${command}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT ${TIMEOUT})
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The run under Wine failed (${result})\n${errors}")
endif()
