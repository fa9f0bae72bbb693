# The generator suite runs the catalogue generator on small data sets of its own.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
target_compile_definitions(tst_l10n_generator PRIVATE
    TESSEVO_PYTHON="${Python3_EXECUTABLE}"
    TESSEVO_CATALOGUE_GENERATOR="${PROJECT_SOURCE_DIR}/src/l10n/generator/generate_catalogue.py")
