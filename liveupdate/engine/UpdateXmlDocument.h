#pragma once

#include <QString>
#include <QStringList>

#include <libxml/tree.h>

#include <optional>

// The update client's XML document: a libxml2 tree loaded with the safe
// options (no network, no DTD, no entity expansion, external entities never
// opened) and saved as UTF-8 by writing a new file and renaming it over the old.
class TUpdateXmlDocument
{
public:
    TUpdateXmlDocument();
    ~TUpdateXmlDocument();
    TUpdateXmlDocument(const TUpdateXmlDocument &) = delete;
    TUpdateXmlDocument &operator=(const TUpdateXmlDocument &) = delete;

    // Replaces the tree by the file's content; false (tree emptied, reason in
    // LastError) when the file cannot be read or is not well-formed XML.
    bool LoadFromFile(const QString &fileName);
    bool LoadFromBytes(const QByteArray &content);
    // False when the file cannot be written; std::bad_alloc when libxml2 ran
    // out of memory for the text (the old file is left whole either way).
    bool SaveToFile(const QString &fileName) const;

    // Starts a new, empty document; std::bad_alloc when there is no memory
    // for one, as from CreateElement for an element.
    void Clear();

    xmlNodePtr DocumentElement() const;
    void SetDocumentElement(xmlNodePtr element);
    xmlNodePtr CreateElement(const QString &name) const;

    QString LastError() const { return m_lastError; }

private:
    // Keeps `parsed` as the tree when it has a document element.
    bool TakeParsed(xmlDocPtr parsed);

    xmlDocPtr m_doc = nullptr;
    QString m_lastError;
};

// Small helpers over element nodes; text comes and goes as UTF-8.
namespace XmlNode {

QString Name(xmlNodePtr node);
// The element children in document order (text, comments and the like skipped).
QList<xmlNodePtr> ChildElements(xmlNodePtr node);
std::optional<QString> Attribute(xmlNodePtr node, const char *name);
// A missing attribute reads as empty text.
QString AttributeText(xmlNodePtr node, const char *name);
// Raises std::bad_alloc when libxml2 has no memory for the attribute.
void SetAttribute(xmlNodePtr node, const char *name, const QString &value);

} // namespace XmlNode
