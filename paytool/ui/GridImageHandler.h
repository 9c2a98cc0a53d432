#pragma once

#include <QPixmap>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QObject;

// Supplies the pictures that the grids' image cells and image titles name:
// "img/<name>.png" beside the program, each loaded once per run. A name is
// looked up without regard to case; a picture that could not be loaded is
// remembered as none and never looked for again.
class TGridImageHandler
{
public:
    TGridImageHandler() = default;
    TGridImageHandler(const TGridImageHandler &) = delete;
    TGridImageHandler &operator=(const TGridImageHandler &) = delete;

    // The handler of a data-list grid's OnGetImage: `Bitmap` := the picture
    // of `Name`, nullptr when there is none. The picture stays the handler's.
    void GetImage(QObject *Sender, const QString &Name, const QPixmap *&Bitmap);

private:
    std::vector<std::pair<QString, std::unique_ptr<QPixmap>>> m_pictures;
};
