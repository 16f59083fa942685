// Closing the secondary windows before the program changes mode.

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include "framework/base/zorvoutilswin.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/formfactory.h"

using namespace zor;
using namespace zor::widgets;

namespace {

// Stands in for the framework form root (a later unit): it answers the
// close message by closing, and goes away when closed.
class PostedCloseForm : public QWidget, public IFormPhases {
public:
    explicit PostedCloseForm(QWidget* owner) : QWidget(owner, Qt::Window) { setAttribute(Qt::WA_DeleteOnClose); }
    void Loaded() override {}
    void FormCreate() override {}
    void AfterConstruction() override {}
    bool event(QEvent* e) override {
        if (DispatchFormEvent(e, [this](FormEvent& fe) {
                if (fe.Message() == UWM_FORM_CERRAR) close();
            })) {
            return true;
        }
        return QWidget::event(e);
    }
};

// A form whose close handler keeps it open (unsaved changes, say).
class StubbornForm : public QWidget {
public:
    StubbornForm() : QWidget(nullptr, Qt::Window) { FormRegistry::Instance().Add(this); }
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

QWidget* PlainForm() {
    auto* form = new QWidget(nullptr, Qt::Window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    FormRegistry::Instance().Add(form);
    return form;
}

TEST(CerrarFormsSecundarios, ClosesEveryVisibleFormButTheMainOne) {
    FormFactory::Instance().Register<PostedCloseForm>("TFormCierre", {"TFormCierre", "TZorFormBase", "TForm"});
    QWidget* main = PlainForm();
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->show();

    // Only the main form: nothing to do.
    EXPECT_TRUE(CerrarFormsSecundarios(main));
    EXPECT_TRUE(main->isVisible());

    QPointer<QWidget> framework = FormFactory::Instance().Create("TFormCierre", main);
    QPointer<QWidget> plain = PlainForm();
    QPointer<QWidget> hiddenOne = PlainForm();  // never shown: left alone
    framework->show();
    plain->show();
    EXPECT_TRUE(CerrarFormsSecundarios(main));
    EXPECT_TRUE(framework.isNull());
    EXPECT_TRUE(plain.isNull());
    EXPECT_FALSE(hiddenOne.isNull());
    EXPECT_TRUE(main->isVisible());

    // A form that refuses to close.
    auto* stubborn = new StubbornForm;
    stubborn->show();
    EXPECT_FALSE(CerrarFormsSecundarios(main));
    EXPECT_TRUE(stubborn->isVisible());
    delete stubborn;
    delete hiddenOne.data();
    delete main;
}

}  // namespace
