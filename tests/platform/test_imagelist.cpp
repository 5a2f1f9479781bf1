// The image list takes every image from its SVG file in the program's resources.
#include "platform/ImageList.h"

#include <QFile>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

TEST(ImageList, EveryIndexLoadsItsOwnSixteenPixelImageFromTheResource)
{
    TImageList images;
    QSet<QString> paths;
    for (int i = 0; i < TImageList::Count; ++i) {
        const QString path = TImageList::resourcePath(i);
        ASSERT_TRUE(path.startsWith(":/images/")) << i;
        // The set holds the paths of the lower indices, so two indices that point to one file fail
        // at the second.
        EXPECT_FALSE(paths.contains(path)) << "index " << i << " shares " << path.toStdString();
        paths.insert(path);

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString() << " is in the resource";
        // The drawing's own grid has to match the 16 by 16 pixels it is rendered to.
        EXPECT_TRUE(f.readAll().contains("viewBox=\"0 0 16 16\"")) << path.toStdString();

        const QImage img = images.pixmap(i).toImage();
        ASSERT_FALSE(img.isNull()) << i;
        EXPECT_EQ(img.size(), QSize(16, 16)) << i;
        // Only fully opaque pixels count here, so an image made up of faint, half-transparent
        // edges does not pass.
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                opaque += qAlpha(img.pixel(x, y)) == 255;
        EXPECT_GT(opaque, 10) << path.toStdString() << " renders";
    }
    // The indices just outside the range, -1 and Count, give an empty path.
    EXPECT_TRUE(TImageList::resourcePath(-1).isEmpty());
    EXPECT_TRUE(TImageList::resourcePath(TImageList::Count).isEmpty());
}
