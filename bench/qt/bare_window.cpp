/*
 * Builds a Qt window from Brenlo's window description alone, with no handlers behind it. Each
 * control becomes a plain widget at its described pixel rectangle, with its font, text and
 * alignment: a QPlainTextEdit for a box, a QLabel for a label and a sunken white QFrame for the
 * picture box. The tab order follows the description's tab indices. The hex boxes and the swatch
 * are kept so that callers can drive them.
 */
#include "bare_window.h"

#include "brenlo_window.h"
#include "window_description.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString QStringOf(std::u16string_view text) {
    return QStringView(text).toString();
}

QRect PixelRectOf(const ControlDescription& control) {
    return {PixelsOf(control.left), PixelsOf(control.top), PixelsOf(control.width), PixelsOf(control.height)};
}

QFont FontOf(const FontDescription& description) {
    QFont font;
    // If the described face is missing, Liberation Sans is used in its place.
    font.setFamilies({QStringOf(description.face), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(description.pixelHeight);
    font.setWeight(static_cast<QFont::Weight>(description.weight));
    return font;
}

// Set up as Brenlo's boxes are, so that both paint the same.
QPlainTextEdit* MakeBox(QWidget* parent, const ControlDescription& control) {
    auto* box = new QPlainTextEdit(QStringOf(control.text), parent);
    // With this, Tab moves the focus instead of typing a tab, so the tab order set below also
    // works between boxes.
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->document()->setDocumentMargin(2);
    QTextOption option = box->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    box->document()->setDefaultTextOption(option);
    // The caret starts after the text, so a typed key or Backspace acts on the end of it.
    box->moveCursor(QTextCursor::End);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const ControlDescription& control) {
    auto* label = new QLabel(QStringOf(control.text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

QFrame* MakeSwatch(QWidget* parent) {
    auto* swatch = new QFrame(parent);
    swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // StrongFocus makes the swatch a tab stop that can hold the focus, like the described picture
    // box with tab index 0.
    swatch->setFocusPolicy(Qt::StrongFocus);
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, Qt::white);
    swatch->setPalette(palette);
    return swatch;
}

}  // namespace

BareWindow::BareWindow() {
    const FormDescription& description = BrenloWindow();
    setWindowTitle(QStringOf(description.caption));
    resize(PixelsOf(description.clientWidth), PixelsOf(description.clientHeight));

    // The same Qt classes at the places of Brenlo's description, with none of its code.
    std::vector<std::pair<int, QWidget*>> tabStops;
    for (const ControlDescription& control : description.controls) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlClass::TextBox: {
            QPlainTextEdit* box = MakeBox(this, control);
            // Only the hex boxes are kept, indexed by row. A box described without an index is not
            // stored.
            if (control.name == "txtH" && control.index) {
                hexBoxes_[*control.index] = box;
            }
            tabStops.emplace_back(control.tabIndex, box);
            widget = box;
            break;
        }
        case ControlClass::Label:
            widget = MakeLabel(this, control);
            break;
        case ControlClass::PictureBox:
            swatch_ = MakeSwatch(this);
            tabStops.emplace_back(control.tabIndex, swatch_);
            widget = swatch_;
            break;
        }
        widget->setGeometry(PixelRectOf(control));
        if (control.font != nullptr) {
            widget->setFont(FontOf(*control.font));
        }
    }
    // A stable sort keeps description order among equal tab indices. Chaining each pair of
    // neighbours then gives Qt that order; labels are left out because they take no focus.
    std::ranges::stable_sort(tabStops, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t i = 1; i < tabStops.size(); ++i) {
        setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    }
    // The swatch holds tab index 0, so it takes the first focus.
    swatch_->setFocus();
}
