/*
 * Looks up a picture by name, without regard to case, and otherwise loads it from the img folder
 * beside the program. Each result stays in a list, and so does a failed load stored as a null
 * picture, so each name is read from disk at most once per handler.
 */
#include "GridImageHandler.h"

#include "Paths.h"
#include "ProgramGlobals.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace {

// Builds <program folder>/img/<name>.png. An empty program path, or a file that does not decode as
// PNG, gives nullptr.
std::unique_ptr<QPixmap> loadPicture(const QString &name)
{
    const QString folder = QFileInfo(GetProgramFileName()).absolutePath();
    const QString file = Paths::join(Paths::join(folder, QStringLiteral("img")), name + QStringLiteral(".png"));
    // Read as an image first: a picture file that does not decode gives none.
    QImage image;
    if (GetProgramFileName().isEmpty() || !image.load(file, "PNG"))
        return nullptr;
    return std::make_unique<QPixmap>(QPixmap::fromImage(image));
}

} // namespace

void TGridImageHandler::GetImage(QObject *, const QString &Name, const QPixmap *&Bitmap)
{
    auto cached = std::find_if(m_pictures.begin(), m_pictures.end(), [&Name](const auto &entry) {
        return entry.first.compare(Name, Qt::CaseInsensitive) == 0;
    });
    if (cached == m_pictures.end()) {
        m_pictures.emplace_back(Name, loadPicture(Name));
        cached = std::prev(m_pictures.end());
    }
    Bitmap = cached->second.get();
}
