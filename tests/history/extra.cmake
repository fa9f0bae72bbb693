# The history machine key runs a helper program: the real Linux stand-in, and a fake one
# whose behaviour each test chooses. Both are passed to the suite by absolute path.
add_executable(fake_key_helper "${CMAKE_CURRENT_SOURCE_DIR}/history/fake_key_helper.cpp")
target_link_libraries(fake_key_helper PRIVATE tessevo_warnings)
add_dependencies(tst_history_history_machine_key fake_key_helper tessevo-history-key)
target_compile_definitions(tst_history_history_machine_key PRIVATE
    TESSEVO_FAKE_KEY_HELPER="$<TARGET_FILE:fake_key_helper>"
    TESSEVO_HISTORY_KEY_HELPER="$<TARGET_FILE:tessevo-history-key>")
