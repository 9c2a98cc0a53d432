// How the main window's header, payment entry and payment list follow its
// width. The window was drawn for 1000 pixels and more; on a small screen,
// or at a scale factor (1280 pixels at 1.5 are 853), it is narrower than
// that, and the payment list may be widened by up to 140 pixels besides.
// The header's three fields then share the width in their drawn
// proportions; the entry's edits that end at the right shorten, and where
// its second column no longer fits, the second column's rows go below the
// first; the payment list leaves the entry and the fee grid their room.

#include "FormMain.h"

#include "FormMainMetrics.h"
#include "TEventWatch.h"
#include "Te3_ComboBox.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"

#include <algorithm>
#include <array>

using namespace FormMainMetrics;

namespace {

// The layout as drawn (FormMain.cpp places the controls so at creation).
constexpr int Margin = 8;
constexpr int HeaderGap = 12;
constexpr std::array<int, 3> HeaderWidths = {240, 330, 390};
constexpr int HeaderLabelTop = 3;
constexpr int HeaderFieldTop = 24;

constexpr int RowStep = 27;
constexpr int FirstFieldRow = 34;
constexpr int EntryBottomSpace = 9;
constexpr int AppNumberWidth = 140;
constexpr int PatentNumberWidth = 100;
constexpr int DueDateWidth = 140;
constexpr int FileRefWidth = 230;
// The narrowest file reference edit kept in the second column.
constexpr int SecondFieldMinWidth = 100;
// What the entry and the fee grid below it need: the entry's one column
// (the labels and the application number's edit) and the grid's titles.
constexpr int DetailMinWidth = 510;
constexpr int SplitterWidth = 3;

void Place(TControl *control, int left, int top, int width)
{
    control->SetBounds(left, top, width, RowHeight);
}

} // namespace

void TFormMain::KeepFitting()
{
    new TEventWatch(pnlHeader, QEvent::Resize, [this] { PlaceHeader(); });
    new TEventWatch(Panel5, QEvent::Resize, [this] { PlaceEntry(); });
    new TEventWatch(pnlMain, QEvent::Resize, [this] { LimitPaymentList(); });
}

void TFormMain::PlaceHeader()
{
    // As drawn when there is room; else each field loses its share.
    int room = pnlHeader->width() - 2 * Margin - HeaderGap * int(HeaderWidths.size() - 1);
    int drawn = 0;
    for (int width : HeaderWidths)
        drawn += width;
    room = std::min(room, drawn);
    const std::array<std::pair<Te3_Label *, TControl *>, 3> fields = {
        {{lblBatchRefNumber, edtBatchRefNumber}, {lblSender, edSender}, {lblAccounts, cmbAccounts}}};
    int left = Margin;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int width = i + 1 < fields.size() ? HeaderWidths[i] * room / drawn
                                                : Margin + room + HeaderGap * int(i) - left;
        // A label may use the gap after its field: its text is not cut
        // where the field has lost its share.
        Place(fields[i].first, left, HeaderLabelTop, i + 1 < fields.size() ? width + HeaderGap - 1 : width);
        Place(fields[i].second, left, HeaderFieldTop, width);
        left += width + HeaderGap;
    }
}

void TFormMain::PlaceEntry()
{
    const int right = Panel5->width() - Margin;
    int height = FirstFieldRow + 2 * RowStep + RowHeight + EntryBottomSpace;
    if (right - SecondFieldLeft >= SecondFieldMinWidth) {
        // Two columns, as drawn; the edits that end at the right end within.
        const int fileRefWidth = std::min(FileRefWidth, right - SecondFieldLeft);
        Place(lblAppNumber, LabelLeft, FirstFieldRow, LabelWidth);
        Place(edAppNumber, FieldLeft, FirstFieldRow, AppNumberWidth);
        Place(lblPatentNumber, SecondLabelLeft, FirstFieldRow, SecondLabelWidth);
        Place(edPatentNumber, SecondFieldLeft, FirstFieldRow, PatentNumberWidth);
        Place(lblApplicant, LabelLeft, FirstFieldRow + RowStep, LabelWidth);
        Place(edApplicant, FieldLeft, FirstFieldRow + RowStep, SecondFieldLeft + fileRefWidth - FieldLeft);
        Place(lblDueDate, LabelLeft, FirstFieldRow + 2 * RowStep, LabelWidth);
        Place(edDueDate, FieldLeft, FirstFieldRow + 2 * RowStep, DueDateWidth);
        Place(lblFileRef, SecondLabelLeft, FirstFieldRow + 2 * RowStep, SecondLabelWidth);
        Place(edFileRef, SecondFieldLeft, FirstFieldRow + 2 * RowStep, fileRefWidth);
    } else {
        // One column: each field on a row of its own, in the order Tab takes.
        const int room = std::max(0, right - FieldLeft);
        const std::array<std::pair<Te3_Label *, std::pair<TControl *, int>>, 5> rows = {{
            {lblAppNumber, {edAppNumber, AppNumberWidth}},
            {lblPatentNumber, {edPatentNumber, PatentNumberWidth}},
            {lblApplicant, {edApplicant, room}},
            {lblDueDate, {edDueDate, DueDateWidth}},
            {lblFileRef, {edFileRef, room}},
        }};
        int top = FirstFieldRow;
        for (const auto &[label, field] : rows) {
            Place(label, LabelLeft, top, LabelWidth);
            Place(field.first, FieldLeft, top, std::min(field.second, room));
            top += RowStep;
        }
        height = top - RowStep + RowHeight + EntryBottomSpace;
    }
    // The panel is resized within its parent's alignment, which places the
    // pages below it with the old height: the new one comes after it.
    if (Panel5->height() != height)
        QMetaObject::invokeMethod(
            Panel5,
            [this, height] {
                if (Panel5->height() != height)
                    Panel5->SetBounds(Panel5->x(), Panel5->y(), Panel5->width(), height);
            },
            Qt::QueuedConnection);
}

void TFormMain::LimitPaymentList()
{
    // The payment list leaves the entry and the fee grid their room.
    const int widest = std::clamp(pnlMain->width() - SplitterWidth - DetailMinWidth, MainFeesMinWidth,
                                  MainFeesMaxWidth);
    pnlMainFees->setMaximumWidth(widest);
    if (pnlMainFees->width() > widest)
        pnlMainFees->SetBounds(pnlMainFees->x(), pnlMainFees->y(), widest, pnlMainFees->height());
}
