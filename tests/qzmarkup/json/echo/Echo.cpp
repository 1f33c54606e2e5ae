// Loads each NUL-ended text of the standard input as a JSON document and writes it out again, ending it with NUL too;
// a text that does not load gives "!" and the error.

#include <iostream>
#include <string>

#include "xml/uQzJSON.h"

int main() {
  std::ios::sync_with_stdio(false);
  for (std::string line; std::getline(std::cin, line, '\0');) {
    try {
      std::cout << qz::TQzJSONDocument::CreateFromJSON(line)->GetAsJSON() << '\0';
    } catch (const qz::Exception& error) {
      std::cout << '!' << error.ClassName() << ": " << error.GetMessage() << '\0';
    }
  }
  return 0;
}
