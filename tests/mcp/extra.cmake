# The endpoint suite once more under AddressSanitizer: connections dropped while their request is
# still in the protocol, and a server stopped under a held call, are where a lifetime fault would hide.
# The endpoint and what it uses are compiled into the test itself so that they are instrumented too.
set(ASAN_MCP_SOURCES
    "${PROJECT_SOURCE_DIR}/src/mcp/mcp_protocol.cpp" "${PROJECT_SOURCE_DIR}/src/mcp/mcp_request_checks.cpp"
    "${PROJECT_SOURCE_DIR}/src/mcp/mcp_http_reply.cpp" "${PROJECT_SOURCE_DIR}/src/mcp/mcp_http_connection.cpp"
    "${PROJECT_SOURCE_DIR}/src/mcp/mcp_http_connection.h" "${PROJECT_SOURCE_DIR}/src/mcp/mcp_http_server.cpp"
    "${PROJECT_SOURCE_DIR}/src/mcp/mcp_http_server.h")
# The JSON readers and the coroutine helpers, whole folders, so that a new source of theirs is not missed.
file(GLOB ASAN_MCP_SUPPORT_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/models/*.cpp" "${PROJECT_SOURCE_DIR}/src/async/*.cpp")
list(APPEND ASAN_MCP_SOURCES ${ASAN_MCP_SUPPORT_SOURCES})
add_executable(tst_mcp_http_server_asan "${CMAKE_CURRENT_SOURCE_DIR}/mcp/tst_mcp_http_server.cpp" ${ASAN_MCP_SOURCES})
target_include_directories(tst_mcp_http_server_asan PRIVATE "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
target_compile_options(tst_mcp_http_server_asan PRIVATE -fsanitize=address -fno-omit-frame-pointer)
target_link_options(tst_mcp_http_server_asan PRIVATE -fsanitize=address)
target_link_libraries(tst_mcp_http_server_asan PRIVATE
    Qt6::Core Qt6::Network Qt6::Concurrent Qt6::Test QCoro6::Core QCoro6::Network nlohmann_json::nlohmann_json
    PkgConfig::SODIUM PkgConfig::ARGON2 PkgConfig::ICU ${HTTP_PARSER_LIBRARY} tessevo_warnings)
add_test(NAME mcp_http_server_asan COMMAND tst_mcp_http_server_asan)
set_tests_properties(mcp_http_server_asan PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
    TIMEOUT 180)

# The official MCP SDK client against the endpoint (skipped without node, npm or the packages).
add_executable(mcp_test_server "${CMAKE_CURRENT_SOURCE_DIR}/mcp/mcp_test_server.cpp")
target_link_libraries(mcp_test_server PRIVATE testsupport core tessevo_warnings)
add_test(NAME mcp_sdk_interop
    COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/mcp/run_interop.sh" "$<TARGET_FILE:mcp_test_server>"
            "${CMAKE_CURRENT_SOURCE_DIR}/mcp/interop" "${CMAKE_CURRENT_BINARY_DIR}/mcp_interop")
set_tests_properties(mcp_sdk_interop PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
