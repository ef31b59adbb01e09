#include "insert_length_guard.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVariant>

namespace {

// Where Qt's bridge puts the tree of accessible objects: its own connection to
// the accessibility bus, one virtual object for every path below this one.
const QString kConnectionName = QStringLiteral("a11y");
const QString kTreePath = QStringLiteral("/org/a11y/atspi/accessible");

// Every message goes on to Qt's object; an insertion whose length says more
// than its text is first given its text's length.
class Guard final : public QDBusVirtualObject {
public:
    // A child of Qt's object, so never outliving it.
    explicit Guard(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

    [[nodiscard]] QString introspect(const QString& path) const override { return bridge_->introspect(path); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QList<QVariant> arguments = message.arguments();
        if (message.interface() == QStringLiteral("org.a11y.atspi.EditableText") &&
            message.member() == QStringLiteral("InsertText") && arguments.size() == 3) {
            const qsizetype units = arguments.at(1).toString().size();
            if (arguments.at(2).toLongLong() > units) {
                arguments[2] = QVariant::fromValue(static_cast<int>(units));
                // A copy shares the call itself, so Qt's reply still reaches
                // the caller.
                QDBusMessage cut = message;
                cut.setArguments(arguments);
                return bridge_->handleMessage(cut, connection);
            }
        }
        return bridge_->handleMessage(message, connection);
    }

private:
    QDBusVirtualObject* bridge_;
};

// Puts the guard in front of the bridge's object, once for each object the
// bridge registers.
void GuardBridge() {
    QDBusConnection connection(kConnectionName);
    auto* bridge = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(kTreePath));
    if (bridge == nullptr || dynamic_cast<Guard*>(bridge) != nullptr) {
        return;
    }
    // Only an object that answers for the whole tree, as Qt's does, is taken.
    if (connection.objectRegisteredAt(kTreePath + QStringLiteral("/root")) != bridge) {
        return;
    }
    // Qt registers nothing over an object already there. A call that reaches
    // the bus between these two steps is answered that no object is there:
    // a moment once, as soon as the bridge has registered.
    auto* guard = new Guard(bridge);
    connection.unregisterObject(kTreePath);
    if (!connection.registerVirtualObject(kTreePath, guard, QDBusConnection::SubPath)) {
        delete guard;
        connection.registerVirtualObject(kTreePath, bridge, QDBusConnection::SubPath);
    }
}

// Qt's bridge registers its object right after it switches accessibility on,
// in the same call: the guard follows once that call has returned.
class Activation final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active) {
            QTimer::singleShot(0, QCoreApplication::instance(), &GuardBridge);
        }
    }
};

}  // namespace

void InsertLengthGuard::Install() {
    static Activation activation;
    QAccessible::installActivationObserver(&activation);
    QTimer::singleShot(0, QCoreApplication::instance(), &GuardBridge);
}
