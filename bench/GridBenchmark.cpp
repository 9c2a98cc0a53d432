// Paints a payment list of 10,000 generated payments in an 800 x 600 form
// (offscreen, into an image), once with the rows computed by a GetCellText
// override and once supplied by the text protocol, and prints the first
// paint of the empty and of the full grid, a page-by-page scroll to the end
// (every step painted: total, median, worst), the rows asked for per paint
// and the peak memory before binding and after the scroll.
#include "TForm.h"
#include "Te3_DLDrawGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPayments = 10000;

// Builds the text from column and row alone, so both lists paint the same cells. Row 12, for
// example, gives "EP 1000012.2" and the amount 112.12 (100 + 12 % 900, then 12 % 100 padded to two
// digits). Only rows divisible by 7 get a remark.
QString PaymentCell(int col, int row)
{
    switch (col) {
    case 0: return QStringLiteral("EP %1.%2").arg(1000000 + row).arg(row % 10);
    case 1: return QStringLiteral("Applicant %1, a company with a long name that wraps").arg(row);
    case 2: return row % 7 == 0 ? QStringLiteral("Renewal fee with the additional fee for late payment") : QString();
    default: return QStringLiteral("%1.%2").arg(100 + row % 900).arg(row % 100, 2, 10, QLatin1Char('0'));
    }
}

// The rows a paint asked for, and the list's columns as the payment list has them.
class BenchList : public TDGDataListClient
{
public:
    // Holds each row number a paint requested. Run clears it before every scroll step, so after
    // that step its size counts the rows of that one paint.
    QSet<int> asked;

    void InitGrid() override
    {
        TDGDataListClient::InitGrid();
        auto *grid = Te3_DLDrawGrid::BoundTo(*this);
        grid->SetColCount(4);
        // The extra row is the fixed title row above the payments.
        grid->SetRowCount(kPayments + 1);
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        const char *titles[] = {"Application number", "Applicant", "Remarks", "Amount"};
        for (int c = 0; c < 4; ++c) {
            TDLColumn *column = grid->Columns().GetColumn(c);
            column->Title().SetCaption(QString::fromLatin1(titles[c]));
            // Only the applicant and remarks columns wrap, since those hold the long texts.
            column->SetWordWrap(c == 1 || c == 2);
        }
        grid->AdjustLayout();
    }
};

class OverrideList : public BenchList
{
public:
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override
    {
        // Starts from the base cell so its other fields keep their defaults, then records the row
        // and puts in the generated text.
        TDLCellText cell = TDGDataListClient::GetCellText(ACol, ARow, FirstCol);
        FirstCol = ACol;
        asked.insert(ARow);
        cell.Text = PaymentCell(ACol, ARow);
        return cell;
    }
};

class ProtocolList : public BenchList
{
public:
    ProtocolList()
    {
        // Answers a request for `count` rows from `begin` with one string. It holds every cell row
        // by row, each followed by DLRowText::CellEnd, and hands it back through SetTempData.
        OnGetData = [this](int begin, int count, int cols) {
            QString data;
            for (int r = begin; r < begin + count; ++r) {
                asked.insert(r);
                for (int c = 0; c < cols; ++c)
                    data += PaymentCell(c, r) + DLRowText::CellEnd;
            }
            SetTempData(data);
        };
    }
};

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the process's peak resident size and never falls, so the figure after the
    // scroll includes everything before it.
    return usage.ru_maxrss;
}

double PaintMs(Te3_DLDrawGrid &grid, QImage &image)
{
    QElapsedTimer timer;
    timer.start();
    // Rendering the viewport into the image paints synchronously, so the timer covers exactly one
    // paint.
    grid.viewport()->render(&image);
    return double(timer.nsecsElapsed()) / 1e6;
}

void Run(const char *name, BenchList &list)
{
    TForm form;
    form.resize(800, 600);
    auto *grid = CreateNamed<Te3_DLDrawGrid>(&form, QStringLiteral("grdPayments"));
    grid->SetOptions(GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goDrawFocusSelected,
                                  goColSizing, goRowSelect}));
    grid->SetTitleVisible(true);
    grid->SetDefaultDrawing(false);
    grid->SetTwoColors(true);
    grid->SetAlign(alClient);
    form.endLoad();
    form.show();
    QApplication::processEvents();
    // The image is created after processEvents has shown the form, so it takes the viewport's
    // laid-out size.
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);

    // This is measured before binding and gives the baseline the full paint is compared with.
    const double empty = PaintMs(*grid, image);
    const long memoryBefore = PeakKilobytes();
    grid->SetDataList(&list);
    const double full = PaintMs(*grid, image);
    const int firstAsked = int(list.asked.size());

    QVector<double> steps;
    int mostAsked = 0;
    while (true) {
        const int top = grid->TopRow();
        // Advances one page of visible rows, at least one. When TopRow stays unchanged the grid is
        // already at its last page, and the loop ends.
        grid->SetTopRow(top + std::max(1, grid->VisibleRowCount()));
        if (grid->TopRow() == top)
            break;
        list.asked.clear();
        steps << PaintMs(*grid, image);
        mostAsked = std::max(mostAsked, int(list.asked.size()));
    }
    const long memoryAfter = PeakKilobytes();
    // Sorting puts the median at the middle and the worst at the end. With no steps, both print as
    // 0.
    std::sort(steps.begin(), steps.end());
    double total = 0;
    for (const double step : steps)
        total += step;
    std::printf("%s\n", name);
    std::printf("  first paint: empty grid %.2f ms, full grid %.2f ms (%.2f ms beyond the empty one)\n", empty, full,
                full - empty);
    std::printf("  scroll to the end: %lld pages, total %.1f ms, median %.2f ms, worst %.2f ms\n",
                static_cast<long long>(steps.size()), total, steps.isEmpty() ? 0.0 : steps[steps.size() / 2],
                steps.isEmpty() ? 0.0 : steps.back());
    std::printf("  rows asked: first paint %d, most in one scroll step %d (visible rows %d)\n", firstAsked, mostAsked,
                grid->VisibleRowCount());
    std::printf("  peak memory: before binding %ld KB, after the scroll %ld KB (+%ld KB)\n", memoryBefore, memoryAfter,
                memoryAfter - memoryBefore);
    // Unbinds the list before the form and grid are destroyed, because the list lives on in main.
    grid->SetDataList(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform so the benchmark runs without a display, but keeps a
    // platform that is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OverrideList computed;
    Run("GetCellText override", computed);
    ProtocolList protocol;
    Run("text protocol", protocol);
    return 0;
}
