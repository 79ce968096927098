#include "symbols/Symbol.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

// The resources of a static library are dropped by the linker unless something names them,
// and the macro declares a global function, so it cannot be used inside a namespace.
static void initSymbolResources() {
    Q_INIT_RESOURCE(symbols);
}

namespace corvane::Symbol {

namespace {

struct Mapping {
    std::string_view name;
    std::string_view file; // under :/symbols, without ".svg"
};

constexpr std::array kMappings{
    Mapping{"briefcase", "briefcase"},
    Mapping{"hammer", "hammer"},
    Mapping{"terminal", "square-terminal"},
    Mapping{"house", "house"},
    Mapping{"bubble.left.and.bubble.right", "messages-square"},
    Mapping{"envelope", "mail"},
    Mapping{"music.note", "music-2"},
    Mapping{"paintbrush", "paintbrush"},
    Mapping{"photo", "image"},
    Mapping{"doc.text", "file-text"},
    Mapping{"book", "book-open"},
    Mapping{"graduationcap", "graduation-cap"},
    Mapping{"magnifyingglass", "search"},
    Mapping{"dollarsign.circle", "circle-dollar-sign"},
    Mapping{"cart", "shopping-cart"},
    Mapping{"gamecontroller", "gamepad-2"},
    Mapping{"video", "video"},
    Mapping{"globe", "globe"},
    Mapping{"airplane", "plane"},
    Mapping{"heart", "heart"},
    Mapping{"leaf", "leaf"},
    Mapping{"star", "star"},
    Mapping{"sparkles", "sparkles"},
    Mapping{"bolt", "zap"},
    Mapping{"square.grid.2x2", "layout-grid"},
    Mapping{"plus", "plus"},
    Mapping{"minus", "minus"},
    Mapping{"minus.circle", "circle-minus"},
    Mapping{"square.dashed", "square-dashed"},
    Mapping{"dock.rectangle", "dock"},
    Mapping{"sidebar.left", "panel-left"},
    Mapping{"sidebar.right", "panel-right"},
    Mapping{"gearshape", "settings"},
    Mapping{"lock", "lock"},
    Mapping{"lock.shield", "shield-keyhole"},
    Mapping{"accessibility", "person-standing"},
    Mapping{"arrow.up", "arrow-up"},
    Mapping{"checkmark.circle.fill", "circle-check"},
    Mapping{"exclamationmark.circle.fill", "circle-alert"},
};

// The vendored icons are drawn on a 24 × 24 grid; letter symbols use the same grid so that
// both kinds line up and share stroke widths.
constexpr qreal kGrid = 24;
constexpr qreal kSizePerPoint = 1.2;
constexpr std::string_view kFillSuffix = ".fill";
constexpr std::string_view kLetterSuffix = ".square";
// The outline that the set's circled icons share; a filled variant fills it instead.
constexpr char kEnclosingCircle[] = R"(<circle cx="12" cy="12" r="10" />)";

qreal strokeWidth(Weight weight) {
    switch (weight) {
    case Weight::Regular:
        return 2.0;
    case Weight::Medium:
        return 2.25;
    case Weight::Semibold:
        return 2.5;
    case Weight::Bold:
        return 2.75;
    }
    return 2.0;
}

// A step heavier than the names say: a letter that small needs it to hold its own beside the
// outline's stroke.
QFont::Weight letterWeight(Weight weight) {
    switch (weight) {
    case Weight::Regular:
        return QFont::DemiBold;
    case Weight::Medium:
        return QFont::Bold;
    case Weight::Semibold:
        return QFont::ExtraBold;
    case Weight::Bold:
        return QFont::Black;
    }
    return QFont::DemiBold;
}

const Mapping* mappingFor(std::string_view name) {
    const auto found =
        std::find_if(kMappings.begin(), kMappings.end(),
                     [name](const Mapping& mapping) { return mapping.name == name; });
    return found == kMappings.end() ? nullptr : &*found;
}

std::optional<char> letterOf(std::string_view name) {
    if (name.size() != 1 + kLetterSuffix.size() || !name.ends_with(kLetterSuffix) ||
        name.front() < 'a' || name.front() > 'z')
        return std::nullopt;
    return name.front();
}

struct Renderers {
    std::unique_ptr<QSvgRenderer> glyph;
    // Only for ".fill" names: what to cut out of the filled glyph.
    std::unique_ptr<QSvgRenderer> cutout;
};

QByteArray svgSource(std::string_view file) {
    initSymbolResources();
    QFile source(QStringLiteral(":/symbols/%1.svg")
                     .arg(QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()))));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    return source.readAll();
}

std::unique_ptr<QSvgRenderer> parsed(const QByteArray& svg) {
    auto renderer = std::make_unique<QSvgRenderer>(svg);
    return renderer->isValid() ? std::move(renderer) : nullptr;
}

// Glyphs are parsed in opaque black and coloured when drawn, so one parse serves every colour.
Renderers load(const Mapping& mapping, Weight weight) {
    QByteArray svg = svgSource(mapping.file);
    svg.replace("currentColor", "#000000");
    svg.replace(R"(stroke-width="2")",
                R"(stroke-width=")" + QByteArray::number(strokeWidth(weight)) + '"');
    if (!mapping.name.ends_with(kFillSuffix))
        return {parsed(svg), nullptr};
    // The set has no filled variants: fill the whole glyph, whose marks then vanish into the
    // disc, and cut them out again with the glyph minus its outline.
    QByteArray filled = svg;
    filled.replace(R"(fill="none")", R"(fill="#000000")");
    QByteArray marks = svg;
    marks.replace(kEnclosingCircle, "");
    return {parsed(filled), parsed(marks)};
}

const Renderers& renderersFor(const Mapping& mapping, Weight weight) {
    static std::map<std::pair<std::string_view, Weight>, Renderers> cache;
    const auto key = std::make_pair(mapping.name, weight);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, load(mapping, weight)).first;
    return found->second;
}

// Renders into a layer of whole device pixels so that cut-outs erase only the glyph, and so
// that a translucent colour is applied once rather than darkening where strokes overlap.
QImage drawnLayer(const Renderers& renderers, qreal side, const QColor& color) {
    const int pixels = static_cast<int>(std::ceil(side));
    QImage layer(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(0, 0, side, side);
        renderers.glyph->render(&layerPainter, bounds);
        if (renderers.cutout) {
            layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            renderers.cutout->render(&layerPainter, bounds);
        }
        layerPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        layerPainter.fillRect(layer.rect(), color);
    }
    return layer;
}

// The bar repaints the same few symbols again and again (every switch, every hover), and
// drawing one from its SVG costs hundreds of allocations: each glyph, size and colour is
// drawn once and kept. A settings window browsing every symbol may draw many; past a
// megabyte the layers are dropped and drawn again as they are needed.
const QImage& layerFor(const Mapping& mapping, Weight weight, const Renderers& renderers,
                       qreal side, const QColor& color) {
    using Key = std::tuple<std::string_view, Weight, qreal, quint64>;
    constexpr qsizetype kMaximumBytes = 1024 * 1024;
    static std::map<Key, QImage> layers;
    static qsizetype bytes = 0;
    const Key key{mapping.name, weight, side, quint64(color.rgba64())};
    if (const auto found = layers.find(key); found != layers.end())
        return found->second;
    QImage layer = drawnLayer(renderers, side, color);
    if (bytes + layer.sizeInBytes() > kMaximumBytes) {
        layers.clear();
        bytes = 0;
    }
    bytes += layer.sizeInBytes();
    return layers.emplace(key, std::move(layer)).first->second;
}

void paintGlyph(QPainter& painter, const QRectF& square, const Mapping& mapping, Weight weight,
                const QColor& color) {
    const Renderers& renderers = renderersFor(mapping, weight);
    if (!renderers.glyph)
        return;
    const QTransform toDevice = painter.deviceTransform();
    const qreal scale = std::sqrt(std::abs(toDevice.determinant()));
    const qreal side = square.width() * scale;
    const int pixels = static_cast<int>(std::ceil(side));
    if (pixels <= 0)
        return;
    const QImage& layer = layerFor(mapping, weight, renderers, side, color);

    // Snapped to whole device pixels so that the layer is copied rather than resampled.
    QPointF corner = square.topLeft();
    if (toDevice.type() <= QTransform::TxScale) {
        const QPointF onDevice = toDevice.map(corner);
        corner =
            toDevice.inverted().map(QPointF(std::round(onDevice.x()), std::round(onDevice.y())));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(corner, QSizeF(pixels, pixels) / scale), layer);
    painter.restore();
}

// A rounded square like the set's boxed icons, with the capital letter centred on its cap
// height so that letters with and without descenders sit alike.
void paintLetter(QPainter& painter, const QRectF& square, char letter, const QColor& color,
                 Weight weight) {
    constexpr qreal kCapHeight = 9.5;
    QFont font = QGuiApplication::font();
    font.setPixelSize(100);
    font.setWeight(letterWeight(weight));
    const qreal capHeight = QFontMetricsF(font).capHeight();
    QPainterPath glyph;
    glyph.addText(QPointF(), font, QString(QChar::fromLatin1(letter).toUpper()));
    if (capHeight <= 0 || glyph.isEmpty())
        return;

    const qreal shrink = kCapHeight / capHeight;
    QTransform toGrid;
    toGrid.translate(kGrid / 2 - glyph.boundingRect().center().x() * shrink,
                     (kGrid + kCapHeight) / 2);
    toGrid.scale(shrink, shrink);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    painter.scale(square.width() / kGrid, square.height() / kGrid);
    painter.setPen(QPen(color, strokeWidth(weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
    painter.fillPath(toGrid.map(glyph), color);
    painter.restore();
}

} // namespace

QSizeF size(qreal pointSize) {
    return {pointSize * kSizePerPoint, pointSize * kSizePerPoint};
}

bool isKnown(std::string_view name) {
    return letterOf(name) || mappingFor(name);
}

void paint(QPainter& painter, const QRectF& rect, std::string_view name, const QColor& color,
           qreal pointSize, Weight weight) {
    QRectF square(QPointF(), size(pointSize));
    square.moveCenter(rect.center());
    if (const std::optional<char> letter = letterOf(name))
        paintLetter(painter, square, *letter, color, weight);
    else if (const Mapping* mapping = mappingFor(name))
        paintGlyph(painter, square, *mapping, weight, color);
}

QImage image(std::string_view name, qreal pointSize, const QColor& color, Weight weight,
             qreal scale) {
    QImage result((size(pointSize) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(scale);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, QRectF(QPointF(), QSizeF(result.size()) / scale), name, color, pointSize,
          weight);
    return result;
}

} // namespace corvane::Symbol
