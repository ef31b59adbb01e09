#pragma once

#include <QHash>
#include <QList>
#include <QString>

// What an object on the accessibility bus says it answers, read from the
// introspection data that Qt's bridge serves for it: each interface's
// methods with the types and names of their in-arguments, and its
// properties.
class DeclaredCalls {
public:
    struct Argument {
        QString type;
        QString name;
    };
    struct Method {
        QList<Argument> in;
        // The D-Bus signature that a call must carry: the in-types in order.
        [[nodiscard]] QString signature() const;
    };

    // From the bridge's data for one path: <interface> elements, no root.
    static DeclaredCalls FromIntrospection(const QString& interfaces);

    // Adds a method to an interface the data declares; nothing otherwise.
    void add(const QString& interface, const QString& name, const Method& method);

    // Null when the interface or its member is not declared.
    [[nodiscard]] const Method* method(const QString& interface, const QString& name) const;
    [[nodiscard]] bool hasProperty(const QString& interface, const QString& name) const;

private:
    struct Interface {
        QHash<QString, Method> methods;
        QList<QString> properties;
    };
    QHash<QString, Interface> interfaces_;
};
