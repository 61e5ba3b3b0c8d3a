// Where the launch decision hands over to the launcher window.
#pragma once

#include <string>

namespace kolvar {

// Sets up the window for the file (progPart: the completed program part; flags: the flags
// part of the template), shows it and sends one End key press. Returns with the window shown.
void SetUpWindow(const std::string& progPart, const std::string& flags);

}  // namespace kolvar
