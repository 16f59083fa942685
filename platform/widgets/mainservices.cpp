#include "platform/widgets/mainservices.h"

namespace zor::widgets {

namespace {
IMainServices* current = nullptr;
}

void SetMainServices(IMainServices* services) { current = services; }

IMainServices* MainServices() { return current; }

}  // namespace zor::widgets
