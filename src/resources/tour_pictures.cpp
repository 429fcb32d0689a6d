/*
 * Paints the screens, the text box and the arrows of the tour at each call; nothing is loaded or
 * kept. The three public functions map an index to a picture and answer a null image for an index
 * without one. Both screen painters first let DrawWindowFrame cover the whole image and then place
 * their parts at pixel positions, setting pen, font and brush on one painter as they go, so the
 * order of the drawing steps matters.
 */
#include "resources/tour_pictures.h"

#include "platform/fonts.h"

#include <QPainter>

namespace
{

const QColor kMenuBack(0, 128, 128);
const QColor kPanel(255, 255, 192);
const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);
const QColor kGrey(212, 208, 200);

QFont Font(const char *name, double points, bool bold = false)
{
    return pf::MakeFont(QString::fromLatin1(name), points, bold);
}

// A window frame with a title bar and a menu bar; returns the client rectangle.
QRect DrawWindowFrame(QPainter &painter, const QSize &size, const QString &title,
                      const QStringList &menus)
{
    // Fills the whole image first, which the callers rely on. The title bar takes y 3 to 24 and
    // the menu line starts at 26; the rectangle returned begins at 45 and leaves 3 pixels at the
    // sides and bottom. For 863 x 669 it is 857 x 621 and ends at y 665.
    painter.fillRect(QRect(QPoint(0, 0), size), kGrey);
    painter.fillRect(QRect(3, 3, size.width() - 6, 22), kNavy);
    painter.setPen(Qt::white);
    painter.setFont(Font("MS Sans Serif", 8.25, true));
    painter.drawText(QRect(10, 3, size.width() - 20, 22), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.setPen(Qt::black);
    painter.setFont(Font("MS Sans Serif", 8.25));
    int x = 10;
    for (const QString &menu : menus) {
        painter.drawText(QRect(x, 26, 120, 18), Qt::AlignLeft | Qt::AlignVCenter, menu);
        // Measured in the font set just above, so each title starts 16 pixels after the end of the
        // one before.
        x += painter.fontMetrics().horizontalAdvance(menu) + 16;
    }
    return QRect(3, 45, size.width() - 6, size.height() - 48);
}

// The position gives the unit number shown in the menu. MenuScreen counts to a fixed 7, so a
// change here needs the same change in its loop.
const char *const kUnits[] = {
    "Prerequisites for Calculus",
    "Introducing Differential Calculus",
    "More Differential Calculus",
    "Introducing Integral Calculus",
    "More Integral Calculus",
    "Trig., Exponential, Log Functions",
    "Advanced Topics",
};

const char *const kUnitOneLessons[] = {
    "Review of Powers and Exponents",
    "Evaluating Functions",
    "The Coordinate System",
    "The Slope of a Line",
    "Unit Test",
};

// The main menu as it looks in the tour; with a student, the progress column and its legend.
QImage MenuScreen(const QSize &size, bool withStudent)
{
    // A new QImage has undefined pixels until they are painted; DrawWindowFrame fills all of them
    // before anything else is drawn.
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const QRect client = DrawWindowFrame(
        painter, size, QStringLiteral("Orvanta Software Series"),
        {QStringLiteral("File"), QStringLiteral("Records"), QStringLiteral("Help")});
    painter.fillRect(client, kMenuBack);

    // Title.
    painter.setPen(Qt::white);
    painter.setFont(Font("Times New Roman", 24, true));
    painter.drawText(QRect(20, 55, 400, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Pemberic"));
    painter.setFont(Font("Arial", 12, true));
    painter.drawText(QRect(20, 95, 400, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Larkvine Series"));
    if (withStudent) {
        painter.setPen(QColor(255, 255, 0));
        painter.drawText(QRect(460, 60, 380, 24), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Student: Jordan Lee"));
    }

    // Units.
    const QRect units(20, 140, 330, 400);
    painter.fillRect(units, kPanel);
    painter.setPen(kRed);
    painter.setFont(Font("Arial", 14, true));
    painter.drawText(QRect(units.left(), units.top() + 6, units.width(), 26), Qt::AlignCenter,
                     QStringLiteral("Units"));
    painter.setFont(Font("MS Sans Serif", 9.75, true));
    for (int i = 0; i < 7; ++i) {
        // Rows are 28 pixels apart: unit 1 starts at y 184 and unit 7 at 352, inside the panel
        // that ends at 539. Row 0 is shown as selected, in line with the lessons of unit 1 on the
        // right.
        const QRect row(units.left() + 12, units.top() + 44 + 28 * i, units.width() - 24, 24);
        if (i == 0)
            painter.fillRect(row, kNavy);
        painter.setPen(i == 0 ? Qt::white : Qt::black);
        painter.drawText(
            row.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1  %2").arg(QString::number(i + 1), QString::fromLatin1(kUnits[i])));
    }

    // Lessons of unit 1.
    const QRect lessons(370, 140, size.width() - 390, 400);
    painter.fillRect(lessons, kPanel);
    painter.setPen(kBlue);
    painter.setFont(Font("Arial", 12, true));
    painter.drawText(QRect(lessons.left(), lessons.top() + 6, lessons.width(), 24), Qt::AlignCenter,
                     QStringLiteral("Unit 1  Prerequisites for Calculus"));
    painter.setFont(Font("MS Sans Serif", 8.25, true));
    if (withStudent)
        painter.drawText(QRect(lessons.left() + 10, lessons.top() + 36, 70, 18), Qt::AlignCenter,
                         QStringLiteral("Progress"));
    painter.drawText(QRect(lessons.left() + 90, lessons.top() + 36, 200, 18),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lesson"));
    painter.setFont(Font("MS Sans Serif", 9.75, true));
    // One mark for each entry of kUnitOneLessons, by position: C passed, T test taken but not
    // passed, W work in progress, empty for no dot. The colours picked for them below must agree
    // with the legend at the end of this function.
    const char *const marks[] = {"C", "T", "W", "", ""};
    for (int i = 0; i < 5; ++i) {
        const QRect row(lessons.left() + 86, lessons.top() + 60 + 24 * i, lessons.width() - 100,
                        22);
        if (i == 0)
            painter.fillRect(row, kNavy);
        painter.setPen(i == 0 ? Qt::white : Qt::black);
        painter.drawText(row.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(kUnitOneLessons[i]));
        if (withStudent && marks[i][0] != '\0') {
            const QColor colour = marks[i][0] == 'C'   ? QColor(0, 160, 0)
                                  : marks[i][0] == 'T' ? QColor(255, 128, 0)
                                                       : kBlue;
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            // The dot is centred under the Progress heading, whose box starts at 10 and is 70
            // wide: 10 + 35 = 45.
            painter.drawEllipse(QPoint(lessons.left() + 45, row.center().y()), 7, 7);
            // drawRect fills with the current brush, so a colour left here would cover the grey of
            // the Start Lesson button.
            painter.setBrush(Qt::NoBrush);
        }
    }

    // Start Lesson.
    const QRect start(lessons.center().x() - 70, lessons.bottom() - 50, 140, 36);
    painter.fillRect(start, kGrey);
    painter.setPen(Qt::black);
    painter.drawRect(start);
    painter.setFont(Font("MS Sans Serif", 9.75, true));
    painter.drawText(start, Qt::AlignCenter, QStringLiteral("Start Lesson"));

    if (withStudent) {
        // The progress-code legend.
        const QRect legend(20, 556, 520, 96);
        painter.fillRect(legend, Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(legend);
        painter.setFont(Font("MS Sans Serif", 8.25, true));
        const struct {
            QColor colour;
            const char *text;
        } codes[] = {{kBlue, "Work in progress"},
                     {QColor(255, 128, 0), "Lesson test taken, not passed"},
                     {QColor(0, 160, 0), "Lesson test passed"}};
        for (int i = 0; i < 3; ++i) {
            painter.setBrush(codes[i].colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPoint(legend.left() + 20, legend.top() + 20 + 28 * i), 7, 7);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(Qt::black);
            painter.drawText(QRect(legend.left() + 36, legend.top() + 10 + 28 * i, 470, 20),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(codes[i].text));
        }
        painter.setPen(Qt::white);
        painter.drawText(QRect(560, 600, 280, 20), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Test passing percent: 60"));
    }
    return picture;
}

// The lesson window during a concept screen.
QImage LessonScreen(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    const QRect client = DrawWindowFrame(painter, size, QStringLiteral("Pemberic"),
                                         {QStringLiteral("File"), QStringLiteral("Help")});
    painter.fillRect(client, QColor(200, 200, 255));

    // The lesson panel with a concept screen in the lesson font.
    const QRect panel(10, 52, 672, 520);
    painter.fillRect(panel, kBlue);
    painter.setFont(Font("Courier New", 20, true));
    painter.setPen(QColor(255, 255, 0));
    painter.drawText(QRect(panel.left() + 16, panel.top() + 5, 640, 25),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("THE SLOPE OF A LINE"));
    painter.setPen(Qt::white);
    // The spaces line up the two fractions because Courier New gives every character the same
    // width; a proportional font would shift the bars away from their numbers. The empty string
    // leaves a blank line, and the loop's 6 must match the list.
    const char *const text[] = {
        "The slope of a line tells", "how steep the line is.", "",
        "      rise   y2 - y1",      "  m = ---- = -------",   "      run    x2 - x1"};
    for (int i = 0; i < 6; ++i)
        painter.drawText(QRect(panel.left() + 16, panel.top() + 55 + 25 * i, 640, 25),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text[i]));
    // A right triangle for rise over run: the sloping side goes from (390, 531) to (630, 371), a
    // rise of 160 over a run of 240. The next two lines draw the run and the rise.
    painter.setPen(QPen(QColor(0, 255, 255), 2));
    painter.drawLine(panel.left() + 380, panel.bottom() - 40, panel.left() + 620,
                     panel.bottom() - 200);
    painter.drawLine(panel.left() + 380, panel.bottom() - 40, panel.left() + 620,
                     panel.bottom() - 40);
    painter.drawLine(panel.left() + 620, panel.bottom() - 40, panel.left() + 620,
                     panel.bottom() - 200);

    // The navigation buttons.
    const char *const buttons[] = {"CONTINUE", "BACK", "REPLAY", "Return to Menu"};
    painter.setFont(Font("MS Sans Serif", 8.25, true));
    for (int i = 0; i < 4; ++i) {
        const QRect button(700, 60 + 52 * i, 150, 40);
        painter.fillRect(button, i == 3 ? kGrey : kNavy);
        painter.setPen(i == 3 ? Qt::black : Qt::white);
        painter.drawText(button, Qt::AlignCenter, QString::fromLatin1(buttons[i]));
    }
    // The animation-speed options.
    const QRect speed(700, 290, 150, 100);
    painter.setPen(Qt::black);
    painter.drawRect(speed);
    painter.drawText(QRect(speed.left() + 8, speed.top() + 4, 130, 18),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Animation"));
    const char *const speeds[] = {"Slower", "Faster", "Turbo"};
    for (int i = 0; i < 3; ++i) {
        const QPoint centre(speed.left() + 18, speed.top() + 36 + 22 * i);
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 6, 6);
        if (i == 0) {
            painter.setBrush(Qt::black);
            painter.drawEllipse(centre, 3, 3);
        }
        // Taken off again before the section bar, where drawRect would otherwise paint white over
        // the colour of each box.
        painter.setBrush(Qt::NoBrush);
        painter.drawText(QRect(centre.x() + 14, centre.y() - 9, 100, 18),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(speeds[i]));
    }
    // The section bar.
    const char *const sections[] = {"LESSON CONCEPT", "SEE EXAMPLES", "PRACTICE PROBLEMS",
                                    "LESSON TEST"};
    // Steps of 170 for boxes 160 wide leave 10 between them and end at x 679, just inside the
    // lesson panel's 681. The bright green one is the section on show, the concept.
    for (int i = 0; i < 4; ++i) {
        const QRect box(10 + 170 * i, 582, 160, 80);
        painter.fillRect(box, i == 0 ? QColor(0, 255, 0) : QColor(192, 255, 192));
        painter.setPen(Qt::black);
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(sections[i]));
    }
    return picture;
}

// A red arrow on white: a thick shaft from `from` to `to` and a filled triangular head. No
// smoothing, so the white around it stays pure white and shows through.
QImage RedArrow(QSize size, QPoint from, QPoint to, const QPolygon &head)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The flat cap ends the shaft exactly at its end points; Qt's default square cap would add 3
    // pixels, half the pen's width, at each end.
    painter.setPen(QPen(kRed, 6, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);
    // Without a pen the head keeps the size of its polygon; the 6-pixel pen would widen it by 3 on
    // each side.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRed);
    painter.drawPolygon(head);
    return picture;
}

} // namespace

// The numbers 3 and 4 have no picture and give a null image like any unknown number, which a
// caller can tell by isNull.
QImage TourScreenPicture(int index)
{
    switch (index) {
    case 1:
        return MenuScreen(QSize(863, 669), false);
    case 2:
        return MenuScreen(QSize(865, 671), true);
    case 5:
        return LessonScreen(QSize(867, 672));
    default:
        return QImage();
    }
}

QImage TourTextPicture(int index)
{
    if (index != 1)
        return QImage();
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(192, 255, 255));
    QPainter painter(&picture);
    painter.setPen(kBlue);
    painter.setFont(Font("Arial", 16, true));
    painter.drawText(QRect(0, 14, 300, 34), Qt::AlignCenter, QStringLiteral("Welcome!"));
    painter.setFont(Font("Arial", 11, true));
    painter.drawText(QRect(20, 60, 260, 120), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("This brief tour explains some of the features of the "
                                    "menu and the lesson screens."));
    return picture;
}

QImage TourArrowPicture(int index)
{
    switch (index) {
    // Mirroring turns x into 105 - x in this picture 106 pixels wide, so the tip at (104, 4) lands
    // at (1, 4). The size stays that of arrow 2, and a change to arrow 2 changes this one too.
    case 1:
        // Arrow 2 seen in a mirror: up and to the left.
        return TourArrowPicture(2).mirrored(true, false);
    // The base of the head runs from (78, 2) to (88, 24), with its middle at (83, 13), so it meets
    // the shaft's end at (84, 12).
    case 2:
        // From the lower left up to the head at the upper right.
        return RedArrow(QSize(106, 38), QPoint(4, 34), QPoint(84, 12),
                        QPolygon({QPoint(104, 4), QPoint(78, 2), QPoint(88, 24)}));
    // The shaft runs to y 80, 2 pixels past the base of the head at 78, so no white gap shows
    // between them.
    case 3:
        // Straight down, for a control below the text it names.
        return RedArrow(QSize(38, 106), QPoint(19, 4), QPoint(19, 80),
                        QPolygon({QPoint(19, 104), QPoint(5, 78), QPoint(33, 78)}));
    default:
        return QImage();
    }
}
