# Makes sure the build tree's own Wine prefix exists, created once (a stamp file marks a finished
# creation), and sets the environment every Wine run of the tests uses. Included by the scripts
# that run programs under Wine; expects WINE, WINESERVER and PREFIX.

set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
# No Mono or Gecko installer prompts while the prefix is created.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")

set(stamp "${PREFIX}/.tessevo-ready")
if(NOT EXISTS "${stamp}")
    file(REMOVE_RECURSE "${PREFIX}")
    set(saved_display "$ENV{DISPLAY}")
    set(ENV{DISPLAY} "")
    execute_process(COMMAND "${WINE}" wineboot --init
        RESULT_VARIABLE boot_result OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
    if(WINESERVER)
        execute_process(COMMAND "${WINESERVER}" --wait OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
    endif()
    set(ENV{DISPLAY} "${saved_display}")
    if(NOT boot_result EQUAL 0)
        message(FATAL_ERROR "Creating the Wine prefix ${PREFIX} failed: ${boot_result}")
    endif()
    file(TOUCH "${stamp}")
endif()
