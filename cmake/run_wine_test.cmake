# Runs the Win32 layer's test driver under Wine, in the build tree's own prefix,
# created once (a stamp file marks a finished creation). Every step is bounded in time.

set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
# No Mono or Gecko installer prompts while the prefix is created.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
set(ENV{DISPLAY} "")

set(stamp "${PREFIX}/.tessevo-ready")
if(NOT EXISTS "${stamp}")
    file(REMOVE_RECURSE "${PREFIX}")
    execute_process(COMMAND "${WINE}" wineboot --init
        RESULT_VARIABLE boot_result OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
    if(WINESERVER)
        execute_process(COMMAND "${WINESERVER}" --wait OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
    endif()
    if(NOT boot_result EQUAL 0)
        message(FATAL_ERROR "Creating the Wine prefix ${PREFIX} failed: ${boot_result}")
    endif()
    file(TOUCH "${stamp}")
endif()

execute_process(COMMAND "${WINE}" "${DRIVER}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 60)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "The Win32 layer's checks failed under Wine (${result})\n${errors}")
endif()
