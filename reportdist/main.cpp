// The report distribution program. A start-up that fails ("Login
// interrumpido") ends it before any window, with the reason on stderr.

#include <exception>
#include <iostream>

#include "zorapplication.h"
#include "zorvopdf.h"

int main(int argc, char** argv) {
    zor::widgets::ZorApplication application(argc, argv);
    try {
        return zor::EjecutarZorvoPdf(zor::StartupPlatform::FromProcess());
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
