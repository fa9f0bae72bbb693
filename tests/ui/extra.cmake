# The PDF suites embed the bundled fonts for Greek texts without the UI fixture, so they name the
# build's font folder themselves.
foreach(suite IN ITEMS ui_voucher_pdf_voucher_pdf ui_voucher_pdf_label_pdf)
    target_compile_definitions(tst_${suite} PRIVATE TESSEVO_APP_FONT_DIR="${TESSEVO_BUILD_FONT_DIR}")
endforeach()
