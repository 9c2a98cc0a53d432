#pragma once

#include "OwnedXmlDoc.h"
#include "XmlStreamedParse.h"
#include "XmlStreamedWrite.h"
#include "XmlValidationError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <libxml/tree.h>

#include <functional>

// The one layer through which the payment tool reads, creates, validates and
// writes its XML files. Parsing never fetches anything: no network, no DTD
// loading. A document that declares entities is refused, so that validation
// and the readers see the same tree and nothing expands.
class TXMLManager
{
public:
    // Loads `fileName` without validation when it is given; an empty or
    // missing name leaves the manager without a document.
    explicit TXMLManager(const QString &fileName = QString());
    ~TXMLManager();

    TXMLManager(const TXMLManager &) = delete;
    TXMLManager &operator=(const TXMLManager &) = delete;

    // The current document, or nullptr.
    xmlDocPtr Document() const { return m_document.get(); }
    // Makes `document` current (the old one is freed).
    void SetDocument(TOwnedXmlDoc document);

    // Loads `fileName` as the current document and, when `dtdFileName` is
    // given, validates it. False when the file is missing (no document), not
    // well-formed or declaring entities (logged, no document), or
    // invalid (the document stays current). Never raises.
    bool ParseXmlFile(const QString &fileName, const QString &dtdFileName = QString());

    // Reads `fileName` as ParseXmlFile(fileName, dtd) does for each DTD of
    // `dtdFileNames` in turn until one gives true, and logs what those calls
    // would log, but in one pass and without ever holding the whole tree:
    // each element that `streamed` names is validated when it ends, handed
    // to OnElement and then emptied. Answers the index of the first DTD the
    // file is valid for (an empty name accepts any well-formed file, as
    // ParseXmlFile does), -1 when none. Afterwards the current document is
    // what is left of the tree, the streamed elements empty. The tree is for
    // reading: short texts are kept inside their nodes, and blank text is
    // left out of an element that every DTD declares with element content
    // (the validator passes over it there; a standalone document keeps it).
    // An element's own checks are made once for each signature (its name,
    // its attributes' names and its children's names or kinds), which
    // decides them with the DTD; attribute values are checked each time.
    // Raises only
    // std::bad_alloc, when the memory runs out, and EXmlTextTooLong for an
    // element whose text is longer than XmlTextLimit (no document then).
    int ParseXmlFileStreamed(const QString &fileName, const QStringList &dtdFileNames,
                             const TXmlStreamedElements &streamed);

    // A new document whose root element is `rootName`, with a DOCTYPE naming
    // the bare file name of `dtdFileName` when that is not empty. The current
    // document is not changed. Raises std::bad_alloc when libxml2 finds no
    // memory for it.
    TOwnedXmlDoc NewDocument(const QString &rootName, const QString &dtdFileName) const;

    // Validates the current document against the DTD file at `dtdFileName`,
    // read anew on every call. A missing DTD file gives false. A document
    // without DOCTYPE gets one naming the DTD's bare file name. Raises
    // Exception when there is no root element or the DTD cannot be read,
    // std::bad_alloc when libxml2 ran out of memory on the way (its verdict
    // then says nothing about the document).
    bool ValidateDtd(const QString &dtdFileName);

    // The current document as UTF-8 with its declaration and DOCTYPE; empty
    // without a document. Raises EXmlTextTooLong, and writes nothing, when an element's
    // text is longer than XmlTextLimit: the file would not open; and
    // std::bad_alloc when the memory runs out, never a text cut short.
    QByteArray XmlText() const;

    // Writes the current document as XmlText writes it, handing the bytes to
    // `sink` in pieces, with the streamed parent's children made by
    // AppendNext one at a time: each is checked against the DTD at
    // `dtdFileName` as it is made (as ParseXmlFileStreamed checks each one
    // it reads), placed in the parent by libxml2's push validation, written
    // and freed, so that the tree never holds them all nor the text the
    // whole file (unless the DTD declares IDs, which tie the whole tree
    // together); the rest is checked at the end. The verdict is ValidateDtd's.
    // False as soon as the document turns out not valid (a missing DTD file
    // too) or `sink` answers false: what was written is then no file to
    // keep. Raises Exception when the DTD cannot be read or the document
    // holds what this writer does not write, EXmlTextTooLong as XmlText
    // does, std::bad_alloc when the memory runs out, and what AppendNext
    // raises.
    bool WriteXmlStreamed(const QString &dtdFileName, const TXmlStreamedChildren &streamed,
                          const std::function<bool(const char *bytes, qsizetype length)> &sink);

    void ClearDocument();

    // Receives every validity error of the following ValidateDtd calls.
    void SetValidationErrorHandler(std::function<void(const TXmlValidationError &)> handler)
    {
        m_onValidationError = std::move(handler);
    }

private:
    TOwnedXmlDoc m_document;
    std::function<void(const TXmlValidationError &)> m_onValidationError;
};
