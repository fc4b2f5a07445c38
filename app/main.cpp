// The process entry: the one place that joins the program to the terminal front
// end. The front end takes the terminal; the program then runs on the emulated PC
// with its own path in DOS form as argument 0, as DOS would hand it over.
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "pc/dos.h"
#include "terminal/terminal.h"

int main(int argc, char** argv) {
    terminal::attach(argc, argv);
    std::string program_path = pc::dos_program_path();
    std::vector<char*> arguments(argv, argv + argc);
    if (!arguments.empty() && !program_path.empty()) arguments[0] = program_path.data();
    arguments.push_back(nullptr);
    app::program_entry(argc, arguments.data());
}
