# The Windows runner (runner/windows) is Qt-free C++20 over Win32. It is cross-compiled with
# mingw-w64 against a stand-in engine (tests/runner/windows) into ovandrel_stub.exe, with the
# program's resources (icon, manifest, version block), and beside it runner_checks.exe, a console
# driver of the runner's parts that carries the same resources. Both run under Wine on a virtual
# display. The engine that hosts the Qt UI needs Qt built for Windows, which is not available
# here, so the real ovandrel.exe is not built. Without the tools the tests are skipped (77).

find_program(TESSEVO_MINGW_WINDRES NAMES x86_64-w64-mingw32-windres)
find_program(TESSEVO_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
find_program(TESSEVO_XVFB_RUN NAMES xvfb-run)
find_program(TESSEVO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TESSEVO_WIN_RUNNER_TESTS runner_windows_checks runner_windows_stub)

function(tessevo_skip_windows_runner_tests reason)
    message(STATUS "Windows runner: ${reason}; its tests are skipped (scripts/install-deps installs the tools)")
    if(TESSEVO_TESTS)
        foreach(test IN LISTS TESSEVO_WIN_RUNNER_TESTS)
            add_test(NAME ${test} COMMAND Python3::Interpreter -c
                "print('skipped: ${reason}'); raise SystemExit(77)")
            set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 77)
        endforeach()
    endif()
endfunction()

if(NOT TESSEVO_MINGW_CXX OR NOT TESSEVO_MINGW_WINDRES OR NOT TESSEVO_MINGW_OBJDUMP)
    tessevo_skip_windows_runner_tests("the mingw-w64 compiler, windres or objdump was not found")
    return()
endif()

set(TESSEVO_RUNNER_WIN_DIR "${CMAKE_BINARY_DIR}/win/runner")
set(runner_source "${PROJECT_SOURCE_DIR}/runner")
set(runner_tests "${PROJECT_SOURCE_DIR}/tests/runner/windows")
file(MAKE_DIRECTORY "${TESSEVO_RUNNER_WIN_DIR}/objects")

# One object per source, with its header dependencies, so a change recompiles only what it touches.
set(runner_flags -std=c++20 -Wall -Wextra -Werror -O1 -municode
    -I "${runner_source}" -I "${runner_source}/windows" -I "${PROJECT_SOURCE_DIR}/src" -I "${TESSEVO_APP_INFO_DIR}")
function(tessevo_runner_objects out)
    set(objects)
    foreach(source IN LISTS ARGN)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
        string(REPLACE "/" "_" name "${relative}")
        set(object "${TESSEVO_RUNNER_WIN_DIR}/objects/${name}.o")
        add_custom_command(OUTPUT "${object}"
            COMMAND "${TESSEVO_MINGW_CXX}" ${runner_flags} -MMD -MF "${object}.d" -c "${source}" -o "${object}"
            DEPENDS "${source}" "${TESSEVO_APP_INFO_DIR}/app_info.h"
            DEPFILE "${object}.d"
            COMMENT "Cross-compiling ${relative}"
            VERBATIM)
        list(APPEND objects "${object}")
    endforeach()
    set(${out} ${objects} PARENT_SCOPE)
endfunction()

tessevo_runner_objects(runner_objects
    "${runner_source}/windows/command_line.cpp" "${runner_source}/windows/console.cpp"
    "${runner_source}/windows/engine_window.cpp" "${runner_source}/windows/platform_plugins.cpp"
    "${runner_source}/windows/project_paths.cpp" "${runner_source}/windows/win32_window.cpp"
    "${runner_source}/engine_project.cpp" "${PROJECT_SOURCE_DIR}/src/platform/win/executable_path.cpp")
tessevo_runner_objects(main_objects "${runner_source}/windows/main.cpp")
tessevo_runner_objects(stub_objects "${runner_tests}/stub_engine.cpp")
tessevo_runner_objects(check_objects "${runner_tests}/runner_checks.cpp"
    "${PROJECT_SOURCE_DIR}/src/platform/win/version_block.cpp")

# The resources: the icon packed from the seven committed images, the manifest and the version
# block configured from cmake/AppInfo.cmake.
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_images)
foreach(size IN LISTS icon_sizes)
    list(APPEND icon_images "${PROJECT_SOURCE_DIR}/assets/app_icon/icon_${size}.png")
endforeach()
set(icon "${TESSEVO_RUNNER_WIN_DIR}/app_icon.ico")
add_custom_command(OUTPUT "${icon}"
    COMMAND Python3::Interpreter "${runner_source}/windows/make_ico.py" "${icon}" ${icon_images}
    DEPENDS "${runner_source}/windows/make_ico.py" ${icon_images}
    COMMENT "Packing the program icon"
    VERBATIM)
configure_file("${runner_source}/windows/ovandrel.rc.in" "${TESSEVO_RUNNER_WIN_DIR}/ovandrel.rc" @ONLY)
set(resources "${TESSEVO_RUNNER_WIN_DIR}/objects/ovandrel_rc.o")
add_custom_command(OUTPUT "${resources}"
    COMMAND "${TESSEVO_MINGW_WINDRES}" -c 65001 -O coff
            --include-dir "${TESSEVO_RUNNER_WIN_DIR}" --include-dir "${runner_source}/windows"
            "${TESSEVO_RUNNER_WIN_DIR}/ovandrel.rc" -o "${resources}"
    DEPENDS "${TESSEVO_RUNNER_WIN_DIR}/ovandrel.rc" "${icon}" "${runner_source}/windows/ovandrel.manifest"
    COMMENT "Compiling the program's resources"
    VERBATIM)

# Static: a dynamically linked C++ program exits 53 under Wine (its runtime DLLs are not found).
set(runner_libraries -lshell32 -ladvapi32 -luser32 -ldwmapi -lole32 -lversion)
set(stub "${TESSEVO_RUNNER_WIN_DIR}/ovandrel_stub.exe")
set(checks "${TESSEVO_RUNNER_WIN_DIR}/runner_checks.exe")
add_custom_command(OUTPUT "${stub}"
    COMMAND "${TESSEVO_MINGW_CXX}" -static -municode -mwindows ${main_objects} ${runner_objects} ${stub_objects}
            "${resources}" -o "${stub}" ${runner_libraries}
    DEPENDS ${main_objects} ${runner_objects} ${stub_objects} "${resources}"
    COMMENT "Linking the Windows runner with the stand-in engine"
    VERBATIM)
add_custom_command(OUTPUT "${checks}"
    COMMAND "${TESSEVO_MINGW_CXX}" -static -municode ${check_objects} ${runner_objects} ${stub_objects}
            "${resources}" -o "${checks}" ${runner_libraries}
    DEPENDS ${check_objects} ${runner_objects} ${stub_objects} "${resources}"
    COMMENT "Linking the Windows runner's checks"
    VERBATIM)
# The resource directory as the linker laid it out: the four types and ids, all in US English.
set(resource_stamp "${TESSEVO_RUNNER_WIN_DIR}/resources.checked")
add_custom_command(OUTPUT "${resource_stamp}"
    COMMAND ${CMAKE_COMMAND} "-DOBJDUMP=${TESSEVO_MINGW_OBJDUMP}" "-DPROGRAM=${stub}" "-DSTAMP=${resource_stamp}"
            -P "${CMAKE_CURRENT_LIST_DIR}/check_win_resources.cmake"
    DEPENDS "${stub}" "${CMAKE_CURRENT_LIST_DIR}/check_win_resources.cmake"
    COMMENT "Checking the Windows runner's resource directory"
    VERBATIM)
add_custom_target(win_runner ALL DEPENDS "${stub}" "${checks}" "${resource_stamp}")

if(NOT TESSEVO_TESTS)
    return()
endif()
if(NOT TESSEVO_WINE64 OR NOT TESSEVO_XVFB_RUN OR NOT TESSEVO_WINESERVER)
    tessevo_skip_windows_runner_tests("wine64, wineserver or xvfb-run was not found")
    return()
endif()

set(gui_test_arguments "-DWINE=${TESSEVO_WINE64}" "-DWINESERVER=${TESSEVO_WINESERVER}"
    "-DPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "-DXVFB_RUN=${TESSEVO_XVFB_RUN}")
add_test(NAME runner_windows_checks
    COMMAND ${CMAKE_COMMAND} ${gui_test_arguments} "-DCOMMAND=${TESSEVO_WINE64}|${checks}" -DTIMEOUT=90
        -P "${CMAKE_CURRENT_LIST_DIR}/run_wine_gui_test.cmake")
add_test(NAME runner_windows_stub
    COMMAND ${CMAKE_COMMAND} ${gui_test_arguments}
        "-DCOMMAND=${Python3_EXECUTABLE}|${runner_tests}/run_windows_runner.py|${TESSEVO_WINE64}|${stub}"
        -DTIMEOUT=150 -P "${CMAKE_CURRENT_LIST_DIR}/run_wine_gui_test.cmake")
# Creating the prefix takes some 30 s the first time on a loaded machine; every later run reuses it.
set_tests_properties(${TESSEVO_WIN_RUNNER_TESTS} PROPERTIES TIMEOUT 240 RESOURCE_LOCK wineprefix)
