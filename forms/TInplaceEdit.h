#pragma once

#include <QLineEdit>
#include <QPointer>

#include <functional>

class TDrawGrid;

// The class library's in-place editor of a draw grid: a frameless line edit
// over the current cell. It loads the cell's text from the grid, hands keys
// that move between cells to the grid and reports every change of its text
// except its loading, both to its own OnChange and to the grid.
class TInplaceEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TInplaceEdit(TDrawGrid *grid);

    TDrawGrid *Grid() const { return m_grid; }
    // Reloads the text of the grid's current cell (no change is reported).
    virtual void UpdateContents();
    // Places the editor over `rect` (viewport coordinates) and shows it.
    void Move(const QRect &rect);
    // Cuts the editor off its grid and its change event, before the grid
    // is destroyed: from then on it calls nothing.
    virtual void Detach();

    // Writes the text as the user's typing would: the change is reported.
    void SetText(const QString &text) { setText(text); }

    // The editor's change event; not fired while the text is loaded.
    std::function<void()> OnChange;

protected:
    bool IsLoading() const { return m_loading; }
    // Sets the text as a load: no change is reported.
    void LoadText(const QString &text);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void TextChanged();
    bool ForGrid(const QKeyEvent *event) const;

    QPointer<TDrawGrid> m_grid;
    bool m_loading = false;
};
