# The app library the runner loads exports its C entry points and nothing else.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME main_app_exports
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/main/check_exports.py" "${CMAKE_NM}" "$<TARGET_FILE:app>")
set_tests_properties(main_app_exports PROPERTIES TIMEOUT 60)
