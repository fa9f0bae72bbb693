# The shared settings file suite starts a second process that works on the same file.
add_executable(shared_file_counter "${CMAKE_CURRENT_SOURCE_DIR}/storage/shared_file_counter.cpp")
target_link_libraries(shared_file_counter PRIVATE testsupport tessevo_warnings)
add_dependencies(tst_storage_shared_file_store shared_file_counter)
target_compile_definitions(tst_storage_shared_file_store PRIVATE
    SHARED_FILE_COUNTER="$<TARGET_FILE:shared_file_counter>")
