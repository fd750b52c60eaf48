// The entry of callcount: the runtime reads the start-up options, starts the processors and runs
// callcount::main.
#include "callcount/program.h"

int main(int argc, char** argv) {
  common::runProcess(argc, argv, callcount::program);
}
