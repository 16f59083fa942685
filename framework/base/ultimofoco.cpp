/*
 * Remembers the last focused control of each window, and the last window worked in, so that both
 * can be asked for while a menu or toolbar has the keyboard. SeguirUltimoFoco must run once the
 * QApplication exists; from then on each focus change goes to Recordar. The window in action is
 * kept apart from this and set by VentanaDeAccion.
 */
#include "framework/base/ultimofoco.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

namespace zor {

namespace {

constexpr char kNombreMemoria[] = "zorUltimoFoco";

// Kept as a child of the window it remembers for, so it goes with it.
class MemoriaFoco : public QObject {
public:
    explicit MemoriaFoco(QWidget* window) : QObject(window) { setObjectName(QString::fromLatin1(kNombreMemoria)); }
    QPointer<QWidget> control;
};

// MemoriaFoco declares no Q_OBJECT, so findChild cannot tell it from other objects by class. The
// name does that, and no other direct child of the window may bear it.
MemoriaFoco* MemoriaDe(QWidget* window) {
    return window->findChild<MemoriaFoco*>(QString::fromLatin1(kNombreMemoria), Qt::FindDirectChildrenOnly);
}

// The window the user last worked in, outside menus.
QPointer<QWidget>& VentanaUltimoFoco() {
    static QPointer<QWidget> window;
    return window;
}

void Recordar(QWidget* now) {
    // Focus is null when the application loses it; the earlier memory is then kept.
    if (now == nullptr || EsMenuOBarra(now)) return;
    // A grid's cell editor closes when a menu takes the keyboard: the grid
    // is kept, which stays.
    for (QWidget* up = now->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget())
        if (qobject_cast<QAbstractItemView*>(up) != nullptr) {
            now = up;
            break;
        }
    QWidget* window = now->window();
    VentanaUltimoFoco() = window;
    MemoriaFoco* memoria = MemoriaDe(window);
    if (memoria == nullptr) memoria = new MemoriaFoco(window);
    memoria->control = now;
}

}  // namespace

bool EsMenuOBarra(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const QMenuBar*>(w) != nullptr || qobject_cast<const QMenu*>(w) != nullptr ||
            qobject_cast<const QToolBar*>(w) != nullptr)
            return true;
        // Tested after the classes, because a popup menu is itself a window. Stopping here keeps a
        // dialog whose parent is a toolbar from counting as part of it.
        if (w->isWindow()) break;
    }
    return false;
}

void SeguirUltimoFoco() {
    static QPointer<QApplication> seguida;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // A second connection would run Recordar twice per change. The guard empties itself when the
    // application is destroyed, so a later one is followed again.
    if (app == nullptr || seguida == app) return;
    seguida = app;
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) { Recordar(now); });
}

QWidget* UltimaVentana() { return VentanaUltimoFoco().data(); }

namespace {
QPointer<QWidget>& VentanaActual() {
    static QPointer<QWidget> window;
    return window;
}
}  // namespace

// Scopes nest: with B opened inside A, the end of B brings A back. They must therefore end in
// reverse order.
VentanaDeAccion::VentanaDeAccion(QWidget* window) : anterior_(VentanaActual().data()) { VentanaActual() = window; }
VentanaDeAccion::~VentanaDeAccion() { VentanaActual() = anterior_; }
QWidget* VentanaEnAccion() { return VentanaActual().data(); }

// Null when the window is null, has no memory yet, or its remembered control has been destroyed.
QWidget* UltimoFoco(QWidget* window) {
    MemoriaFoco* memoria = window != nullptr ? MemoriaDe(window) : nullptr;
    return memoria != nullptr ? memoria->control.data() : nullptr;
}

}  // namespace zor
