#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>

// What one application of the print stylesheet reported.
struct TPrintTransformResult {
    // Set when the batch copy could not be read at all.
    QString LoadError;
    // The stylesheet processor's lines: stylesheet and document() parse
    // errors, refused loads, run-time errors and xsl:message texts.
    QStringList ProcessorErrors;
    // The batch copy's parse errors.
    QStringList ObjectModelErrors;
    // True when the stylesheet ran to its end and the output was written.
    bool Written = false;

    bool HasErrorLines() const { return !ProcessorErrors.isEmpty() || !ObjectModelErrors.isEmpty(); }
    // "XSLProcessor:", the processor's lines, "XmlObjModel:", the object
    // model's lines, each ended by a line break.
    QString ErrorText() const;
};

// Further string parameters of the print stylesheet, by name.
using TPrintParameters = QList<std::pair<QString, QString>>;

// Applies the XSLT 1.0 stylesheet `styleFile` to the batch copy `xmlFile` and
// writes the result to `outputFile`, atomically and only after a successful
// run (an earlier output then stays as it was). The stylesheet gets the
// string parameters "vFileDefaultTemplateXML" (the template copy `templateXml`
// as a file URL) and "vLangXml" (`langXml`, a bare file name that document()
// resolves beside the stylesheet), and those of `more`.
//
// Everything is parsed without network access, DTD loading or entity
// substitution. The stylesheet's folder is the only place it may read from:
// document(), xsl:import and xsl:include of any other file or of a URL are
// refused with a processor line, and the stylesheet can neither write files,
// create folders nor reach the network. Never raises.
TPrintTransformResult TransformForPrint(const QString &xmlFile, const QString &templateXml, const QString &langXml,
                                        const QString &outputFile, const QString &styleFile,
                                        const TPrintParameters &more = {});

// Shows what `result` holds in plain message boxes: the load error first, then
// the error lines when there are any.
void ShowPrintTransformErrors(const TPrintTransformResult &result);

// "vLangXml" for a stylesheet and a language code: the stylesheet's file name
// without its last five characters (".xslt"), "_", the code in lower case and
// ".xml" (batch-payment.xslt and "DE" give batch-payment_de.xml).
QString PrintLanguageFileName(const QString &styleFile, const QString &languageCode);
