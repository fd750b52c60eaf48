// stonepick: searches the built-in position four plies ahead and prints the chosen move.
#include "common/process_entry.h"
#include "stonepick/program.h"

int main(int argc, char** argv) {
  common::runProcess(argc, argv,
                     common::Program{&stonepick::main, nullptr, &stonepick::appendStats});
}
