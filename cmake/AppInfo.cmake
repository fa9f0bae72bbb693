# The one source of the product's names and version. Everything that reports a name or a version
# (the window system, the review prompt, the MCP server, the Windows version block) reads the
# generated app_info.h, so they cannot drift apart.
set(TESSEVO_PRODUCT_NAME "Tessevo")
set(TESSEVO_INTERNAL_NAME "ovandrel")
set(TESSEVO_ORIGINAL_FILENAME "ovandrel.exe")
set(TESSEVO_FILE_DESCRIPTION "Tessevo")
set(TESSEVO_COMPANY_NAME "Tessevo")
set(TESSEVO_LEGAL_COPYRIGHT "© 2026 Tessevo")
set(TESSEVO_BUILD_NUMBER 6)
# The product web site: the settings links, the PNG cards' footer and the header byline name it.
set(TESSEVO_PRODUCT_SITE "https://tessevo.app")
# The cloud sync service that the cloud screens' address fields start with; an origin already.
set(TESSEVO_CLOUD_SERVICE_ORIGIN "https://sync.tessevo.app")
set(TESSEVO_FULL_VERSION "${PROJECT_VERSION}+${TESSEVO_BUILD_NUMBER}")

set(TESSEVO_APP_INFO_DIR "${CMAKE_BINARY_DIR}/generated/app_info")
configure_file("${CMAKE_CURRENT_LIST_DIR}/app_info.h.in" "${TESSEVO_APP_INFO_DIR}/app_info.h" @ONLY)
