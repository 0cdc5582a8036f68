#pragma once
#include "pages/page.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryFile>

#include <array>

// The packed pages of a document and its copies: each page in a few bytes per item (fonts,
// colours, pens and pictures kept once in tables, whole tenths of a millimetre in a byte or two,
// texts of Latin-1 letters one byte a letter), in memory up to kMemoryBytes and after that in a
// temporary file, so the memory a printout needs does not grow with its pages.
namespace tivra {

class PageStore
{
public:
    static constexpr qsizetype kMemoryBytes = 4 << 20;

    PackedPage put(const Page &page);
    // The page unpacked into one of the few places kept for reading; a page that cannot be read
    // back (its file gone) is empty.
    const Page &get(const PackedPage &where) const;

    bool spilled() const { return file_.isOpen(); }

private:
    QByteArray pack(const Page &page);
    Page unpack(const QByteArray &bytes) const;
    QByteArray read(const PackedPage &where) const;
    bool fileReady();

    int fontId(const PageFont &font);
    int colourId(const QColor &colour);
    int penId(const PagePen &pen);
    int imageId(const QImage &image);

    QByteArray memory_;
    mutable QTemporaryFile file_;
    bool fileFailed_ = false;
    qint64 fileSize_ = 0;

    QList<PageFont> fonts_;
    QList<QColor> colours_;
    QList<PagePen> pens_;
    QList<QImage> images_;
    QList<size_t> imageHashes_;
    int lastFont_ = -1, lastColour_ = -1, lastPen_ = -1;

    struct Unpacked
    {
        qint64 at = -1;
        bool inFile = false;
        Page page;
    };
    mutable std::array<Unpacked, 4> unpacked_;
    mutable int nextUnpacked_ = 0;
};

} // namespace tivra
