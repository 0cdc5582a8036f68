/*
 * Resolves page fonts to Qt fonts and measures text with them, converting every result to tenths
 * of a millimetre. All measuring goes through a small most-recently-used cache of font metrics
 * taken on one 1200 dpi image. A mutex guards the cache, and it is emptied when the application
 * shuts down.
 */
#include "pages/page_font.h"

#include <QFontMetricsF>
#include <QCoreApplication>
#include <QImage>
#include <QMutex>

#include <algorithm>

namespace tivra {

namespace {

// Measuring happens on one fixed high-resolution device, so that every reader agrees.
constexpr int kMeasureDpi = 1200;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // At 1200 dpi, 1200 / 0.0254 rounds to 47244 dots per metre.
        const int perMetre = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
        return image;
    }();
    return device;
}

// 1200 pixels make one inch, which is 254 tenths.
double toTenths(double devicePixels) { return devicePixels * 254.0 / kMeasureDpi; }
double toPixels(double tenths) { return tenths * kMeasureDpi / 254.0; }

// Listings measure thousands of texts in a handful of fonts: the metrics of the last few fonts are
// kept rather than resolved again for every text. They go before the application does, as fonts
// must not outlive it.
struct MetricsEntry
{
    PageFont font;
    QFontMetricsF metrics;
};

QList<MetricsEntry> &metricsCache()
{
    static QList<MetricsEntry> cache;
    return cache;
}

QMutex &metricsLock()
{
    static QMutex lock;
    return lock;
}

void dropMetrics()
{
    QMutexLocker locked(&metricsLock());
    metricsCache().clear();
}

QFontMetricsF metrics(const PageFont &font)
{
    QMutexLocker locked(&metricsLock());
    QList<MetricsEntry> &cache = metricsCache();
    for (qsizetype i = 0; i < cache.size(); ++i) {
        if (cache.at(i).font == font) {
            // A hit moves to the front, so the least recently used entry is always last.
            if (i > 0)
                cache.move(i, 0);
            return cache.first().metrics;
        }
    }
    // The shutdown hook is registered once, on the first miss.
    static const bool dropped = [] {
        qAddPostRoutine(dropMetrics);
        return true;
    }();
    Q_UNUSED(dropped);
    // At most eight fonts are kept; the last entry makes room for a new one.
    if (cache.size() >= 8)
        cache.removeLast();
    cache.prepend(MetricsEntry{font, QFontMetricsF(font.qfont(), &measureDevice())});
    return cache.first().metrics;
}

} // namespace

QString PageFont::family() const
{
    QString key = name.simplified().toUpper();
    key.remove(QLatin1Char(' '));
    // Names are compared in upper case without blanks, so Courier New and courier new both map to
    // Liberation Mono. An empty name gets Liberation Sans, and any unlisted name is used as given.
    if (key == u"COURIERNEW" || key == u"COURIER" || key == u"LUCIDACONSOLE")
        return QStringLiteral("Liberation Mono");
    if (key == u"TIMESNEWROMAN" || key == u"TIMES")
        return QStringLiteral("Liberation Serif");
    if (key.isEmpty() || key == u"ARIAL" || key == u"MSSANSSERIF" || key == u"TAHOMA" || key == u"VERDANA"
        || key == u"HELVETICA" || key == u"SEGOEUI")
        return QStringLiteral("Liberation Sans");
    return name;
}

QFont PageFont::qfont() const
{
    QFont font(family());
    // A size of zero or less falls back to 8 points.
    font.setPointSizeF(points > 0 ? points : 8);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // Uses unhinted outlines, so glyph widths do not snap to the measuring device's pixels.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    return font;
}

double PageFont::textWidth(const QString &text) const { return toTenths(metrics(*this).horizontalAdvance(text)); }

double PageFont::lineHeight() const { return toTenths(metrics(*this).height()); }

double PageFont::ascent() const { return toTenths(metrics(*this).ascent()); }

double PageFont::wrappedHeight(const QString &text, double width) const
{
    // A box 1e9 pixels tall leaves the height unbounded, so only the width causes wrapping.
    const QRectF box(0, 0, toPixels(width), 1e9);
    return toTenths(metrics(*this).boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text).height());
}

QString PageFont::fitted(const QString &text, double width) const
{
    QString cut = text;
    // Trailing blanks never count toward the width.
    while (cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    const QFontMetricsF m = metrics(*this);
    const double full = toTenths(m.horizontalAdvance(cut));
    if (full <= width)
        return cut;
    // A width of zero or less fits nothing.
    if (width <= 0)
        return QString();
    // Start from the length the average character width gives, then step to the exact one.
    qsizetype n = std::clamp<qsizetype>(qsizetype(cut.size() * width / full), 0, cut.size() - 1);
    auto fits = [&](qsizetype length) { return toTenths(m.horizontalAdvance(cut.left(length))) <= width; };
    // For example, 20 characters measuring 400 tenths in a width of 150 start at n = 7. The loops
    // then step down while n does not fit and up while n + 1 still fits.
    while (n > 0 && !fits(n))
        --n;
    while (n + 1 < cut.size() && fits(n + 1))
        ++n;
    return cut.left(n);
}

} // namespace tivra
