/*
 * Shows the picture of a blob field in a frame and carries changes both ways through one data
 * link. A data change makes DataChange decode the field's bytes into graphic_, which paintEvent
 * draws. A pasted, loaded or removed picture goes through LoadPicture, which needs edit mode and
 * then only marks the link modified. The bytes reach the field in UpdateData, when the link asks
 * for the record's values.
 */
#include "framework/controls/zordbimage.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>

#include "platform/data/fields.h"
#include "platform/widgets/guard.h"

namespace zor {

TZorDBImage::TZorDBImage(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    link_.VisualControl = true;
    link_.OnDataChange = widgets::Guard([this] { DataChange(); });
    // Raises to the one who asked for the record's values.
    link_.OnUpdateData = [this](FieldDataLink&) { UpdateData(); };
}

TZorDBImage::~TZorDBImage() {
    // The handler goes first, so that letting go of the source cannot call DataChange on a widget
    // being destroyed.
    link_.OnDataChange = nullptr;
    link_.SetDataSource(nullptr);
}

void TZorDBImage::DataChange() {
    graphic_ = TZorGraphic(GraphicClass::None);
    auto* blob = dynamic_cast<BlobField*>(GetField());
    if (blob != nullptr && !blob->IsNull()) {
        const std::vector<std::uint8_t> bytes = blob->AsBytes();
        QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        TZorGraphic read(GraphicClassFromStream(buffer));
        // A field holding no picture Qt reads shows none.
        try {
            // Read into a local picture: if this throws, graphic_ stays the empty one set at the
            // top.
            read.LoadFromData(data);
            graphic_ = read;
        } catch (const Exception&) {
        }
    }
    update();
}

void TZorDBImage::UpdateData() {
    auto* blob = dynamic_cast<BlobField*>(GetField());
    if (blob == nullptr) return;
    // No picture is stored as a null field, which DataChange shows as empty again.
    if (graphic_.Empty()) return blob->Clear();
    const QByteArray data = graphic_.SaveToData();
    blob->SetAsBytes(std::vector<std::uint8_t>(data.begin(), data.end()));
}

bool TZorDBImage::LoadPicture(const TZorGraphic& graphic) {
    // Edit mode is asked for before graphic_ changes, so a refusal leaves the shown picture as it
    // was.
    if (!link_.Edit()) return false;
    graphic_ = graphic;
    link_.SetModified();
    update();
    return true;
}

void TZorDBImage::LoadFromFile(const QString& fileName) {
    std::unique_ptr<TZorGraphic> graphic = CreateGraphicOfClass(GraphicClassFromFile(fileName));
    if (graphic == nullptr) throw Exception("Unknown picture format");
    graphic->LoadFromFile(fileName);
    LoadPicture(*graphic);
}

bool TZorDBImage::PasteFromClipboard() {
    // The clipboard gives a bare image, so the class chosen here decides that UpdateData writes
    // PNG.
    TZorGraphic pasted(GraphicClass::Png);
    return PegarPortapapeles(pasted) && LoadPicture(pasted);
}

void TZorDBImage::CopyToClipboard() const {
    if (!graphic_.Empty()) QGuiApplication::clipboard()->setImage(graphic_.Imagen());
}

void TZorDBImage::CutToClipboard() {
    // The copy must come first, since Clear empties graphic_.
    CopyToClipboard();
    Clear();
}

void TZorDBImage::Clear() { LoadPicture(TZorGraphic(GraphicClass::None)); }

void TZorDBImage::keyPressEvent(QKeyEvent* event) {
    bool handled = true;
    widgets::Guarded([&] {
        if (event->matches(QKeySequence::Paste))
            PasteFromClipboard();
        else if (event->matches(QKeySequence::Copy))
            CopyToClipboard();
        else if (event->matches(QKeySequence::Cut))
            CutToClipboard();
        else if (event->key() == Qt::Key_Delete)
            Clear();
        else
            handled = false;
    });
    if (!handled) QFrame::keyPressEvent(event);
}

void TZorDBImage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (graphic_.Empty()) return;
    QPainter painter(this);
    const QRect area = contentsRect();
    QSize size = graphic_.Imagen().size();
    // A 400x200 picture in a 100x100 area becomes 100x50 with Proportional and 100x100 without it.
    if (Stretch) size.scale(area.size(), Proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
    QRect target(area.topLeft(), size);
    if (Center) target.moveCenter(area.center());
    // Without Stretch a large picture would paint over the frame.
    painter.setClipRect(area);
    painter.drawImage(target, graphic_.Imagen());
}

}  // namespace zor
