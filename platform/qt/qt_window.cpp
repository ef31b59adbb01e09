#include "qt_window.h"

#include "runtime_error.h"
#include "swatch.h"
#include "text_box.h"
#include "window_description.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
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
    return Qt::AlignLeft;
}

QFont FontOf(const FontDescription& description) {
    QFont font;
    // Debian has no MS Sans Serif; Liberation Sans has Arial's metrics and
    // stands in for it.
    font.setFamilies({QStringOf(description.face), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(description.pixelHeight);
    font.setWeight(static_cast<QFont::Weight>(description.weight));
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikeOut);
    return font;
}

QIcon IconOf(std::span<const std::uint8_t> iconFile) {
    QByteArray bytes(reinterpret_cast<const char*>(iconFile.data()), static_cast<qsizetype>(iconFile.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// What a screen reader says for each control.
QString AccessibleNameOf(const ControlDescription& control, std::optional<BoxArray> array) {
    if (array) {
        static const char* const kRows[] = {"Red", "Green", "Blue"};
        const Integer index = *control.index;
        const QString row = index >= 0 && index < 3 ? QString::fromLatin1(kRows[index]) : QString::number(index);
        return row + (*array == BoxArray::txtd ? QStringLiteral(" decimal") : QStringLiteral(" hex"));
    }
    if (control.kind == ControlClass::PictureBox) {
        return QStringLiteral("Colour swatch");
    }
    return QStringOf(control.text);
}

QString ObjectNameOf(const ControlDescription& control) {
    QString name = QString::fromLatin1(control.name.data(), static_cast<qsizetype>(control.name.size()));
    if (control.index) {
        name += u'(' + QString::number(*control.index) + u')';
    }
    return name;
}

}  // namespace

QtWindow::QtWindow(const FormDescription& description, const FormCodeFactory& createFormCode,
                   std::u16string_view messageTitle, std::span<const std::uint8_t> iconFile)
    : description_(description), messageTitle_(messageTitle), form_(std::make_unique<QWidget>()) {
    form_->setObjectName(QString::fromLatin1(description.name.data(), static_cast<qsizetype>(description.name.size())));
    form_->setWindowTitle(QStringOf(description.caption));
    form_->resize(PixelsOf(description.clientWidth), PixelsOf(description.clientHeight));
    if (!iconFile.empty()) {
        form_->setWindowIcon(IconOf(iconFile));
    }

    std::vector<std::pair<int, QWidget*>> tabStops;
    for (const ControlDescription& control : description.controls) {
        QWidget* widget = nullptr;
        const std::optional<BoxArray> array = control.index ? BoxArrayNamed(control.name) : std::nullopt;
        switch (control.kind) {
        case ControlClass::TextBox: {
            auto* box = new TextBox(control.maxLength, control.multiLine, AlignmentOf(control.alignment), form_.get());
            box->write(Text(control.text));
            if (array) {
                const Box member{*array, *control.index};
                boxes_.push_back({member, box});
                QObject::connect(box, &TextBox::edited, box, [this, member] { deliver(member, BoxEvent::Change); });
                QObject::connect(box, &TextBox::focusEntered, box,
                                 [this, member] { deliver(member, BoxEvent::GotFocus); });
            }
            tabStops.emplace_back(control.tabIndex, box);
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
        case ControlClass::PictureBox:
            swatch_ = new Swatch(form_.get());
            if (control.backColour) {
                swatch_->setColour(*control.backColour);
            }
            tabStops.emplace_back(control.tabIndex, swatch_);
            widget = swatch_;
            break;
        }
        widget->setObjectName(ObjectNameOf(control));
        widget->setAccessibleName(AccessibleNameOf(control, array));
        widget->setGeometry(PixelRectOf(control));
        if (control.font) {
            widget->setFont(FontOf(*control.font));
        }
    }

    // The focus goes round the tab stops by TabIndex and starts at the lowest.
    std::stable_sort(tabStops.begin(), tabStops.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabStops.size(); ++i) {
        QWidget::setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    }
    if (!tabStops.empty()) {
        tabStops.front().second->setFocus();
    }

    formCode_ = createFormCode(*this);
}

QtWindow::~QtWindow() {
    // Taking the widgets down moves the focus; no handler may see that.
    stopped_ = true;
    form_.reset();
}

Text QtWindow::GetText(Box box) {
    return boxAt(box).text();
}

void QtWindow::SetText(Box box, const Text& text) {
    if (boxAt(box).write(text)) {
        raise(box, BoxEvent::Change);
    }
}

void QtWindow::SetBackColour(Colour colour) {
    if (swatch_ == nullptr) {
        throw RuntimeError(RuntimeError::NoSuchControl, "The window has no picture box");
    }
    swatch_->setColour(colour);
}

void QtWindow::ShowMessage(const Text& prompt) {
    showMessageBox(QString::fromStdU16String(prompt));
}

TextBox& QtWindow::boxAt(Box box) const {
    const auto found = std::find_if(boxes_.begin(), boxes_.end(), [box](const BoxEntry& e) { return e.box == box; });
    if (found == boxes_.end()) {
        throw RuntimeError(RuntimeError::NoSuchControl,
                           "Control array element '" + std::to_string(box.Index) + "' doesn't exist");
    }
    return *found->widget;
}

void QtWindow::deliver(Box box, BoxEvent event) {
    if (stopped_) {
        return;
    }
    // Qt lets no exception through its event loop, so a run-time error ends
    // the window's code here: the message, then the window closes.
    try {
        raise(box, event);
    } catch (const RuntimeError& error) {
        stopped_ = true;
        showMessageBox(QStringLiteral("Run-time error '%1':\n\n%2")
                           .arg(error.number())
                           .arg(QString::fromStdString(error.what())));
        form_->close();
    }
}

void QtWindow::raise(Box box, BoxEvent event) {
    RaiseEvent(description_, *formCode_, box, event);
}

void QtWindow::showMessageBox(const QString& text) {
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(QMessageBox::NoIcon, QStringOf(messageTitle_), text, QMessageBox::Ok, form_.get());
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // The focus goes back where it was, as when the message box came up.
    form_->activateWindow();
    if (focus) {
        focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}
