# The client suites once more under AddressSanitizer: closing a client with requests in flight
# resumes suspended coroutines from inside Qt's signal emission, where a lifetime fault would hide.
# The client and its records are compiled into the test itself so that they are instrumented too.
file(GLOB ASAN_CLIENT_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/api/*.cpp" "${PROJECT_SOURCE_DIR}/src/async/*.cpp" "${PROJECT_SOURCE_DIR}/src/models/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
foreach(suite IN ITEMS qt_http_transport unifi_client)
    set(target tst_api_${suite}_asan)
    add_executable(${target} "${CMAKE_CURRENT_SOURCE_DIR}/api/tst_${suite}.cpp" ${ASAN_CLIENT_SOURCES})
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_definitions(${target} PRIVATE TESSEVO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    target_compile_options(${target} PRIVATE -fsanitize=address -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address)
    target_link_libraries(${target} PRIVATE
        Qt6::Core Qt6::Network Qt6::Concurrent Qt6::Test QCoro6::Core QCoro6::Network nlohmann_json::nlohmann_json
        PkgConfig::SODIUM PkgConfig::ARGON2 PkgConfig::SQLITE3 PkgConfig::ICU ${HTTP_PARSER_LIBRARY} tessevo_warnings)
    add_test(NAME api_${suite}_asan COMMAND ${target})
    # Qt and OpenSSL keep process-wide allocations until exit: leaks are not what this run looks for.
    set_tests_properties(api_${suite}_asan PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.network.ssl.warning=false;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"
        TIMEOUT 180)
endforeach()
