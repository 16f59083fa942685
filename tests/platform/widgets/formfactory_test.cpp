// Forms made by their stored class names: phases in order, instance names,
// ancestor chains, failures that leave nothing behind, the screen order.

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/widgets/formfactory.h"
#include "tests/platform/widgets/formtestforms.h"

using namespace zor::widgets;
using zor::test::PhaseForm;

namespace {

// The factory and the registry are singletons, and the test form records its phases in a static
// log, so state outlives a single test. SetUp therefore clears the log and the phase set to fail,
// then registers the form again under the same class name. A test creates forms by that name and
// judges them by the log, by their object names and by what the registry lists. Forms still alive
// at the end go with the fixture's owner, which frees their names for the next test.
class FormFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        PhaseForm::log.clear();
        PhaseForm::failIn.clear();
        FormFactory::Instance().Register<PhaseForm>(
            "TFormLote", {"TFormLote", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    }
    // A new owner for each test. Forms deleted along with it still write to the log, which the
    // next SetUp empties.
    QWidget owner;
};

TEST_F(FormFactoryTest, PhasesRunInOrderAndFormsAreNamedAfterTheirClass) {
    QWidget* first = FormFactory::Instance().Create("TFormLote", &owner);
    QWidget* second = FormFactory::Instance().Create("TFormLote", &owner);
    EXPECT_EQ(PhaseForm::log, (std::vector<std::string>{"ctor", "Loaded", "FormCreate", "AfterConstruction",
                                                         "ctor", "Loaded", "FormCreate", "AfterConstruction"}));
    // The object name is the class name without its T, and further forms add _1, _2 and so on.
    EXPECT_EQ(first->objectName(), "FormLote");
    EXPECT_EQ(second->objectName(), "FormLote_1");
    EXPECT_EQ(first->parentWidget(), &owner);
    // The owner is a real Qt parent, yet the form must remain a window of its own rather than be
    // drawn inside it.
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(FormFactory::ClassNameOf(first), "TFormLote");
    EXPECT_TRUE(FormFactory::Instance().InheritsFrom(first, "TFormCabLinDet"));
    EXPECT_FALSE(FormFactory::Instance().InheritsFrom(first, "TFormSel"));
    EXPECT_EQ(FormFactory::Instance().Chain("TFormLote").back(), "TForm");

    // A name freed by a destroyed form is given again.
    delete first;
    // The plain name is given out again even though FormLote_1 still exists.
    QWidget* third = FormFactory::Instance().Create("TFormLote", &owner);
    EXPECT_EQ(third->objectName(), "FormLote");
}

TEST_F(FormFactoryTest, AFailingPhaseDeletesTheFormAndPassesTheErrorOn) {
    for (const char* phase : {"Loaded", "FormCreate", "AfterConstruction"}) {
        PhaseForm::failIn = phase;
        // The registry is shared by the whole process, so the count is compared with its earlier
        // value and not with zero.
        int before = FormRegistry::Instance().Count();
        try {
            FormFactory::Instance().Create("TFormLote", &owner);
            // Reached just when Create returns in spite of the failing phase.
            ADD_FAILURE() << "no error from " << phase;
        } catch (const zor::Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Fallo en ") + phase);
        }
        EXPECT_EQ(FormRegistry::Instance().Count(), before);
        // Leaving the registry is not enough: a half-made form must not stay behind as a child of
        // the owner either.
        EXPECT_TRUE(owner.findChildren<PhaseForm*>().isEmpty());
    }
}

// The form's last phase runs before any of its destructors, whichever way
// it is freed, and once.
TEST_F(FormFactoryTest, TheLastPhaseRunsBeforeTheDestructorsHoweverTheFormIsFreed) {
    const std::vector<std::string> ended{"BeforeDestruction", "dtor"};
    delete FormFactory::Instance().Create("TFormLote", &owner);
    // The log also holds the creation phases, so just its last two entries are compared.
    EXPECT_EQ(std::vector<std::string>(PhaseForm::log.end() - 2, PhaseForm::log.end()), ended) << "delete";

    auto* other = new QWidget;
    FormFactory::Instance().Create("TFormLote", other);
    delete other;
    EXPECT_EQ(std::vector<std::string>(PhaseForm::log.end() - 2, PhaseForm::log.end()), ended) << "owner freed";

    QPointer<QWidget> later = FormFactory::Instance().Create("TFormLote", &owner);
    later->deleteLater();
    // deleteLater merely posts an event, and no event loop runs here, so the pending deletions are
    // delivered by hand. The QPointer turns null once the form is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(later.isNull());
    EXPECT_EQ(std::vector<std::string>(PhaseForm::log.end() - 2, PhaseForm::log.end()), ended) << "deleteLater";
    // Three forms were freed, one in each way, so a count of three means that none ran its last
    // phase twice.
    EXPECT_EQ(std::count(PhaseForm::log.begin(), PhaseForm::log.end(), "BeforeDestruction"), 3);
}

TEST_F(FormFactoryTest, AnUnknownClassRaisesClassNotFound) {
    EXPECT_THROW(FormFactory::Instance().Create("TFormNoExiste", &owner), EClassNotFound);
    // Asking for the chain of an unknown class raises too, while IsRegistered simply answers
    // false.
    EXPECT_THROW(FormFactory::Instance().Chain("TFormNoExiste"), EClassNotFound);
    EXPECT_FALSE(FormFactory::Instance().IsRegistered("TFormNoExiste"));
}

TEST_F(FormFactoryTest, RegistryKeepsCreationAndScreenOrder) {
    QWidget* a = FormFactory::Instance().Create("TFormLote", &owner);
    QWidget* b = FormFactory::Instance().Create("TFormLote", &owner);
    QWidget* c = FormFactory::Instance().Create("TFormLote", &owner);
    std::vector<QWidget*> forms = FormRegistry::Instance().Forms();
    ASSERT_GE(forms.size(), 3u);
    // Other forms may already be registered, so the check looks at the last three entries.
    EXPECT_EQ(std::vector<QWidget*>(forms.end() - 3, forms.end()), (std::vector<QWidget*>{a, b, c}));
    // Activated as a, c, b, unlike the creation order, so that the two orders can be told apart.
    for (QWidget* form : {a, c, b}) {
        form->show();
        form->activateWindow();
        // qWaitForWindowActive answers early for a window whose owner is
        // active; wait for the focus window itself.
        for (int i = 0; i < 100 && QGuiApplication::focusWindow() != form->windowHandle(); ++i) QTest::qWait(10);
        ASSERT_EQ(QGuiApplication::focusWindow(), form->windowHandle());
    }
    std::vector<QWidget*> screen = FormRegistry::Instance().ScreenOrder();
    // The screen order starts with the form activated last: b, then c, then a.
    EXPECT_EQ(std::vector<QWidget*>(screen.begin(), screen.begin() + 3), (std::vector<QWidget*>{b, c, a}));
    EXPECT_EQ(FormRegistry::Instance().FindByName("FormLote_2"), c);
    // Deleting a form must take it out of both lists, or they would hand out a dangling pointer.
    delete c;
    forms = FormRegistry::Instance().Forms();
    EXPECT_EQ(std::find(forms.begin(), forms.end(), c), forms.end());
    screen = FormRegistry::Instance().ScreenOrder();
    EXPECT_EQ(std::find(screen.begin(), screen.end(), c), screen.end());
}

}  // namespace
