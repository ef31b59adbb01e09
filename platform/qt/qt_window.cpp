/*
 * Builds a Qt window from a form description and carries out the form run time's requests on its
 * widgets. The constructor makes one widget per control in description order, fits their fonts and
 * chains the tab order. It then creates the window's code, binds it to the run time and watches
 * for the window being destroyed from outside. Each request names a control by its place, and at<>
 * turns that place into the widget of the expected kind. ShowMessageBox runs a nested loop, and
 * openMessage_ points at it for that time so that CloseMessageBox can end it.
 */
#include "qt_window.h"

#include "destroyed_window_watch.h"
#include "font_fitting.h"
#include "modal_message.h"
#include "startup.h"
#include "swatch.h"
#include "text_box.h"
#include "unit_positions.h"
#include "window_description.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>

namespace {

QString QStringOf(std::u16string_view text) {
    return QStringView(text).toString();
}

QRect PixelRectOf(const ControlDescription& control) {
    return {PixelsOf(control.left), PixelsOf(control.top), PixelsOf(control.width), PixelsOf(control.height)};
}

Qt::Alignment AlignmentOf(Alignment alignment) {
    switch (alignment) {
    case Alignment::LeftJustify:
        return Qt::AlignLeft;
    case Alignment::RightJustify:
        return Qt::AlignRight;
    case Alignment::Center:
        return Qt::AlignHCenter;
    }
    // Reached only for a value outside the three named ones; it is read as left.
    return Qt::AlignLeft;
}

QFont FontOf(const FontDescription& description) {
    QFont font;
    // Debian has no MS Sans Serif; Liberation Sans has Arial's metrics and
    // stands in for it.
    font.setFamilies({QStringOf(description.face), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(description.pixelHeight);
    // The weight is passed as it stands, so it must already be on Qt's scale (400 normal, 700
    // bold).
    font.setWeight(static_cast<QFont::Weight>(description.weight));
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikeOut);
    return font;
}

QIcon IconOf(std::span<const IconImage> images) {
    QIcon icon;
    for (const IconImage& image : images) {
        // The pixels are used where they stand; nothing is decoded.
        const QImage pixels(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                            QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

QString ObjectNameOf(const ControlDescription& control) {
    // For example, name "Text1" with index 2 becomes "Text1(2)"; with no index it stays "Text1".
    QString name = QString::fromLatin1(control.name.data(), static_cast<qsizetype>(control.name.size()));
    if (control.index) {
        name += u'(' + QString::number(*control.index) + u')';
    }
    return name;
}

}  // namespace

QtWindow::QtWindow(const FormDescription& description, const FormCodeFactory& createFormCode,
                   std::u16string_view messageTitle, std::span<const IconImage> icon)
    : runtime_(description, *this, messageTitle, kQtConventions), form_(std::make_unique<QWidget>()) {
    form_->setObjectName(QString::fromLatin1(description.name.data(), static_cast<qsizetype>(description.name.size())));
    form_->setWindowTitle(QStringOf(description.caption));
    form_->resize(PixelsOf(description.clientWidth), PixelsOf(description.clientHeight));
    if (!icon.empty()) {
        form_->setWindowIcon(IconOf(icon));
    }

    // Pushed in description order, so widgets_[place] is the widget of control place, which the
    // lambdas in makeControl also capture.
    for (std::size_t place = 0; place < description.controls.size(); ++place) {
        widgets_.push_back(makeControl(description.controls[place], place));
    }
    FitFonts(widgets_);
    // The focus goes round the controls that take it by TabIndex and starts
    // at the first of them.
    QWidget* previous = nullptr;
    // Controls that refuse focus are skipped in the chain: with a TabOrder of 3, 1, 2 where 1 is a
    // label, the chain runs from 3 to 2.
    for (const std::size_t place : runtime_.TabOrder()) {
        if (widgets_[place]->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, widgets_[place]);
            }
            previous = widgets_[place];
        }
    }
    if (const std::optional<std::size_t> first = runtime_.FirstFocus()) {
        widgets_[*first]->setFocus();
    }

    // The code is created only once every widget exists and focus is set, so any control it
    // reaches is already there.
    formCode_ = createFormCode(runtime_);
    runtime_.Bind(*formCode_);
    // The window destroyed by another program ends the program as a close
    // does, after the message that may be open.
    destroyedWatch_ = std::make_unique<DestroyedWindowWatch>(*form_, [this] {
        // The form is closed only when the run time agrees to the close.
        if (runtime_.CloseRequested()) {
            form_->close();
        }
    });
}

QWidget* QtWindow::makeControl(const ControlDescription& control, std::size_t place) {
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlClass::TextBox: {
        auto* box = new TextBox(control.text, runtime_, place, AlignmentOf(control.alignment), form_.get());
        // The box is the context, so the connection ends when the box is destroyed.
        QObject::connect(box, &TextBox::focusEntered, box, [this, place] { runtime_.FocusEntered(place); });
        QObject::connect(box, &TextBox::readOnlyChanged, box,
                         [this, place](bool readOnly) { runtime_.ReadOnlyChanged(place, readOnly); });
        widget = box;
        break;
    }
    case ControlClass::Label: {
        auto* label = new QLabel(QStringOf(control.text), form_.get());
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(AlignmentOf(control.alignment) | Qt::AlignTop);
        widget = label;
        break;
    }
    case ControlClass::PictureBox: {
        auto* swatch = new Swatch(QStringOf(control.accessibleDescription), form_.get());
        if (control.backColour) {
            swatch->setColour(*control.backColour);
        }
        QObject::connect(swatch, &Swatch::focusEntered, swatch, [this, place] { runtime_.FocusEntered(place); });
        widget = swatch;
        break;
    }
    }
    widget->setObjectName(ObjectNameOf(control));
    widget->setAccessibleName(QStringOf(control.accessibleName));
    if (widget->accessibleDescription().isEmpty()) {  // the swatch adds its colour to its own
        widget->setAccessibleDescription(QStringOf(control.accessibleDescription));
    }
    widget->setGeometry(PixelRectOf(control));
    if (control.font) {
        widget->setFont(FontOf(*control.font));
    }
    return widget;
}

QtWindow::~QtWindow() {
    // Taking the widgets down moves the focus; no handler may see that.
    for (QWidget* widget : widgets_) {
        widget->blockSignals(true);
    }
    // The watch goes before the form because its callback uses form_.
    destroyedWatch_.reset();
    form_.reset();
}

template <typename Widget>
Widget& QtWindow::at(std::size_t control) const {
    // The cast is unchecked: the caller must name a control whose widget is of that kind.
    return *static_cast<Widget*>(widgets_[control]);
}

// Qt's document keeps no undo steps: the kind of write is the run time's
// business alone.
void QtWindow::ReplaceInBox(std::size_t control, std::size_t from, std::size_t to, std::u16string_view text,
                            WriteKind /*kind*/) {
    at<TextBox>(control).replace(from, to, text);
}

Text QtWindow::BoxText(std::size_t control) {
    return at<TextBox>(control).text();
}

Text QtWindow::ClipboardText() {
    // Offered as the document would hold it: its frame marks are line breaks.
    return UnitsOf(DocumentTextOf(QGuiApplication::clipboard()->text()));
}

void QtWindow::SetClipboardText(std::u16string_view text) {
    // Other programs on Linux read a line break as LF.
    QString copied = QString::fromStdU16String(Text(text));
    // Each CR LF becomes LF, so "a\r\nb" becomes "a\nb"; a lone CR stays as it is.
    QGuiApplication::clipboard()->setText(copied.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

Selection QtWindow::BoxSelection(std::size_t control) {
    return at<TextBox>(control).selection();
}

void QtWindow::SelectInBox(std::size_t control, Selection selection) {
    at<TextBox>(control).select(selection);
}

void QtWindow::PaintSwatch(std::size_t control, Colour colour) {
    at<Swatch>(control).setColour(colour);
}

void QtWindow::ShowMessageBox(const Text& title, const Text& text) {
    ModalMessage message(*form_, QString::fromStdU16String(title), QString::fromStdU16String(text));
    // While the message is open, a close of the window only tells the run time; the window stays
    // open unless the run time closes it.
    QObject::connect(&message, &ModalMessage::windowCloseRequested, &message, [this] { runtime_.CloseRequested(); });
    // Points at the message only while exec runs, then goes back to the earlier value, including
    // around nested messages.
    const QScopedValueRollback open(openMessage_, &message);
    message.exec();
}

void QtWindow::CloseMessageBox() {
    // With no message open, the call does nothing.
    if (openMessage_ != nullptr) {
        openMessage_->close();
    }
}

void QtWindow::FocusControl(std::size_t control) {
    // Activated first, so the focus set below lands where keys go.
    form_->activateWindow();
    widgets_[control]->setFocus(Qt::OtherFocusReason);
}

void QtWindow::EndProgram(int exitCode) {
    // Only recorded here; exitCode() is read once the event loop ends.
    exitCode_ = exitCode;
}

void QtWindow::CloseWindow() {
    // Queued, so the form closes after the current call returns to the event loop and not under
    // its caller.
    QMetaObject::invokeMethod(form_.get(), &QWidget::close, Qt::QueuedConnection);
}
