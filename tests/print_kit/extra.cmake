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
