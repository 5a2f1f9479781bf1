/*
 * Renders each SVG resource to a pixmap in the constructor, after which pixmap() and icon() only
 * hand out copies by index. One number ties the enum, the file names and the rendered images
 * together, so a new image must take the same place in TImageList::Index and in kFiles, and Count
 * must grow with them.
 */
#include "platform/ImageList.h"

#include <QPainter>
#include <QSvgRenderer>

#include <array>

// The resource lives in this static library: referencing its initialiser keeps the linker from
// dropping it. Qt's macro must be used outside any namespace.
static void initImageResource()
{
    Q_INIT_RESOURCE(images);
}

namespace {

// The file of each image in resources/images/, in the order of TImageList::Index.
constexpr std::array<const char *, TImageList::Count> kFiles = {
    "new", "open", "save", "save-as", "save-all", "close", "revert", "exit",
    "undo", "redo", "cut", "copy", "paste", "select-all",
    "find", "find-replace", "find-again", "find-in-files", "goto-line",
    "compile", "compile-run", "run", "clean-rebuild", "project-settings",
    "cascade", "tile-horizontally", "tile-vertically", "minimize-all",
    "system", "package", "object",
    "arrange-all", "close-all", "new-class", "delete-class", "move-to-package",
    "default-properties", "rebuild-tree", "preferences", "editor-settings",
    "floating-browser", "output-log", "errors", "search-results", "game-log",
    "class-inspector", "lock-windows", "ini-file", "file-tabs", "about",
    "pre-batch", "tool-window",
};

} // namespace

QString TImageList::resourcePath(int index)
{
    if (index < 0 || index >= Count)
        return QString();
    // Index 3, for example, gives ":/images/save-as.svg".
    return QStringLiteral(":/images/%1.svg").arg(QLatin1String(kFiles[size_t(index)]));
}

TImageList::TImageList()
{
    // Must come before the first QSvgRenderer, which looks its file up among the registered
    // resources.
    initImageResource();
    images_.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        QPixmap pm(Size, Size);
        // A new pixmap holds undefined pixels. An image that fails to load stays transparent but
        // keeps its place, so later indexes still fit.
        pm.fill(Qt::transparent);
        QSvgRenderer svg(resourcePath(i));
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        p.end();
        images_.push_back(pm);
    }
}

QPixmap TImageList::pixmap(int index) const
{
    if (index < 0 || index >= Count)
        return QPixmap();
    return images_[static_cast<size_t>(index)];
}

QIcon TImageList::icon(int index) const
{
    if (index < 0 || index >= Count)
        return QIcon();
    return QIcon(images_[static_cast<size_t>(index)]);
}
