# The Win32 layer (src/platform/win) is Qt-free C++20 and is cross-compiled with
# mingw-w64 into a small test driver that runs under Wine as the CTest test
# platform_win_layer. The normal build stays a plain host build: this adds one
# custom command and one test, and is skipped when the tools are missing.

find_program(TESSEVO_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix)
find_program(TESSEVO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT TESSEVO_WINE64)
    find_program(TESSEVO_WINE64 NAMES wine64)
endif()

if(NOT TESSEVO_MINGW_CXX)
    message(STATUS "Windows layer: skipped, the cross compiler x86_64-w64-mingw32-g++-posix was not found (scripts/install-deps installs it)")
    return()
endif()

file(GLOB TESSEVO_WIN_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/platform/win/*.cpp")
# The Qt-free interfaces the layer implements, and its own headers.
set(TESSEVO_WIN_INTERFACES atomic_file credential_layout credential_vault data_protector environment file_lock lock_clock
    system_appearance windows_error)
list(TRANSFORM TESSEVO_WIN_INTERFACES PREPEND "${PROJECT_SOURCE_DIR}/src/platform/")
list(TRANSFORM TESSEVO_WIN_INTERFACES APPEND ".h")
file(GLOB TESSEVO_WIN_HEADERS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/platform/win/*.h")
list(APPEND TESSEVO_WIN_HEADERS ${TESSEVO_WIN_INTERFACES})
set(TESSEVO_WIN_DRIVER_SOURCE "${PROJECT_SOURCE_DIR}/tests/platform/win/win_layer_driver.cpp")
set(TESSEVO_WIN_DIR "${CMAKE_BINARY_DIR}/win")
set(TESSEVO_WIN_DRIVER "${TESSEVO_WIN_DIR}/win_layer_driver.exe")

# Static: a dynamically linked C++ program exits 53 under Wine (its runtime DLLs are not found).
add_custom_command(
    OUTPUT "${TESSEVO_WIN_DRIVER}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TESSEVO_WIN_DIR}"
    COMMAND "${TESSEVO_MINGW_CXX}" -std=c++20 -Wall -Wextra -Werror -O1 -static -municode
            -I "${PROJECT_SOURCE_DIR}/src" -I "${TESSEVO_APP_INFO_DIR}"
            ${TESSEVO_WIN_SOURCES} "${TESSEVO_WIN_DRIVER_SOURCE}"
            -o "${TESSEVO_WIN_DRIVER}"
            -lcrypt32 -ladvapi32 -luser32 -lshell32 -lole32 -luuid -lversion
    DEPENDS ${TESSEVO_WIN_SOURCES} ${TESSEVO_WIN_HEADERS} "${TESSEVO_WIN_DRIVER_SOURCE}" "${TESSEVO_APP_INFO_DIR}/app_info.h"
    COMMENT "Cross-compiling the Win32 layer and its test driver"
    VERBATIM)
add_custom_target(win_layer ALL DEPENDS "${TESSEVO_WIN_DRIVER}")

if(NOT TESSEVO_TESTS)
    return()
endif()
if(NOT TESSEVO_WINE64)
    message(STATUS "Windows layer: built, but its test is skipped: wine64 was not found (scripts/install-deps installs it)")
    return()
endif()

find_program(TESSEVO_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
add_test(NAME platform_win_layer
    COMMAND ${CMAKE_COMMAND}
        "-DWINE=${TESSEVO_WINE64}"
        "-DWINESERVER=${TESSEVO_WINESERVER}"
        "-DPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
        "-DDRIVER=${TESSEVO_WIN_DRIVER}"
        -P "${CMAKE_CURRENT_LIST_DIR}/run_wine_test.cmake")
# Creating the prefix takes some 11 s the first time; every later run reuses it.
set_tests_properties(platform_win_layer PROPERTIES TIMEOUT 170 RESOURCE_LOCK wineprefix)
