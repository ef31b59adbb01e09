#include "bridge_wall.h"

#include "box_accessible.h"
#include "declared_calls.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace {

// Where Qt's bridge puts the tree of accessible objects: its own connection to
// the accessibility bus, one virtual object for every path below this one.
const QString kConnectionName = QStringLiteral("a11y");
const QString kTreePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kRootPath = kTreePath + QStringLiteral("/root");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// The object a path names, as the bridge finds it: the application at the
// root, else the unique id that ends the path.
QAccessibleInterface* ObjectAt(const QString& path) {
    if (path == kRootPath) {
        return QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    }
    const QStringList parts = path.split(u'/');
    bool number = false;
    const QAccessible::Id id = parts.size() == 6 ? parts.at(5).toUInt(&number) : 0;
    return number ? QAccessible::accessibleInterface(id) : nullptr;
}

bool IsOffset(const QString& name) {
    return name.endsWith(QLatin1String("Offset"), Qt::CaseInsensitive) || name.endsWith(QLatin1String("Pos")) ||
           name == QLatin1String("position");
}

// Offsets into [0, the text's length]; AT-SPI's -1 at the end of a range is
// the end of the text. A length that follows a text goes no further than it.
// False when an offset lay outside the text.
bool ClampToText(const DeclaredCalls::Method& method, QAccessibleInterface& object, QList<QVariant>& arguments) {
    QAccessibleTextInterface* text = object.textInterface();
    const int count = text != nullptr ? text->characterCount() : 0;
    bool inside = true;
    for (qsizetype i = 0; i < method.in.size(); ++i) {
        const DeclaredCalls::Argument& argument = method.in.at(i);
        if (argument.type != QLatin1String("i")) {
            continue;
        }
        const int value = arguments.at(i).toInt();
        if (IsOffset(argument.name)) {
            const bool end = argument.name.startsWith(QLatin1String("end")) && value == -1;
            arguments[i] = end ? count : std::clamp(value, 0, count);
            inside = inside && (end || arguments.at(i).toInt() == value);
        } else if (argument.name == QLatin1String("length") && i > 0 && method.in.at(i - 1).type == u's') {
            arguments[i] = std::clamp(value, 0, static_cast<int>(arguments.at(i - 1).toString().size()));
        }
    }
    return inside;
}

// The calls the bridge declares for a path. Qt's data leaves out one method
// of AT-SPI's Accessible interface that the bridge answers without reading an
// argument, and that libatspi asks for every object it meets: GetInterfaces.
DeclaredCalls DeclaredAt(const QDBusVirtualObject& bridge, const QString& path) {
    DeclaredCalls declared = DeclaredCalls::FromIntrospection(bridge.introspect(path));
    declared.add(QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces"), {});
    return declared;
}

// Why a call goes no further, as D-Bus says it.
struct Refusal {
    QDBusError::ErrorType type;
    QString text;
};

// A property is read only by a name declared for the object; nothing here
// is written through a property, and every value is read one at a time.
std::optional<Refusal> CheckProperties(const DeclaredCalls& declared, const QDBusMessage& message) {
    if (message.member() != QLatin1String("Get")) {
        return Refusal{QDBusError::NotSupported, QStringLiteral("only Get is answered")};
    }
    if (message.signature() != QLatin1String("ss")) {
        return Refusal{QDBusError::InvalidSignature, QStringLiteral("Get takes (ss)")};
    }
    const QList<QVariant> arguments = message.arguments();
    if (!declared.hasProperty(arguments.at(0).toString(), arguments.at(1).toString())) {
        return Refusal{QDBusError::UnknownProperty, QStringLiteral("no such property on this object")};
    }
    return std::nullopt;
}

// Two methods that Qt's bridge declares and cannot answer: it reads
// SetCurrentValue's number from a third argument, where a property write
// carries it, and the reply to GetBoundedRanges is of a type it never
// registered, so that no reply leaves.
bool BridgeCannotAnswer(const QDBusMessage& message) {
    return (message.interface() == QLatin1String("org.a11y.atspi.Value") &&
            message.member() == QLatin1String("SetCurrentValue")) ||
           (message.interface() == QLatin1String("org.a11y.atspi.Text") &&
            message.member() == QLatin1String("GetBoundedRanges"));
}

// A method must be declared for the object with the signature it carries.
std::optional<Refusal> CheckMethod(const DeclaredCalls::Method* method, const QDBusMessage& message) {
    if (BridgeCannotAnswer(message)) {
        return Refusal{QDBusError::NotSupported, QStringLiteral("not answered here")};
    }
    if (method == nullptr) {
        return Refusal{QDBusError::UnknownMethod, QStringLiteral("no such method on this object")};
    }
    if (message.signature() != method->signature()) {
        return Refusal{QDBusError::InvalidSignature, QStringLiteral("the method takes (%1)").arg(method->signature())};
    }
    return std::nullopt;
}

class Wall final : public QDBusVirtualObject {
public:
    // A child of Qt's object, so never outliving it.
    explicit Wall(QDBusVirtualObject* bridge) : QDBusVirtualObject(bridge), bridge_(bridge) {}

    [[nodiscard]] QString introspect(const QString& path) const override {
        return ObjectAt(path) != nullptr ? bridge_->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // QtDBus answers an introspection itself, from introspect() above.
        if (message.interface() == kIntrospectable && message.member() == QLatin1String("Introspect") &&
            message.signature().isEmpty()) {
            return false;
        }
        QAccessibleInterface* object = ObjectAt(message.path());
        if (object == nullptr || !object->isValid()) {
            return refuse(message, connection, {QDBusError::UnknownObject, QStringLiteral("no object here")});
        }
        const DeclaredCalls declared = DeclaredAt(*bridge_, message.path());
        if (message.interface() == kProperties) {
            const std::optional<Refusal> refusal = CheckProperties(declared, message);
            return refusal ? refuse(message, connection, *refusal) : bridge_->handleMessage(message, connection);
        }
        const DeclaredCalls::Method* method = declared.method(message.interface(), message.member());
        if (const std::optional<Refusal> refusal = CheckMethod(method, message)) {
            return refuse(message, connection, *refusal);
        }
        QList<QVariant> arguments = message.arguments();
        const bool inside = ClampToText(*method, *object, arguments);
        if (message.interface() == QLatin1String("org.a11y.atspi.EditableText")) {
            // A write at a place outside the text is refused, not moved.
            if (!inside && message.member() != QLatin1String("CopyText")) {
                return connection.send(message.createReply(false));
            }
            if (message.member() == QLatin1String("CutText") || message.member() == QLatin1String("PasteText")) {
                return cutOrPaste(*object, arguments, message, connection);
            }
        }
        // A copy shares the call itself, so Qt's reply still reaches the caller.
        QDBusMessage clamped = message;
        clamped.setArguments(arguments);
        return bridge_->handleMessage(clamped, connection);
    }

private:
    static bool refuse(const QDBusMessage& message, const QDBusConnection& connection, const Refusal& refusal) {
        return connection.send(message.createErrorReply(refusal.type, refusal.text));
    }

    // Qt's bridge copies the range it was asked to cut whatever the box took,
    // and pastes as another program's write; the box's own cut copies what
    // left it, and its paste ends at a NUL.
    static bool cutOrPaste(QAccessibleInterface& object, const QList<QVariant>& arguments, const QDBusMessage& message,
                           const QDBusConnection& connection) {
        auto* box = dynamic_cast<BoxAccessible*>(&object);
        if (box == nullptr) {
            return refuse(message, connection, {QDBusError::NotSupported, QStringLiteral("not a text box")});
        }
        const int at = arguments.at(0).toInt();
        const bool done =
            message.member() == QLatin1String("CutText") ? box->cut(at, arguments.at(1).toInt()) : box->paste(at);
        return connection.send(message.createReply(done));
    }

    QDBusVirtualObject* bridge_;
};

// Puts the wall in front of the bridge's object, once for each object the
// bridge registers.
void WallBridge() {
    QDBusConnection connection(kConnectionName);
    auto* bridge = qobject_cast<QDBusVirtualObject*>(connection.objectRegisteredAt(kTreePath));
    if (bridge == nullptr || dynamic_cast<Wall*>(bridge) != nullptr) {
        return;
    }
    // Only an object that answers for the whole tree, as Qt's does, is taken.
    if (connection.objectRegisteredAt(kRootPath) != bridge) {
        return;
    }
    // Qt registers nothing over an object already there. A call that reaches
    // the bus between these two steps is answered that no object is there:
    // a moment once, as soon as the bridge has registered.
    auto* wall = new Wall(bridge);
    connection.unregisterObject(kTreePath);
    if (!connection.registerVirtualObject(kTreePath, wall, QDBusConnection::SubPath)) {
        delete wall;
        connection.registerVirtualObject(kTreePath, bridge, QDBusConnection::SubPath);
    }
}

// Qt's bridge registers its object right after it switches accessibility on,
// in the same call: the wall follows once that call has returned.
class Activation final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (active) {
            QTimer::singleShot(0, QCoreApplication::instance(), &WallBridge);
        }
    }
};

}  // namespace

void BridgeWall::Install() {
    static Activation activation;
    QAccessible::installActivationObserver(&activation);
    QTimer::singleShot(0, QCoreApplication::instance(), &WallBridge);
}
