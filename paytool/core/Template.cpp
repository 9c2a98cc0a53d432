/*
 * Loads, saves and chooses fee templates stored as XML files whose DTD decides between an old and
 * a current layout. ReadHeader, run by the constructor when given a file name, validates the file,
 * reads its name and date, and sets DtdPath, from which IsOldFormat later decides how LoadFees and
 * LoadStates read fees, states and dual groups. BuildXml writes the current layout back, and
 * SaveToFile validates the result before writing. The free functions scan the template folder for
 * file names that begin with a date and pick the set in force on a date, asking through
 * TemplateChooser when several files share that date.
 */
#include "Template.h"

#include "ApplicationTitle.h"
#include "BatchFileLock.h"
#include "Clock.h"
#include "DtdFiles.h"
#include "EListError.h"
#include "ExceptionText.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "RecordComparisons.h"
#include "RegionalSettings.h"
#include "ShortDateText.h"
#include "SortObjectList.h"
#include "StrictInteger.h"
#include "TemplateChooser.h"
#include "XMLManager.h"
#include "XmlNodes.h"
#include "XmlValueReaders.h"

#include <QFileInfo>

#include <algorithm>
#include <set>

namespace {

const QString OldTemplateDtd = QStringLiteral("batch-payment-template.dtd");
// Fee codes that mark a fee as a reduction in old-format files, matched against the fee's code
// text.
const QStringList OldReductionCodes = {QStringLiteral("317"), QStringLiteral("318"), QStringLiteral("319")};
// LoadFees skips fees whose type code is this or higher unless it is asked for all fees.
constexpr int FirstAdministrativeCode = 900;

QString notValidForDtd()
{
    return MessageText(QStringLiteral("File is not valid for DTD."));
}

QString codeText(int code)
{
    // Zero-pads to at least three digits: 5 gives "005", while 1234 stays "1234" and is not cut.
    return QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString systemIdOf(xmlDocPtr document)
{
    // A document without an internal DOCTYPE or without a system ID gives "", and ReadHeader then
    // uses the configured template DTD.
    const xmlDtdPtr doctype = document ? xmlGetIntSubset(document) : nullptr;
    return doctype && doctype->SystemID ? QString::fromUtf8(reinterpret_cast<const char *>(doctype->SystemID))
                                        : QString();
}

// Template files of the template folder matching `mask` whose names begin
// with a date, upper-cased ordinal order, with that date.
std::vector<std::pair<QString, QDate>> datedTemplateFiles(const QString &mask)
{
    QStringList files;
    ListFilesByMask(mask, MainIniStorage().TemplateDir, &files);
    // Sorted by upper-cased file name, by character code, so the order does not depend on the
    // folder listing or on letter case.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName().toUpper() < QFileInfo(b).fileName().toUpper();
    });
    std::vector<std::pair<QString, QDate>> dated;
    for (const QString &file : std::as_const(files)) {
        QDate date;
        // Only the leading year, month and day digits of the base name count; files without a
        // valid date there are left out.
        if (ParseTemplateDate(QFileInfo(file).completeBaseName(), date))
            dated.emplace_back(file, date);
    }
    return dated;
}

} // namespace

TTemplate::TTemplate(const QString &fileName) : FileName(fileName.trimmed())
{
    if (!FileName.isEmpty())
        ReadHeader();
}

TTemplate::~TTemplate() = default;

void TTemplate::ReadHeader()
{
    TXMLManager xml(FileName);
    const QString systemId = systemIdOf(xml.Document());
    // DtdPath also decides IsOldFormat later, so this must run before fees or states are read.
    DtdPath = systemId.trimmed().isEmpty() ? MainIniStorage().TemplateDtdPath
                                           : DtdPathForSystemId(MainIniStorage().DTDDir, systemId);
    const xmlNodePtr root = XmlNodes::RootElement(xml.Document());
    bool valid = false;
    // A validation that throws counts as invalid, so every failure ends in the same message below.
    try {
        valid = root && xml.ValidateDtd(DtdPath);
    } catch (const Exception &) {
        valid = false;
    }
    const xmlNodePtr documentId = XmlNodes::FirstChildElement(root, QStringLiteral("document-id"));
    // Besides passing validation, the root must be "fees" and must hold a document-id, else the
    // file is refused.
    if (!valid || XmlNodes::Name(root) != QLatin1String("fees") || !documentId)
        throw Exception(notValidForDtd());
    Name = ReadElementText(documentId, QStringLiteral("name"));
    Date = ReadElementText(documentId, QStringLiteral("date"));
}

void TTemplate::LoadFees(bool all)
{
    // Starts empty, so a missing file leaves no fees from an earlier load; the reduction codes are
    // rebuilt from the fees read.
    Fees.Clear();
    ReductionCodes.clear();
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return;
    TXMLManager xml(FileName);
    const xmlNodePtr root = XmlNodes::RootElement(xml.Document());
    if (!root)
        throw Exception(notValidForDtd());
    for (xmlNodePtr fee = XmlNodes::FirstChildElement(root, QStringLiteral("fee")); fee;
         fee = XmlNodes::NextSiblingElement(fee, QStringLiteral("fee"))) {
        // Fees at or above FirstAdministrativeCode load only when `all` is set.
        if (all || ReadElementInteger(fee, QStringLiteral("type-of-fee"), false) < FirstAdministrativeCode)
            ReadFee(fee);
    }
    // Evens out dual selection across fees of one code once all fees are read.
    NormalizeDualSelected();
}

void TTemplate::ReadFee(xmlNodePtr element)
{
    // A fee whose type code is not a strict integer is skipped entirely.
    const std::optional<qint32> code = ParseStrictInteger(ReadElementText(element, QStringLiteral("type-of-fee")));
    if (!code)
        return;
    auto created = std::make_unique<TFeeData>();
    TFeeData *fee = created.get();
    // Added before its fields are filled; the list owns it from here, while `fee` stays a plain
    // pointer to it.
    AddFee(std::move(created));
    fee->SetFeeId(ReadElementText(element, QStringLiteral("actual-type-of-fee")));
    fee->SetFeeCode(*code);
    fee->SetText(ReadElementText(element, QStringLiteral("text")));
    fee->SetTextDe(ReadElementText(element, QStringLiteral("text_de")));
    fee->SetTextFr(ReadElementText(element, QStringLiteral("text_fr")));
    fee->SetAmount(ReadElementCurrency(element, QStringLiteral("fee-sub-amount")));
    fee->SetReadOnly(XmlNodes::Attribute(element, QStringLiteral("read-only")) == QLatin1String("yes"));
    // Old-format files carry no reduction, quantity or dual attributes. Reduction comes from the
    // fixed code list, the default quantity is 7 for code 5 and 1 otherwise, and dual selection is
    // not read.
    if (IsOldFormat()) {
        fee->SetReductionType(OldReductionCodes.contains(fee->FeeCodeText()));
        fee->SetDefaultQuantity(fee->FeeCode() == 5 ? 7 : 1);
    } else {
        fee->SetReductionType(XmlNodes::Attribute(element, QStringLiteral("reduction")) == QLatin1String("yes"));
        // A missing or non-integer default-quantity gives 1.
        fee->SetDefaultQuantity(
            ParseStrictInteger(XmlNodes::Attribute(element, QStringLiteral("default-quantity"))).value_or(1));
        fee->SetDualSelected(XmlNodes::Attribute(element, QStringLiteral("dual-selected")) == QLatin1String("yes"));
    }
    // Collecting reduction codes here lets IsReductionCode answer without walking the fees;
    // duplicates are kept.
    if (fee->ReductionType())
        ReductionCodes.append(fee->FeeCodeText());
}

void TTemplate::LoadStates()
{
    // Resets states, groups and designation code before the file check, so a missing file leaves
    // no states.
    States.clear();
    m_stateBlock.Reset(0);
    DualGroups.clear();
    DesignationCode = 0;
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return;
    try {
        TXMLManager xml(FileName);
        const xmlNodePtr root = XmlNodes::RootElement(xml.Document());
        if (!root)
            throw Exception(notValidForDtd());
        const bool oldFormat = IsOldFormat();
        xmlNodePtr holder = nullptr;
        // Current files keep the countries in a "states" element; old files keep them in the first
        // fee with a country child, whose type code then becomes DesignationCode.
        if (!oldFormat) {
            holder = XmlNodes::FirstChildElement(root, QStringLiteral("states"));
        } else {
            for (holder = XmlNodes::FirstChildElement(root, QStringLiteral("fee")); holder;
                 holder = XmlNodes::NextSiblingElement(holder, QStringLiteral("fee"))) {
                if (XmlNodes::FirstChildElement(holder, QStringLiteral("country")))
                    break;
            }
        }
        xmlNodePtr country = XmlNodes::FirstChildElement(holder, QStringLiteral("country"));
        // With no country element, the template keeps no states and DesignationCode stays 0.
        if (!country)
            return;
        DesignationCode = ReadElementInteger(holder, QStringLiteral("type-of-fee"), true);

        // Group texts by dual code, in the order the groups first appear.
        std::vector<std::pair<QString, QString>> groups;
        for (; country; country = XmlNodes::NextSiblingElement(country, QStringLiteral("country"))) {
            const QString code = ReadElementText(country, QStringLiteral("country-code"));
            // Old files have no dual codes; there only LI is grouped, under CH.
            const QString dualCode = oldFormat ? (code == QLatin1String("LI") ? QStringLiteral("CH") : QString())
                                               : ReadElementText(country, QStringLiteral("dual-country-code"));
            AddState(std::make_unique<TStateData>(false, code, ReadElementText(country, QStringLiteral("text")),
                                                  ReadElementText(country, QStringLiteral("text_de")),
                                                  ReadElementText(country, QStringLiteral("text_fr")), dualCode));
            if (dualCode.isEmpty())
                continue;
            const auto group = std::find_if(groups.begin(), groups.end(),
                                            [&](const auto &entry) { return entry.first == dualCode; });
            // The first member seen opens the group, led by its dual code: in an old file LI gives
            // the group "CH/LI".
            if (group == groups.end())
                groups.emplace_back(dualCode, dualCode + QLatin1Char('/') + code);
            else
                group->second += QLatin1Char('/') + code;
        }
        for (const auto &[dualCode, text] : groups) {
            // Every member in the group text gets one line "member=group": "CH/LI" gives
            // "CH=CH/LI" and "LI=CH/LI", which DualGroupOf searches.
            for (const QString &member : text.split(u'/'))
                DualGroups.append(member + QLatin1Char('=') + text);
        }
    } catch (const Exception &error) {
        // Errors are shown and swallowed; states read before the error stay loaded.
        ShowPlainMessage(error.Message());
    }
}

bool TTemplate::SaveToFile(bool asCopy, const QString &fileName)
{
    // Saving under a new name renames the template; saving as a copy leaves FileName as it was.
    if (!fileName.isEmpty() && !asCopy)
        FileName = fileName;
    const QString target = asCopy ? fileName : FileName;
    // Nothing is written for a template without fees or without a target name.
    if (target.isEmpty() || FeeCount() == 0)
        return false;
    NormalizeDualSelected();
    // Saves always use the configured template DTD, so a saved old-format template reads as
    // current format afterwards.
    DtdPath = MainIniStorage().TemplateDtdPath;
    try {
        TXMLManager xml;
        xml.SetDocument(xml.NewDocument(QStringLiteral("fees"), DtdPath));
        // A copy gets one text per fee, its description, instead of the three language texts.
        BuildXml(xml.Document(), asCopy);
        // A template that its own DTD refuses would not read back: keep the old file.
        if (!xml.ValidateDtd(DtdPath)) {
            ShowPlainMessage(notValidForDtd());
            return false;
        }
        // Only a document that passed validation reaches the file; every earlier return leaves the
        // old file as it was.
        WriteUserFile(target, xml.XmlText());
        return true;
    } catch (const std::exception &error) {
        // Our own errors give their message; a lack of memory (the old file
        // is then whole) says so.
        ShowPlainMessage(ExceptionText(error));
        return false;
    }
}

void TTemplate::BuildXml(xmlDocPtr document, bool singleText)
{
    // Sorts the template's own lists, not copies, so after a save the fees are in code-then-amount
    // order and the states in code order.
    SortFees(CompareFeeCodeAmount, u'A');
    SortStates(CompareStateCode, u'A');
    const xmlNodePtr root = XmlNodes::RootElement(document);
    const xmlNodePtr documentId = XmlNodes::AppendElement(root, QStringLiteral("document-id"));
    XmlNodes::AppendTextElement(documentId, QStringLiteral("name"), Name);
    XmlNodes::AppendTextElement(documentId, QStringLiteral("date"), Date);

    // Amounts are written with the machine's regional decimal separator.
    const QChar decimal = TRegionalSettings::Current().DecimalSeparator;
    for (int i = 0; i < FeeCount(); ++i) {
        const TFeeData *fee = Fee(i);
        const xmlNodePtr element = XmlNodes::AppendElement(root, QStringLiteral("fee"));
        XmlNodes::SetAttribute(element, QStringLiteral("read-only"), yesNo(fee->ReadOnly()));
        XmlNodes::SetAttribute(element, QStringLiteral("default-quantity"), QString::number(fee->DefaultQuantity()));
        // Reduction and dual-selected appear only when set; read-only and default-quantity are
        // always written.
        if (fee->ReductionType())
            XmlNodes::SetAttribute(element, QStringLiteral("reduction"), QStringLiteral("yes"));
        if (fee->DualSelected())
            XmlNodes::SetAttribute(element, QStringLiteral("dual-selected"), QStringLiteral("yes"));
        XmlNodes::AppendTextElement(element, QStringLiteral("type-of-fee"), fee->FeeCodeText());
        XmlNodes::AppendTextElement(element, QStringLiteral("actual-type-of-fee"), fee->FeeId());
        XmlNodes::AppendTextElement(element, QStringLiteral("fee-sub-amount"), fee->Amount().ToShortText(decimal));
        if (singleText) {
            XmlNodes::AppendTextElement(element, QStringLiteral("text"), fee->Description());
        } else {
            XmlNodes::AppendTextElement(element, QStringLiteral("text"), fee->Text());
            XmlNodes::AppendTextElement(element, QStringLiteral("text_de"), fee->TextDe());
            XmlNodes::AppendTextElement(element, QStringLiteral("text_fr"), fee->TextFr());
        }
    }

    const xmlNodePtr states = XmlNodes::AppendElement(root, QStringLiteral("states"));
    // The states element always carries the designation code, "000" when there is none.
    XmlNodes::AppendTextElement(states, QStringLiteral("type-of-fee"), codeText(DesignationCode));
    for (const TBlockPtr<TStateData> &state : States) {
        const xmlNodePtr country = XmlNodes::AppendElement(states, QStringLiteral("country"));
        XmlNodes::AppendTextElement(country, QStringLiteral("country-code"), state->Code());
        XmlNodes::AppendTextElement(country, QStringLiteral("text"), state->Name());
        XmlNodes::AppendTextElement(country, QStringLiteral("text_de"), state->NameDe());
        XmlNodes::AppendTextElement(country, QStringLiteral("text_fr"), state->NameFr());
        // Ungrouped states get no dual-country-code and read back with an empty dual code.
        if (!state->DualCode().isEmpty())
            XmlNodes::AppendTextElement(country, QStringLiteral("dual-country-code"), state->DualCode());
    }
}

std::unique_ptr<TTemplate> TTemplate::Clone() const
{
    // A header-only copy: fees, states, groups and DtdPath are not copied, and the default
    // constructor reads no file.
    auto clone = std::make_unique<TTemplate>();
    clone->Name = Name;
    clone->FileName = FileName;
    clone->Date = Date;
    clone->IsCurrent = IsCurrent;
    return clone;
}

void TTemplate::Assign(const TTemplate &source)
{
    // Clear keeps FileName and DtdPath, and neither is copied below, so the target keeps its own
    // file.
    Clear();
    Date = source.Date;
    Name = source.Name;
    // Fee copies share their definitions with the source's fees, and state copies share their
    // texts until one changes.
    Fees.AssignFrom(source.Fees);
    IsCurrent = source.IsCurrent;
    DesignationCode = source.DesignationCode;
    m_stateBlock.Reset(source.States.size());
    States.reserve(source.States.size());
    for (const TBlockPtr<TStateData> &state : source.States)
        States.push_back(m_stateBlock.Make(*state));
    DualGroups = source.DualGroups;
    ReductionCodes = source.ReductionCodes;
}

void TTemplate::Clear()
{
    Date.clear();
    Name.clear();
    DualGroups.clear();
    Fees.Clear();
    States.clear();
    // The block is reset only after States, which holds the block's objects from Assign, is
    // emptied.
    m_stateBlock.Reset(0);
    ReductionCodes.clear();
    IsCurrent = false;
}

TStateData *TTemplate::State(int index) const
{
    if (index < 0 || index >= StateCount())
        throw EListError(index);
    return States[size_t(index)].get();
}

void TTemplate::AddState(std::unique_ptr<TStateData> state)
{
    if (state)
        States.push_back(std::move(state));
}

void TTemplate::DeleteState(int index)
{
    // Called only for its range check, so a bad index throws EListError before the erase.
    State(index);
    States.erase(States.begin() + index);
}

void TTemplate::SortStates(const StateCompare &compare, QChar order)
{
    // An empty list would pass the range 0..-1 to SortObjectList, so it is skipped.
    if (!States.empty())
        SortObjectList(States, 0, StateCount() - 1, compare, order);
}

TFeeData *TTemplate::DesignationFee() const
{
    // The designation fee is the one whose ID is the zero-padded code, found without case: code 5
    // looks up "005".
    return DesignationCode <= 0 ? nullptr : Fees.FindByFeeId(codeText(DesignationCode));
}

bool TTemplate::IsOldFormat() const
{
    // Decided by the DTD file name alone, as set by ReadHeader or SaveToFile.
    return IsDtdNamed(DtdPath, OldTemplateDtd);
}

bool TTemplate::HasSelectedFeeCode(int feeCode) const
{
    return ::HasSelectedFeeCode(Fees, feeCode);
}

bool TTemplate::IsReductionCode(QStringView codeText) const
{
    // Needs an exact, case-sensitive match with a code text that ReadFee collected.
    return ReductionCodes.contains(codeText);
}

QString TTemplate::DualGroupOf(const QString &countryCode) const
{
    // Asked for every state a batch file lists: the lines are matched in
    // place, without a key string made for each question.
    const qsizetype length = countryCode.size();
    for (const QString &line : DualGroups) {
        // For "LI" and the line "LI=CH/LI", length is 2, the '=' sits at position 2 and the prefix
        // matches without case, giving "CH/LI"; the '=' test keeps "L" from matching lines of
        // longer codes.
        if (line.size() > length && line.at(length) == u'='
            && QStringView(line).left(length).compare(countryCode, Qt::CaseInsensitive) == 0)
            return line.mid(length + 1);
    }
    // A state outside every group gives "".
    return QString();
}

void TTemplate::NormalizeDualSelected()
{
    // If any fee of a code is dual-selected, every fee of that code becomes so; no fee is ever
    // cleared.
    std::set<int> dualCodes;
    for (int i = 0; i < FeeCount(); ++i) {
        if (Fee(i)->DualSelected())
            dualCodes.insert(Fee(i)->FeeCode());
    }
    for (int i = 0; i < FeeCount(); ++i) {
        if (dualCodes.count(Fee(i)->FeeCode()))
            Fee(i)->SetDualSelected(true);
    }
}

QString TTemplate::FileInForceToday()
{
    QString fileName;
    ChooseForDate(fileName, Clock::today());
    fileName = fileName.trimmed();
    // The choice must name an existing file after trimming, else "" is returned.
    return QFileInfo(fileName).isFile() ? fileName : QString();
}

void TTemplate::ChooseForDate(QString &fileName, const QDate &date)
{
    fileName.clear();
    TTemplateList candidates;
    // When no template is in force by the date, nothing is chosen, even though the earliest files
    // may have been listed.
    if (!FindTemplatesForDate(&candidates, date))
        return;
    // A single candidate is taken without asking the user.
    if (candidates.size() == 1) {
        fileName = candidates.front()->FileName;
        return;
    }
    // The first candidate in file-name order is marked current before the user chooses.
    candidates.front()->IsCurrent = true;
    const int chosen = TemplateChooser().Choose(candidates);
    if (chosen >= 0 && chosen < int(candidates.size()))
        fileName = candidates[size_t(chosen)]->FileName;
}

bool ParseTemplateDate(const QString &name, QDate &date)
{
    if (name.isEmpty())
        return false;
    // Reads 1-based fixed columns; a non-integer piece gives 0, which makes the QDate invalid.
    const auto number = [&name](int first, int count) {
        return ParseStrictInteger(name.mid(first - 1, count)).value_or(0);
    };
    // Year from characters 1–4, month from 5–6, day from 7–8; a name too short leaves a piece
    // empty, so the date fails.
    const QDate parsed(number(1, 4), number(5, 2), number(7, 2));
    if (!parsed.isValid())
        return false;
    date = parsed;
    return true;
}

bool FindTemplatesForDate(TTemplateList *list, const QDate &date)
{
    if (!list)
        return false;
    const auto files = datedTemplateFiles(QStringLiteral("*_t.xml"));
    if (files.empty())
        return false;
    QDate best;
    QDate earliest;
    for (const auto &[file, fileDate] : files) {
        // best is the latest file date not after `date`; earliest is kept for when no file is in
        // force yet.
        if (fileDate <= date && (!best.isValid() || fileDate > best))
            best = fileDate;
        if (!earliest.isValid() || fileDate < earliest)
            earliest = fileDate;
    }
    const bool found = best.isValid();
    // With nothing in force, the earliest set is listed anyway, but false tells the caller that
    // none applies.
    if (!found)
        best = earliest;
    for (const auto &[file, fileDate] : files) {
        if (fileDate != best)
            continue;
        // Each candidate's header is read here, so one invalid file throws out of the whole
        // search.
        auto candidate = std::make_unique<TTemplate>(file);
        candidate->Date = ShortDateText(best);
        list->push_back(std::move(candidate));
    }
    return found;
}

void ListTemplates(TTemplateList &list)
{
    list.clear();
    QString inForce;
    {
        TTemplateList candidates;
        // Ignoring the result, inForce becomes the first listed file even when only the earliest
        // set was found.
        FindTemplatesForDate(&candidates, Clock::today());
        if (!candidates.empty())
            inForce = candidates.front()->FileName;
    }
    // Lists every dated .xml file, not only "_t.xml" ones, and reads each header, so one invalid
    // file throws out of the listing.
    for (const auto &[file, fileDate] : datedTemplateFiles(QStringLiteral("*.xml"))) {
        auto entry = std::make_unique<TTemplate>(file);
        entry->Date = ShortDateText(fileDate);
        // Compared without case, so only the one file found above is marked current.
        entry->IsCurrent = entry->FileName.compare(inForce, Qt::CaseInsensitive) == 0;
        list.push_back(std::move(entry));
    }
}
