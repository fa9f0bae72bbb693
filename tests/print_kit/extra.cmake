# The print library suite loads the built data/app_print the way the app library does; it links
# none of the print code itself.
target_link_libraries(tst_print_kit_print_library PRIVATE Qt6::Widgets)
target_compile_definitions(tst_print_kit_print_library PRIVATE TESSEVO_PRINT_LIBRARY="$<TARGET_FILE:app_print>")
add_dependencies(tst_print_kit_print_library app_print)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The app library links none of the print modules, and the print library exports its entry only.
add_test(NAME print_kit_split
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/print_kit/check_split.py" "${CMAKE_READELF}" "${CMAKE_NM}"
            "$<TARGET_FILE:app>" "$<TARGET_FILE:app_print>")
set_tests_properties(print_kit_split PROPERTIES TIMEOUT 60)

# The app library's loader alone, for the suite to copy into folders with and without the print
# library beside it.
add_library(print_kit_loader_probe MODULE print_kit/loader_probe.cpp "${PROJECT_SOURCE_DIR}/src/print_kit/loaded_print_kit.cpp")
target_include_directories(print_kit_loader_probe PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(print_kit_loader_probe PRIVATE Qt6::Widgets tessevo_warnings)
target_compile_definitions(print_kit_loader_probe PRIVATE TESSEVO_PRINT_LIBRARY_FILE="$<TARGET_FILE_NAME:app_print>")
set_target_properties(print_kit_loader_probe PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/print_kit_probe")
add_dependencies(tst_print_kit_print_library print_kit_loader_probe)
target_compile_definitions(tst_print_kit_print_library PRIVATE TESSEVO_PRINT_LOADER_PROBE="$<TARGET_FILE:print_kit_loader_probe>")
