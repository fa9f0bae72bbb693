# The four scenarios as the screens' end-to-end check: each plays through scenario_host and must
# print exactly its expected report. A renamed key, a hidden control, a missing dialog or a
# failing task changes a report.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(game_loop_scenarios tour vouchers errors onboarding)
foreach(name IN LISTS game_loop_scenarios)
    list(FIND game_loop_scenarios ${name} index)
    math(EXPR number "${index} + 1")
    add_test(NAME game_loop_scenario_${name}
        COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/game_loop/run_scenario.py"
                "$<TARGET_FILE:scenario_host>" ${number} "${CMAKE_CURRENT_SOURCE_DIR}/game_loop/expected/${name}.txt")
    set_tests_properties(game_loop_scenario_${name} PROPERTIES TIMEOUT 120)
endforeach()
add_test(NAME game_loop_no_host
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/game_loop/run_scenario.py"
            "$<TARGET_FILE:scenario_host>" --no-host)
set_tests_properties(game_loop_no_host PROPERTIES TIMEOUT 120)

# The driver's suite drives the frame of the UI fixture.
target_link_libraries(tst_game_loop_live_driver PRIVATE testsupport_ui)
add_test(NAME game_loop_host_arguments
    COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/game_loop/run_scenario.py"
            "$<TARGET_FILE:scenario_host>" --bad-arguments)
set_tests_properties(game_loop_host_arguments PROPERTIES TIMEOUT 60)
