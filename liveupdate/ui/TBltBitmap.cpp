#include "TBltBitmap.h"

#include "TGraphics.h"

void TBltBitmap::MakeLike(const QImage &Bitmap)
{
    QImage::operator=(QImage(Bitmap.size(), QImage::Format_RGB32));
    fill(clWindowFrame());
}
