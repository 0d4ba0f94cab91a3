/*
 * Gives each toolbar and find-bar command its icon. The icon comes from the desktop theme only
 * when the theme has all thirteen names; otherwise it is a DrawnIcon engine that paints the shape
 * on a 16 by 16 grid. That grid is scaled to the size asked for, and the colour comes from the
 * application palette at each paint. draw() chooses the shape from simple helpers for triangles,
 * bars, a magnifier, a printer, an export arrow and a refresh arc.
 */
#include "viewer/ToolIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <array>
#include <iterator>

namespace qr::viewer {

namespace {

// Freedesktop icon names, in the order of ToolIcon.
constexpr std::array<const char*, 13> ThemeNames = {
    "go-first",       "go-previous",      "go-next",      "go-last", "zoom-out", "zoom-in",      "edit-find",
    "document-print", "document-save-as", "view-refresh", "go-up",   "go-down",  "window-close",
};
// toolIcon indexes ThemeNames by the enum's value, so a new ToolIcon needs a name here in the same
// position; this check catches a count mismatch.
static_assert(ThemeNames.size() == static_cast<std::size_t>(ToolIcon::Close) + 1, "a theme name per icon");

// All or none: a single missing name makes every icon the drawn one, so themed and drawn icons
// never appear side by side.
bool themeHasTheSet() {
    return std::all_of(ThemeNames.begin(), ThemeNames.end(),
                       [](const char* name) { return QIcon::hasThemeIcon(QLatin1String(name)); });
}

// Drawing happens on a 16 x 16 grid, scaled to the size asked for.
enum class Towards { Left, Up, Right, Down };

// The rotation is 90 degrees clockwise per enum step, so Towards must stay in the order Left, Up,
// Right, Down: the left-pointing tip at (4, 8) turns up, then right, then down.
void drawTriangle(QPainter& painter, Towards towards) {
    painter.save();
    // Drawn pointing left, then turned about the centre.
    painter.translate(8, 8);
    painter.rotate(90 * static_cast<int>(towards));
    painter.translate(-8, -8);
    const QPointF corners[] = {{12, 2.5}, {4, 8}, {12, 13.5}};
    painter.drawPolygon(corners, 3);
    painter.restore();
}

// The bar spans y 2.5 to 13.5, the triangle's full height. At 2 it ends just left of the
// left-pointing tip at x 4; at 12.2 it starts just past the right-pointing tip at x 12.
void drawBar(QPainter& painter, double left) {
    painter.drawRect(QRectF(left, 2.5, 1.8, 11));
}

// Ends with a thin 1.4 pen set, which draw() then uses for the minus and plus strokes of the zoom
// icons.
void drawMagnifier(QPainter& painter, const QColor& colour) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.6));
    painter.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    painter.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    painter.setPen(QPen(colour, 1.4));
}

// The body path uses QPainterPath's default odd-even fill, so the small rectangle inside the
// rounded body is cut out of it. That gap is where the outlined output sheet below sits.
void drawPrinter(QPainter& painter, const QColor& colour) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.2));
    painter.drawRect(QRectF(4.5, 1.5, 7, 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QPainterPath body;
    body.addRoundedRect(QRectF(1, 5.5, 14, 6), 1.2, 1.2);
    body.addRect(QRectF(4, 9.5, 8, 2));
    painter.drawPath(body);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.2));
    painter.drawRect(QRectF(4.5, 9.5, 7, 5));
    painter.drawLine(QPointF(6, 12), QPointF(10, 12));
}

// The page outline is left open on the right between y 5 and 11, so the arrow passes through the
// gap.
void drawExport(QPainter& painter, const QColor& colour) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.3));
    const QPointF page[] = {{9, 5}, {9, 1.5}, {2, 1.5}, {2, 14.5}, {9, 14.5}, {9, 11}};
    painter.drawPolyline(page, 6);
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5, 8), QPointF(13, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPointF head[] = {{15, 8}, {11, 4.5}, {11, 11.5}};
    painter.drawPolygon(head, 3);
}

void drawRefresh(QPainter& painter, const QColor& colour) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::FlatCap));
    // An arc open at the top right, with its arrow head at the open end.
    painter.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPointF head[] = {{14.5, 1.5}, {14.5, 7}, {9, 7}};
    painter.drawPolygon(head, 3);
}

// Starts with no pen and a filled brush, so triangles and bars are solid shapes; the helpers that
// stroke outlines set their own pens.
void draw(QPainter& painter, ToolIcon icon, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    switch (icon) {
    case ToolIcon::FirstPage:
        drawBar(painter, 2);
        drawTriangle(painter, Towards::Left);
        break;
    case ToolIcon::PreviousPage:
        drawTriangle(painter, Towards::Left);
        break;
    case ToolIcon::NextPage:
        drawTriangle(painter, Towards::Right);
        break;
    case ToolIcon::LastPage:
        drawTriangle(painter, Towards::Right);
        drawBar(painter, 12.2);
        break;
    case ToolIcon::ZoomOut:
    case ToolIcon::ZoomIn:
        drawMagnifier(painter, colour);
        painter.drawLine(QPointF(4.2, 6.5), QPointF(8.8, 6.5));
        if (icon == ToolIcon::ZoomIn)
            painter.drawLine(QPointF(6.5, 4.2), QPointF(6.5, 8.8));
        break;
    case ToolIcon::Find:
        drawMagnifier(painter, colour);
        break;
    case ToolIcon::Print:
        drawPrinter(painter, colour);
        break;
    case ToolIcon::Export:
        drawExport(painter, colour);
        break;
    case ToolIcon::Refresh:
        drawRefresh(painter, colour);
        break;
    case ToolIcon::PreviousMatch:
        drawTriangle(painter, Towards::Up);
        break;
    case ToolIcon::NextMatch:
        drawTriangle(painter, Towards::Down);
        break;
    case ToolIcon::Close:
        painter.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    }
}

class DrawnIcon : public QIconEngine {
  public:
    explicit DrawnIcon(ToolIcon icon) : icon_(icon) {}

    // A disabled icon takes the palette's Disabled ButtonText colour, which greys it. The drawing
    // is centred in a square of the shorter side: a 24 by 16 rect gives side 16, a shift of 4
    // pixels to the right and a scale of 1.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette palette = QApplication::palette();
        const QColor colour = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                            QPalette::ButtonText);
        const int side = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        draw(*painter, icon_, colour);
        painter->restore();
    }

    // The pixmap is filled transparent first, so only the drawn strokes show over whatever the
    // icon sits on.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return picture;
    }

    // QIcon owns the engine and copies it through clone(), so each copy needs its own DrawnIcon
    // for the same icon.
    QIconEngine* clone() const override { return new DrawnIcon(icon_); }

  private:
    ToolIcon icon_;
};

} // namespace

// The theme is checked on every call, so icons made after a theme change follow the new theme.
QIcon toolIcon(ToolIcon icon) {
    if (themeHasTheSet())
        return QIcon::fromTheme(QLatin1String(ThemeNames[static_cast<std::size_t>(icon)]));
    return QIcon(new DrawnIcon(icon));
}

} // namespace qr::viewer
