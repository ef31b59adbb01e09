#include "bare_window.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

QFont SharedFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    return font;
}

// Set up as Brenlo's boxes are, so that both paint the same.
QPlainTextEdit* Box(QWidget* parent, const QRect& place, const QString& text) {
    auto* box = new QPlainTextEdit(text, parent);
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->document()->setDocumentMargin(2);
    QTextOption option = box->document()->defaultTextOption();
    option.setAlignment(Qt::AlignRight);
    box->document()->setDefaultTextOption(option);
    box->moveCursor(QTextCursor::End);
    box->setGeometry(place);
    box->setFont(SharedFont());
    return box;
}

void AddLabel(QWidget* parent, const QRect& place, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setGeometry(place);
    label->setFont(SharedFont());
}

}  // namespace

BareWindow::BareWindow() {
    setWindowTitle(QStringLiteral("Color and hex conversion demo"));
    resize(527, 307);

    QPlainTextEdit* decimalBoxes[3];
    for (int row = 2; row >= 0; --row) {
        hexBoxes_[row] = Box(this, {224, 81 + 72 * row, 41, 28}, QStringLiteral("FF"));
    }
    for (int row = 2; row >= 0; --row) {
        decimalBoxes[row] = Box(this, {104, 81 + 72 * row, 41, 28}, QStringLiteral("255"));
    }

    swatch_ = new QFrame(this);
    swatch_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    swatch_->setFocusPolicy(Qt::StrongFocus);
    swatch_->setAutoFillBackground(true);
    QPalette palette = swatch_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    swatch_->setPalette(palette);
    swatch_->setGeometry(304, 72, 193, 190);

    AddLabel(this, {208, 36, 57, 19}, QStringLiteral("Hex"));
    AddLabel(this, {96, 36, 57, 19}, QStringLiteral("Dec"));
    AddLabel(this, {16, 225, 57, 19}, QStringLiteral("Blue"));
    AddLabel(this, {16, 153, 57, 19}, QStringLiteral("Green"));
    AddLabel(this, {16, 81, 57, 19}, QStringLiteral("Red"));

    QWidget* previous = swatch_;
    for (QPlainTextEdit* box : {decimalBoxes[0], decimalBoxes[1], decimalBoxes[2], hexBoxes_[0], hexBoxes_[1],
                                hexBoxes_[2]}) {
        setTabOrder(previous, box);
        previous = box;
    }
    swatch_->setFocus();
}
