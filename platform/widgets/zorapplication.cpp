#include "platform/widgets/zorapplication.h"

#include "platform/widgets/formevents.h"
#include "platform/widgets/guard.h"

namespace zor::widgets {

ZorApplication::ZorApplication(int& argc, char** argv) : QApplication(argc, argv) {
    RegisterFormEventTypes();
}

bool ZorApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportException(std::current_exception());
        return false;
    }
}

}  // namespace zor::widgets
