#pragma once

#include "TButtonControlPaint.h"
#include "TGraphics.h"

#include <QString>

// The title of a data-list grid column (row 0 when the title row is shown).
class TDLColumnTitle
{
public:
    explicit TDLColumnTitle(const TColor &color) : m_color(color) {}

    TDLColumnType TitleType() const { return m_titleType; }
    // An image title is centred.
    void SetTitleType(TDLColumnType value)
    {
        m_titleType = value;
        if (value == csImage)
            m_alignment = taCenter;
    }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value) { m_alignment = value; }
    TVertAlignment VertAlign() const { return m_vertAlign; }
    void SetVertAlign(TVertAlignment value) { m_vertAlign = value; }
    // The title text, or the image name of an image title.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value) { m_caption = value; }
    // Stored only: titles are painted in the grid's fixed colour.
    TColor Color() const { return m_color; }
    void SetColor(const TColor &value) { m_color = value; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { m_wordWrap = value; }

private:
    TDLColumnType m_titleType = csString;
    TAlignment m_alignment = taCenter;
    TVertAlignment m_vertAlign = vaCenter;
    QString m_caption;
    TColor m_color;
    bool m_wordWrap = false;
};
