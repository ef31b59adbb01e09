#include "font_fitting.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace {

// Whether the widget's text shows whole, on one line, in the given font.
bool ShowsWhole(const QWidget& widget, const QFont& font) {
    const QFontMetrics metrics(font);
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // Across only: the captions' cells are a pixel shorter than the font's
        // full height, which their letters do not reach.
        return metrics.horizontalAdvance(label->text()) <= label->contentsRect().width();
    }
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(&widget)) {
        // The document's margin on both sides and the caret after the text.
        const int margin = 2 * qCeil(box->document()->documentMargin());
        // The viewport, which is laid out only once the window shows.
        const QRect room = box->contentsRect();
        return metrics.horizontalAdvance(box->toPlainText()) + box->cursorWidth() + margin <= room.width() &&
               metrics.lineSpacing() + margin <= room.height();
    }
    return true;
}

void FitFont(const std::vector<QWidget*>& sharing) {
    QFont font = sharing.front()->font();
    if (font.families().contains(QFontInfo(font).family())) {
        return;
    }
    const auto allWhole = [&] {
        for (const QWidget* widget : sharing) {
            if (!ShowsWhole(*widget, font)) {
                return false;
            }
        }
        return true;
    };
    // Half the size asked for is as far as it goes: past that, smaller is no help.
    const int smallest = font.pixelSize() / 2;
    while (font.pixelSize() > smallest && !allWhole()) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    for (QWidget* widget : sharing) {
        widget->setFont(font);
    }
}

}  // namespace

void FitFonts(std::span<QWidget* const> widgets) {
    std::vector<std::vector<QWidget*>> groups;
    for (QWidget* widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetFont)) {
            continue;  // the platform's own font, which its controls fit
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& sharing) { return sharing.front()->font() == widget->font(); });
        if (group == groups.end()) {
            groups.push_back({widget});
        } else {
            group->push_back(widget);
        }
    }
    for (const auto& sharing : groups) {
        FitFont(sharing);
    }
}
