# The whole product for Windows, cross-compiled against the Windows SDK
# (scripts/build-windows-sdk): Qt, libmpv's headers and gumbo come from there.

enable_language(RC)

# The warning flags are meant for the compilers, not windres.
get_directory_property(tideglass_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "$<$<COMPILE_LANGUAGE:C,CXX>:${tideglass_compile_options}>")

# pkg-config looks only into the SDK, never at the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${TIDEGLASS_WINDOWS_SDK}/prefix/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# DLLs are run-time artefacts on Windows: the executable, the engine and the
# plug-ins sit together in bin/, the application module in bin/data/.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
