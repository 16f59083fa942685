#include "platform/widgets/formevents.h"

#include <QCoreApplication>

#include <utility>

namespace zor::widgets {

void RegisterFormEventTypes() {
    for (int type = kFirstFormMessage; type <= kLastFormMessage; ++type) {
        QEvent::registerEventType(type);
    }
}

FormEvent::FormEvent(FormMessage message, int32_t wParam)
    : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam) {}

FormEvent::FormEvent(FormMessage message, QObject* object, int32_t wParam)
    : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), object_(object), carriesObject_(true) {}

FormEvent::FormEvent(FormMessage message, std::string text, int32_t wParam)
    : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), text_(std::move(text)) {}

FormEvent* AsFormEvent(QEvent* event) {
    int type = event->type();
    if (type < kFirstFormMessage || type > kLastFormMessage) return nullptr;
    return dynamic_cast<FormEvent*>(event);
}

void PostFormEvent(QObject* receiver, FormEvent* event) {
    QCoreApplication::postEvent(receiver, event);
}

}  // namespace zor::widgets
