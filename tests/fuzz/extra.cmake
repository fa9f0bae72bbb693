# The fuzz targets under tests/fuzz are built with clang when it is installed, as a project of their
# own, and each runs once over its committed seeds as the CTest test fuzz_<name>. Without clang they
# are skipped.
find_program(TESSEVO_CLANGXX NAMES clang++)
if(NOT TESSEVO_CLANGXX)
    message(STATUS "Fuzz targets: skipped, clang++ was not found (scripts/install-deps installs it)")
    return()
endif()

include(ExternalProject)
set(TESSEVO_FUZZ_DIR "${CMAKE_BINARY_DIR}/fuzz")
# The outer build's job limit does not reach a build of its own.
set(TESSEVO_FUZZ_JOBS 2 CACHE STRING "Parallel jobs of the fuzz targets' build")
ExternalProject_Add(fuzz_targets
    SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/fuzz"
    BINARY_DIR "${TESSEVO_FUZZ_DIR}"
    CMAKE_ARGS -G Ninja -DCMAKE_CXX_COMPILER=${TESSEVO_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
        -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
        "-DTESSEVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${TESSEVO_FUZZ_JOBS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD OFF)

file(GLOB TESSEVO_FUZZ_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_*.cpp")
foreach(source IN LISTS TESSEVO_FUZZ_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" seeds "${name}")
    file(GLOB inputs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/${seeds}/*")
    # Given files, libFuzzer runs each once and stops: a regression check over the seeds.
    add_test(NAME ${name} COMMAND "${TESSEVO_FUZZ_DIR}/${name}" ${inputs})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1"
        TIMEOUT 120)
endforeach()
