// The descriptor reader: an EdyukPlugin root with name, version and class; Component children with a
// type, each holding Class elements with a name and a label.
#include "PluginDescriptor.h"

#include <QXmlStreamReader>

namespace mvhost
{

// Turns descriptor XML into a flat class list in one forward pass, then answers label lookups from
// it. The parser tracks nesting depth and the current component's type, which is copied into each
// class entry. A lookup returns the first entry matching both type and name, or an empty string.
QString PluginDescriptor::labelOf(const QString& type, const QString& className) const
{
    for (const Class& c : classes)
        if (c.type == type && c.name == className)
            return c.label;
    return QString();
}

bool parsePluginDescriptor(const QByteArray& xml, PluginDescriptor& out, QString& error)
{
    // Clears earlier results, but a later failure can still leave out partly filled.
    out = PluginDescriptor();
    QXmlStreamReader reader(xml);
    bool root = false;
    QString component;
    int depth = 0;
    while (!reader.atEnd())
    {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Checked only when a DTD is present, so a document without one passes.
        if (token == QXmlStreamReader::DTD && reader.dtdName() != QLatin1String("EdyukPlugin"))
        {
            error = QStringLiteral("document type is not EdyukPlugin");
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
        {
            // Self-closing elements also produce an end token. Closing a Class takes depth from 3
            // to 2 and keeps the type; closing its Component takes it to 1 and clears the type
            // before the next sibling.
            if (--depth == 1)
                component.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QXmlStreamAttributes a = reader.attributes();
        if (depth == 1)
        {
            if (reader.name() != QLatin1String("EdyukPlugin"))
            {
                error = QStringLiteral("root element is not EdyukPlugin");
                return false;
            }
            root = true;
            out.name = a.value(QLatin1String("name")).toString();
            out.version = a.value(QLatin1String("version")).toString();
            out.className = a.value(QLatin1String("class")).toString();
        }
        else if (depth == 2 && reader.name() == QLatin1String("Component"))
            component = a.value(QLatin1String("type")).toString();
        else if (depth == 3 && reader.name() == QLatin1String("Class") && !component.isEmpty())
            out.classes.append({component, a.value(QLatin1String("name")).toString(),
                                a.value(QLatin1String("label")).toString()});
    }
    // Malformed XML also ends the loop, so this comes before the root and name checks to report
    // the parser's own reason.
    if (reader.hasError())
    {
        error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return false;
    }
    if (!root || out.name.isEmpty())
    {
        error = root ? QStringLiteral("the plug-in has no name") : QStringLiteral("no EdyukPlugin element");
        return false;
    }
    return true;
}

} // namespace mvhost
