#pragma once
// The framework's private messages between forms, controls and data
// modules, as Qt events. They keep their numbers (0x1400-0x140D lie inside
// Qt's user range) and are posted with PostFormEvent. The payload belongs to
// the event, so Qt frees it with a pending event whose receiver is
// destroyed; an object travels as a QPointer, so a control destroyed before
// delivery is seen as gone instead of dangling.

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <any>
#include <cstdint>
#include <string>

#include "platform/widgets/guard.h"

namespace zor::widgets {

enum FormMessage : int {
    UWM_FORM_USUARIO = 0x1400,
    UWM_FORM_CERRAR = 0x1401,
    UWM_FORM_FICHA = 0x1402,  // answered through IMainServices, never posted
    UWM_FORM_OJEAR = 0x1403,  // idem
    UWM_FORM_SOLOLECTURA = 0x1405,  // idem
    UWM_FORM_NOTIFICACION = 0x1406,  // reserved; notifications are direct calls
    UWM_POSTDATASET = 0x1408,
    UWM_FORM_CREADO = 0x1409,
    UWM_FORM_RELACIONADO = 0x140A,
    UWM_FORM_REFRESCO = 0x140B,
    UWM_FORM_DMPRINCIPAL = 0x140C,
    UWM_FORM_FOCO = 0x140D,
};

inline constexpr int kFirstFormMessage = UWM_FORM_USUARIO;
inline constexpr int kLastFormMessage = UWM_FORM_FOCO;

// Reserves the numbers with Qt, so that no library asking Qt for a free
// event type is given one of them. ZorApplication calls it.
void RegisterFormEventTypes();

class FormEvent final : public QEvent {
public:
    explicit FormEvent(FormMessage message, int32_t wParam = 0);
    // An object payload (the control of UWM_FORM_FOCO, for example).
    FormEvent(FormMessage message, QObject* object, int32_t wParam = 0);
    // A text payload (the table name and lines of UWM_FORM_REFRESCO).
    FormEvent(FormMessage message, std::string text, int32_t wParam = 0);

    FormMessage Message() const { return static_cast<FormMessage>(type()); }
    int32_t WParam() const { return wParam_; }
    // The object given, or null when it was destroyed since posting.
    QObject* Object() const { return object_.data(); }
    // An object was given, whether or not it still exists.
    bool CarriesObject() const { return carriesObject_; }
    const std::string& Text() const { return text_; }
    // Any other payload the sender attaches; freed with the event.
    std::any Data;

private:
    int32_t wParam_;
    QPointer<QObject> object_;
    bool carriesObject_ = false;
    std::string text_;
};

// The event as a FormEvent when its type is one of the framework's, else null.
FormEvent* AsFormEvent(QEvent* event);

// Queues the event for the receiver; Qt owns it from here on.
void PostFormEvent(QObject* receiver, FormEvent* event);

// For a form's event() override: a framework event goes to the handler,
// guarded, and counts as handled; one whose object was destroyed before
// delivery is dropped. Returns false for any other event.
template <class Handler>
bool DispatchFormEvent(QEvent* event, Handler&& handler) {
    FormEvent* formEvent = AsFormEvent(event);
    if (formEvent == nullptr) return false;
    if (formEvent->CarriesObject() && formEvent->Object() == nullptr) return true;
    Guarded([&] { handler(*formEvent); });
    return true;
}

}  // namespace zor::widgets
