// The database-bound form keeps its window placement in the
// per-installation options file: a form stored maximised opens normal and
// is maximised once created, one stored minimised opens normal, a position
// on no screen is centred on the work area, one partly on a screen stays,
// and the file's other sections survive the form's save.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>

#include "framework/ui/unitformbase.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/placementstore.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Shared by the form, the fixture and the tests: the factory creates the form with nothing but an
// owner, so the path reaches it through this variable. SetUp fills it before any form exists.
std::string ficheroOpciones;

class TFormPosicion : public TFormBase {
public:
    explicit TFormPosicion(QWidget* owner) : TFormBase(owner) {
        setWindowTitle("Lotes de envío");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("La ventana recuerda su tamaño y su posición.", this));
        resize(360, 160);
    }
    std::string FicheroOpciones() const override { return ficheroOpciones; }
};

class FormBasePlacement : public ::testing::Test {
protected:
    // Runs before each test and leaves the options file with the EMAIL section only, so no
    // placement from an earlier test is seen. A failed open ends the test here, before its body
    // runs.
    void SetUp() override {
        widgets::FormFactory::Instance().Register<TFormPosicion>(
            "TFormPosicion", {"TFormPosicion", "TFormBase", "TZorFormBase", "TForm"});
        ficheroOpciones = (TestHome() + "/opciones.xml").toStdString();
        // WriteOnly truncates the file. It is closed, and so flushed, when this local goes out of
        // scope, before a form or store opens the same path.
        QFile file(QString::fromStdString(ficheroOpciones));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOtras);
    }
    // The cast is unchecked and holds only because SetUp registers TFormPosicion under this name.
    // There is no owner, so the form lives until the test deletes or closes it.
    TFormPosicion* Abrir() {
        return static_cast<TFormPosicion*>(widgets::FormFactory::Instance().Create("TFormPosicion", nullptr));
    }
    // Must come before Abrir: the position is already checked before show(), so the form applies
    // its placement while being created. The key is the class name without its leading T.
    void Guardar(const widgets::Placement& placement) {
        widgets::PlacementStore(ficheroOpciones).Save("FormPosicion", placement);
    }
    QByteArray Contenido() {
        QFile file(QString::fromStdString(ficheroOpciones));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    static constexpr const char* kOtras =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG>\n"
        "  <EMAIL From=\"envios@empresa.es\" ServidorSMTP=\"smtp.empresa.es\"/>\n</CONFIG>\n";
};

TEST_F(FormBasePlacement, MaximisedOpensNormalThenMaximisesAfterCreation) {
    // The order is top, left, width, height, state, was-maximised. The state is Normal here, so
    // the flag alone asks for maximising.
    Guardar({40, 50, 400, 220, widgets::WindowState::Normal, true});
    TFormPosicion* form = Abrir();
    form->show();
    EXPECT_FALSE(form->isMaximized());
    // Until the form is created the wanted state only waits here. QTRY_VERIFY then runs the event
    // loop, which lets creation finish.
    EXPECT_EQ(form->EstadoARestaurar(), Qt::WindowMaximized);
    QTRY_VERIFY(form->Creado());
    EXPECT_TRUE(form->isMaximized());
    delete form;
}

TEST_F(FormBasePlacement, MinimisedOpensNormal) {
    Guardar({40, 50, 400, 220, widgets::WindowState::Minimized, false});
    TFormPosicion* form = Abrir();
    form->show();
    QTRY_VERIFY(form->Creado());
    EXPECT_EQ(form->windowState(), Qt::WindowNoState);
    EXPECT_EQ(form->size(), QSize(400, 220));
    delete form;
}

TEST_F(FormBasePlacement, OffScreenIsCentredPartlyVisibleStays) {
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // With top -5000 and height 220 the window would end at -4780, above the work area.
    Guardar({100, -5000, 400, 220, widgets::WindowState::Normal, false});
    TFormPosicion* form = Abrir();
    EXPECT_EQ(form->pos(), widgets::CentredTopLeft(QSize(400, 220), workArea));
    delete form;
    // A monitor left of the primary: negative, yet partly on the work area.
    Guardar({100, -150, 400, 220, widgets::WindowState::Normal, false});
    form = Abrir();
    // Left -150 and width 400 cover x from -150 to 249, so 250 columns lie right of x = 0 and the
    // bounds are kept unchanged.
    EXPECT_EQ(form->geometry(), QRect(-150, 100, 400, 220));
    delete form;
}

TEST_F(FormBasePlacement, ClosingSavesTheNormalBoundsAndKeepsOtherSections) {
    TFormPosicion* form = Abrir();
    form->setGeometry(60, 70, 380, 200);
    form->show();
    QTRY_VERIFY(form->Creado());
    GrabShot(form);
    // Maximising just before closing separates the two sizes: the file must hold the normal 380 by
    // 200, with the maximised state kept only as a flag.
    form->showMaximized();
    form->close();
    const std::optional<widgets::Placement> stored =
        widgets::PlacementStore(ficheroOpciones).Load("FormPosicion");
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->wasMaximized);
    EXPECT_EQ(stored->width, 380);
    EXPECT_EQ(stored->height, 200);
    EXPECT_TRUE(Contenido().contains(
        "<EMAIL From=\"envios@empresa.es\" ServidorSMTP=\"smtp.empresa.es\"/>"));
    // Closing disposes of the form later, from the event loop, so there is no delete here. The
    // pointer is only compared, not dereferenced.
    QTRY_VERIFY(QApplication::topLevelWidgets().indexOf(form) < 0);
}

}  // namespace
}  // namespace zor::test
