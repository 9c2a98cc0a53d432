#pragma once

#include "OwnedXmlDoc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <libxml/tree.h>

#include <functional>

// The elements that TXMLManager::ParseXmlFileStreamed hands out and frees
// while it reads: those named ElementName directly inside the first element
// named ParentName of the root.
struct TXmlStreamedElements {
    QByteArray ParentName;
    QByteArray ElementName;
    // Called with each such element, whole and validated, when it has been
    // read, as long as one of the DTDs may still accept the file. Must not raise.
    std::function<void(xmlNodePtr)> OnElement;
};

namespace XmlStreamedParse {

// TXMLManager::ParseXmlFileStreamed of an existing file: `document` (empty
// on the call) receives what is left of the tree, or stays empty.
int Parse(const QString &fileName, const QStringList &dtdFileNames, const TXmlStreamedElements &streamed,
          TOwnedXmlDoc &document);

} // namespace XmlStreamedParse
