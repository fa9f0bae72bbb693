# The history key helper is started as a program, several at once.
add_dependencies(tst_platform_history_key_helper tessevo-history-key)
target_compile_definitions(tst_platform_history_key_helper PRIVATE
    TESSEVO_HISTORY_KEY_HELPER="$<TARGET_FILE:tessevo-history-key>")
