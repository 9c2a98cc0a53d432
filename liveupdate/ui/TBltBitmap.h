#pragma once

#include <QImage>

// The auxiliary bitmap of the gauge's percentage text: MakeLike gives it the
// size of another bitmap and fills it with the window-frame colour, the
// background that the exclusive-or merge treats as "no text".
class TBltBitmap : public QImage
{
public:
    void MakeLike(const QImage &Bitmap);
};
