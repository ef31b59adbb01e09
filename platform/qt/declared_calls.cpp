/*
 * Parses the bridge's introspection XML into a table of interfaces, each holding its methods'
 * in-argument types and names and its property names. FromIntrospection builds the table; add
 * extends only interfaces already parsed; method and hasProperty answer null or false for anything
 * undeclared.
 */
#include "declared_calls.h"

#include <QXmlStreamReader>

// For example, in-arguments of types i then s give "is"; a method with none gives an empty
// signature.
QString DeclaredCalls::Method::signature() const {
    QString signature;
    for (const Argument& argument : in) {
        signature += argument.type;
    }
    return signature;
}

DeclaredCalls DeclaredCalls::FromIntrospection(const QString& interfaces) {
    DeclaredCalls declared;
    // The bridge hands the interfaces without the <node> that holds them.
    QXmlStreamReader xml(QStringLiteral("<node>") + interfaces + QStringLiteral("</node>"));
    Interface* interface = nullptr;
    Method* method = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = attributes.value(QLatin1String("name")).toString();
        if (xml.name() == QLatin1String("interface")) {
            interface = &declared.interfaces_[name];
            method = nullptr;
        } else if (xml.name() == QLatin1String("method") && interface != nullptr) {
            // A method named twice keeps one entry, so the second's arguments append: two (i, i)
            // declarations give "iiii".
            method = &interface->methods[name];
        } else if (xml.name() == QLatin1String("property") && interface != nullptr) {
            interface->properties.append(name);
        } else if (xml.name() == QLatin1String("arg") && method != nullptr &&
                   attributes.value(QLatin1String("direction")) != QLatin1String("out")) {
            method->in.append({attributes.value(QLatin1String("type")).toString(), name});
        }
    }
    // Data that does not parse declares nothing: every call is refused.
    if (xml.hasError()) {
        return {};
    }
    return declared;
}

// An interface missing from the data gets nothing, so add cannot widen what an object answers.
void DeclaredCalls::add(const QString& interface, const QString& name, const Method& method) {
    const auto found = interfaces_.find(interface);
    if (found != interfaces_.end()) {
        found->methods.insert(name, method);
    }
}

const DeclaredCalls::Method* DeclaredCalls::method(const QString& interface, const QString& name) const {
    const auto found = interfaces_.constFind(interface);
    if (found == interfaces_.cend()) {
        return nullptr;
    }
    const auto method = found->methods.constFind(name);
    // The pointer is into this object's table and holds only while it lives unchanged.
    return method == found->methods.cend() ? nullptr : &*method;
}

bool DeclaredCalls::hasProperty(const QString& interface, const QString& name) const {
    const auto found = interfaces_.constFind(interface);
    return found != interfaces_.cend() && found->properties.contains(name);
}
