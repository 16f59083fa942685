// zorreportcensus: lists what the report designs stored in a database use.

#include <iostream>
#include <string>
#include <vector>

#include "platform/report/census/censuscommand.h"

int main(int argc, char** argv) {
    return zor::report::RunCensusCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
