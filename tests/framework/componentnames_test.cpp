// Free names and look-ups among a form's components.

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "framework/base/componentnames.h"
#include "platform/widgets/docklayout.h"

using namespace zor;

namespace {

// The names are spread over three places: directly on the form, nested in a panel, and inside a
// second window. The first two count as the form's own, while the contents of the second window do
// not.
TEST(ComponentNames, UniqueNameAndLookUpOverTheFormsObjects) {
    QWidget form;
    auto* panel = new widgets::DockPanel(&form);
    panel->setObjectName("PanelCab");
    auto* edit = new QLineEdit(panel);  // nested: still the form's
    edit->setObjectName("Edit1");
    (new QLabel(&form))->setObjectName("Edit");
    // The Qt::Window flag makes this a separate window although the form is its parent. The window
    // itself can be found from the form, but its "Edit2" neither blocks that name nor turns up in
    // a search.
    auto* secondary = new QWidget(&form, Qt::Window);  // another window
    secondary->setObjectName("FormAux");
    (new QLineEdit(secondary))->setObjectName("Edit2");

    struct Case {
        const char* base;
        bool alwaysNumber;
        const char* expected;
    } cases[] = {
        {"Edit", false, "Edit2"},    // Edit and Edit1 taken; the window's Edit2 is not the form's
        {"Edit", true, "Edit0"},
        {"edit", false, "edit"},     // names compare case-sensitively
        {"Boton", true, "Boton0"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // Without alwaysNumber the bare name is tried first and numbering starts at 1: "Edit" and
        // "Edit1" are taken, so "Edit2" results even though "Edit0" is free. With it, numbering
        // starts at 0.
        EXPECT_EQ(UniqueComponentName(&form, c.base, c.alwaysNumber), c.expected);
    }
    EXPECT_EQ(UniqueComponentName(nullptr, "Edit"), "");

    // Look-up ignores case, unlike the naming above, where "edit" counted as free beside "Edit".
    EXPECT_EQ(FindComponentByName(&form, "edit1"), edit);
    EXPECT_EQ(FindComponentByName(&form, "EDIT1", &QLineEdit::staticMetaObject), edit);
    // The name matches but the class does not, so the result is null and not an object of another
    // type.
    EXPECT_EQ(FindComponentByName(&form, "Edit1", &QLabel::staticMetaObject), nullptr);
    EXPECT_EQ(FindComponentByName(&form, "FormAux"), secondary);
    EXPECT_EQ(FindComponentByName(&form, "Edit2"), nullptr);
    // The form has no object name, so an empty search must be refused or it could match unnamed
    // objects.
    EXPECT_EQ(FindComponentByName(&form, ""), nullptr);
    EXPECT_EQ(FindComponentByName(nullptr, "Edit1"), nullptr);
    EXPECT_EQ(FindComponentByName<widgets::DockPanel>(&form, "panelcab"), panel);
    EXPECT_EQ(FindComponentByName<widgets::DockPanel>(&form, "Edit1"), nullptr);
}

}  // namespace
