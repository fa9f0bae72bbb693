# The runner is checked as a program: copies of it built from the same sources sit in layouts of
# their own under the build tree, each with its data folder (the stub application, none, one
# without the entry point), and run_runner.py starts them from a working directory that holds a
# planted data/app.so, which must never be loaded.
set(RUNNER_LAYOUTS "${CMAKE_BINARY_DIR}/runner_layouts")

function(tessevo_runner_library name source folder)
    add_library(${name} MODULE "${CMAKE_CURRENT_SOURCE_DIR}/runner/${source}")
    target_link_libraries(${name} PRIVATE Qt6::Widgets tessevo_warnings)
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME app SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${RUNNER_LAYOUTS}/${folder}/data")
endfunction()
tessevo_runner_library(runner_stub_app stub_app.cpp stub)
tessevo_runner_library(runner_no_entry_app no_entry_app.cpp no_entry)
tessevo_runner_library(runner_planted_app planted_app.cpp planted)

set(runner_copies)
foreach(layout IN ITEMS stub no_library no_entry)
    add_executable(runner_${layout} ${TESSEVO_RUNNER_SOURCES})
    target_link_libraries(runner_${layout} PRIVATE Qt6::Widgets tessevo_warnings)
    set_target_properties(runner_${layout} PROPERTIES OUTPUT_NAME ovandrel
        RUNTIME_OUTPUT_DIRECTORY "${RUNNER_LAYOUTS}/${layout}")
    list(APPEND runner_copies runner_${layout})
endforeach()
add_custom_target(runner_stub_icons
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/assets/app_icon"
            "${RUNNER_LAYOUTS}/stub/data/assets/app_icon")
add_dependencies(runner_stub runner_stub_app runner_stub_icons)
add_dependencies(runner_no_entry runner_no_entry_app)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME runner_layouts
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/runner/run_runner.py" "${RUNNER_LAYOUTS}")
set_tests_properties(runner_layouts PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
add_dependencies(runner_stub runner_planted_app)

target_sources(tst_runner_engine_project PRIVATE "${PROJECT_SOURCE_DIR}/runner/engine_project.cpp")
target_include_directories(tst_runner_engine_project PRIVATE "${PROJECT_SOURCE_DIR}/runner")
