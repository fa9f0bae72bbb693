# The message catalogue is data: the key registry and one table per locale under
# l10n/catalogue/. The generator checks them (a fault stops the build), writes the typed
# accessor class into the build tree and compiles each table for embedding as a resource.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(L10N_DATA_DIR "${CMAKE_CURRENT_SOURCE_DIR}/l10n/catalogue")
set(L10N_GENERATOR "${CMAKE_CURRENT_SOURCE_DIR}/l10n/generator/generate_catalogue.py")
set(L10N_OUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")

file(GLOB L10N_TABLES CONFIGURE_DEPENDS "${L10N_DATA_DIR}/*.json")
list(REMOVE_ITEM L10N_TABLES "${L10N_DATA_DIR}/keys.json")

set(L10N_COMPILED)
foreach(table IN LISTS L10N_TABLES)
    get_filename_component(locale "${table}" NAME_WE)
    list(APPEND L10N_COMPILED "${L10N_OUT_DIR}/catalogue/${locale}.json")
endforeach()
set(L10N_SOURCES "${L10N_OUT_DIR}/l10n/app_localizations.h" "${L10N_OUT_DIR}/l10n/app_localizations_keys.cpp")

add_custom_command(
    OUTPUT ${L10N_SOURCES} ${L10N_COMPILED}
    COMMAND Python3::Interpreter "${L10N_GENERATOR}" --registry "${L10N_DATA_DIR}/keys.json" --out "${L10N_OUT_DIR}"
            ${L10N_TABLES}
    DEPENDS "${L10N_GENERATOR}" "${L10N_DATA_DIR}/keys.json" ${L10N_TABLES}
    COMMENT "Checking and compiling the message catalogue"
    VERBATIM)

target_sources(core PRIVATE ${L10N_SOURCES})
target_include_directories(core PUBLIC "${L10N_OUT_DIR}")
qt_add_resources(core l10n_catalogue PREFIX "/l10n" BASE "${L10N_OUT_DIR}" FILES ${L10N_COMPILED})
