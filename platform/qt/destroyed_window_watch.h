#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <functional>

// Hears when another X client destroys a top-level window of ours
// (XDestroyWindow). Qt takes no notice: the window would stay open in Qt's
// eyes, modal or not, with nothing on the screen. `destroyed` runs from the
// event loop, once.
class DestroyedWindowWatch final : public QAbstractNativeEventFilter {
public:
    DestroyedWindowWatch(QWidget& window, std::function<void()> destroyed);
    ~DestroyedWindowWatch() override;
    DestroyedWindowWatch(const DestroyedWindowWatch&) = delete;
    DestroyedWindowWatch& operator=(const DestroyedWindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> destroyed_;
};
