#pragma once

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <functional>

// The elements that TXMLManager::WriteXmlStreamed makes, writes and frees
// one at a time: the children of the first element named ParentName
// directly inside the root.
struct TXmlStreamedChildren {
    QByteArray ParentName;
    // Appends the next child, whole, to `parent`; false when there is none
    // left. May raise; the writing then ends with that exception.
    std::function<bool(xmlNodePtr parent)> AppendNext;
};

namespace XmlStreamedWrite {

// TXMLManager::WriteXmlStreamed of `document`.
bool Write(xmlDocPtr document, const QString &dtdFileName, const TXmlStreamedChildren &streamed,
           const std::function<bool(const char *bytes, qsizetype length)> &sink);

} // namespace XmlStreamedWrite
