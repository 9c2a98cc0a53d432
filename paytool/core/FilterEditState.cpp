#include "FilterEditState.h"

#include "MessageTexts.h"

void TFilterEditState::Start(int filterCount)
{
    m_modified = false;
    m_adding = false;
    Rest(filterCount);
}

void TFilterEditState::Change()
{
    m_modified = true;
    m_mode = TFilterEditMode::Edited;
}

void TFilterEditState::Commit()
{
    m_mode = TFilterEditMode::Browsing;
    m_adding = false;
    m_modified = true;
}

void TFilterEditState::New()
{
    m_adding = true;
    m_mode = TFilterEditMode::Edited;
}

void TFilterEditState::Cancel(int filterCount)
{
    // Dropping a filter that was being added removes it from the list, which
    // the file does not know yet either way; an edit of a stored filter is
    // only undone, so what was committed before stays unsaved.
    if (m_adding)
        m_modified = true;
    m_adding = false;
    Rest(filterCount);
}

void TFilterEditState::Delete(int filterCount)
{
    m_modified = true;
    m_adding = false;
    Rest(filterCount);
}

void TFilterEditState::Saved(int filterCount)
{
    m_modified = false;
    Rest(filterCount);
}

void TFilterEditState::Rest(int filterCount)
{
    m_mode = filterCount > 0 ? TFilterEditMode::Browsing : TFilterEditMode::Empty;
}

TFilterSaveProblem TFilterEditState::SaveProblem(const TFilterInfoList &filters)
{
    for (int i = 0; i < int(filters.size()); ++i) {
        if (filters[i]->Codes().isEmpty())
            return {MessageText(QStringLiteral("At least one fee must be chosen!")), i};
    }
    return {};
}

TFilterNameCheck TFilterEditState::CheckName(const TFilterInfoList &filters, int index, const QString &typedName)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return {QString(), MessageText(QStringLiteral("Filter name must be not empty!"))};
    for (int i = 0; i < int(filters.size()); ++i) {
        if (i != index && filters[std::size_t(i)]->Name == name)
            return {QString(), MessageText(QStringLiteral("Filter with this name already exists!"))};
    }
    return {name, QString()};
}
