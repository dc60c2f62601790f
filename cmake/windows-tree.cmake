# The MinGW-w64 tree: the Win32 host, the Qt-free Windows pieces of the
# application, and their tests, which ctest runs through Wine.

enable_language(RC)

# The top level's warning flags are meant for the compilers, not windres.
get_directory_property(tideglass_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "$<$<COMPILE_LANGUAGE:C,CXX>:${tideglass_compile_options}>")

# Executables and DLLs side by side, as they are installed: the host finds its
# engine and plug-in DLLs beside it and the engine finds data\app.so there.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# No MinGW runtime DLLs to ship: libgcc, libstdc++ and winpthread are linked in.
add_link_options(-static)

add_library(tideglass_engine_headers INTERFACE)
target_include_directories(tideglass_engine_headers INTERFACE ${CMAKE_SOURCE_DIR}/engine/include)

add_library(tideglass_windows_platform STATIC
    ${CMAKE_SOURCE_DIR}/app/platform/display_keep_awake_windows.cpp
    ${CMAKE_SOURCE_DIR}/app/platform/thread_priority_windows.cpp
    ${CMAKE_SOURCE_DIR}/app/platform/windows_known_folder.cpp)
target_include_directories(tideglass_windows_platform PUBLIC ${CMAKE_SOURCE_DIR}/app)
target_link_libraries(tideglass_windows_platform PUBLIC shell32 ole32)

# The launcher's command lines and the process runner that hands them to
# CreateProcessW unchanged; the Qt side of the launcher is not in this tree.
add_library(tideglass_windows_setter STATIC
    ${CMAKE_SOURCE_DIR}/app/setter/command_lines.cpp
    ${CMAKE_SOURCE_DIR}/app/setter/windows_process.cpp
)
target_include_directories(tideglass_windows_setter PUBLIC ${CMAKE_SOURCE_DIR}/app)

# The engine and plug-in libraries the host links are the test doubles in
# tests/windows, so that directory is part of the build also without tests.
add_subdirectory(tests/windows)
add_subdirectory(host/windows)
