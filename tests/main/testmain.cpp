// The main of the test executables without widgets. They run under a UTF-8
// character type from the start, as the program does (its Qt application
// object takes the user's locale before anything opens a database): the
// Firebird client reads file names and attach texts in the locale's code
// page, which it takes once, at its first use in the process, so a test
// that switched the locale only for itself passed alone and failed after
// any other test had used the client.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        std::fprintf(stderr, "No C.UTF-8 locale on this machine\n");
        return 2;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
