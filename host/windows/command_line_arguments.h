#pragma once

#include <string>
#include <vector>

namespace tideglass {

// The process's command-line arguments after the program name, in order, as
// UTF-8. An argument that is not valid UTF-16 stays in its place as "".
std::vector<std::string> entrypointArgumentsFromCommandLine();

} // namespace tideglass
