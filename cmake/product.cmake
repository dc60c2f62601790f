# What the application calls itself and the smallest window its layout holds:
# defined here once, for the hosts, the screens, the Windows resources and
# the installer (scripts/build-windows reads the title from this file).
set(TIDEGLASS_PRODUCT_TITLE "Orvik: 4k - wallpaper")
set(TIDEGLASS_MINIMUM_WINDOW_WIDTH 720)
set(TIDEGLASS_MINIMUM_WINDOW_HEIGHT 480)

# For C++ and resource scripts: product.h, made from these values.
configure_file(${CMAKE_CURRENT_LIST_DIR}/product.h.in ${CMAKE_BINARY_DIR}/product/product.h @ONLY)
add_library(tideglass_product INTERFACE)
target_include_directories(tideglass_product INTERFACE ${CMAKE_BINARY_DIR}/product)
