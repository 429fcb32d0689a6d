#include "devtools/our_documentation.h"

#include "devtools/documentation_pages.h"
#include "devtools/documentation_topics.h"
#include "devtools/frm_view_gallery_images.h"
#include "engine/boxes/notes_gallery.h"
#include "engine/text/text_state.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_state.h"
#include "lesson/lesson_template.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/runtime.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace OurDocumentation
{

namespace
{

constexpr int kLeave = 16;
// Where the browser's input boxes open: below the menu's note box, in twips from the lesson
// window's top left corner, so that they leave every line of the menu readable wherever the
// window stands on the screen.
constexpr QPoint kInputBoxPlace{2500, 6200};

// The input boxes' place on the screen, in twips.
QPoint InputBoxPlace()
{
    return frmPR->frameGeometry().topLeft() * pf::kTwipsPerPixel + kInputBoxPlace;
}

// The browser is a procedure of the lesson template's shape, so that its screens, waits and
// way out are the template's own; it runs its own menu in place of a lesson's sections, and
// lends those screens and waits to the topics' pages.
class Browser final : public LessonTemplate, public DocumentationPages
{
  public:
    void run()
    {
        RunUntilLeft([this] {
            while (gLessonWindowReady == 0)
                pf::WaitForEvents();
            gPi = 3.14159265359;
            gLessonTitle = kCaption;
            for (;;) {
                gProblemMode = 9;
                runTopic(askTopic());
            }
        });
    }

    void LessonNewScreen() override { LessonTemplate::LessonNewScreen(); }
    void LessonContinue() override { LessonTemplate::LessonContinue(); }
    void LessonLocate(double r, double c) override { LessonTemplate::LessonLocate(r, c); }

  protected:
    QString title() const override { return kCaption; }
    int16_t screenCount() const override { return 1; }
    void conceptScreen(int16_t) override {}

  private:
    int askTopic()
    {
        LessonNewScreen();
        lblNotesPrepare(1, 2.5f, 1, MenuText(), 0xFFFFFF, 0xFF0000, QString(), 1, 0, 10);
        lblNotesShow(1);
        return TopicForEntry(pf::InputBox(kMenuPrompt, QString(), QString(), InputBoxPlace()));
    }

    void runTopic(int topic)
    {
        using namespace DocumentationTopics;
        using Pages = void (*)(DocumentationPages &);
        static constexpr Pages kTopicPages[] = {
            ExperimentalPrinting, NoteLabels,        StoredImages,
            TransparentImages,    ShadowedHeadings,  ExplorationsInPrinting,
            CommentBoxes,         ComparingComments, PrintCells,
            AnimationTypes,       MovingControls,    DrawingRoutines,
            SpecialCharacters,    Exponents,
        };
        switch (topic) {
        case 14:
            // The menu screen stays behind the viewer; the menu comes back when it closes.
            ShowGalleryImagesViewer();
            return;
        case 15:
            gTestingCounter = TestingCounterForEntry(
                pf::InputBox(kCounterPrompt, QString(), QString(), InputBoxPlace()));
            LessonExit();
        case kLeave:
            LessonExit();
        case -1:
            return;
        default:
            kTopicPages[topic](*this);
            return;
        }
    }
};

} // namespace

QString MenuText()
{
    static const QStringList lines{
        QStringLiteral(" Pick the documentation you want to see"),
        QString(),
        QStringLiteral("  0. See new experimental stuff"),
        QStringLiteral("  1. Using lblNotes() - to show comments"),
        QStringLiteral("  2. Displaying images stored on a hidden form"),
        QStringLiteral("  3. Displaying transparent images"),
        QStringLiteral("  4. Printing a shadowed heading"),
        QStringLiteral("  5. Explorations in Printing"),
        QStringLiteral("  6. Using picCommentBox() - to show comments"),
        QStringLiteral("  7. Comparing Ways of Showing Comments"),
        QStringLiteral("  8. Using Print Cells"),
        QStringLiteral("  9. Types of animation"),
        QStringLiteral(" 10. Moving controls smoothly"),
        QStringLiteral(" 11. Drawing in the lesson window (arrows, etc.)"),
        QStringLiteral(" 12. How i Print 4 Special Characters"),
        QStringLiteral(" 13. Ways of Printing Exponents"),
        QStringLiteral(" 14. View picGallery() images"),
        QStringLiteral(" 15. Enter testing counter"),
        QStringLiteral(" 16. Leave lesson"),
    };
    return lines.join(QChar(13));
}

int TopicForEntry(const QString &entry)
{
    bool isNumber = false;
    const double n = entry.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(n) || n < 0 || n > 16)
        return -1;
    if (n == 0 || n == 16)
        return static_cast<int>(n);
    const int rounded = static_cast<int>(pf::RoundHalfEven(n));
    return rounded == 0 || rounded == 16 ? 1 : rounded;
}

int16_t TestingCounterForEntry(const QString &entry)
{
    const std::optional<double> value = pf::TryVal(entry);
    if (!value)
        return 0;
    const double n = pf::RoundHalfEven(*value);
    constexpr double low = std::numeric_limits<int16_t>::min();
    constexpr double high = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(std::clamp(n, low, high));
}

void RunLesson()
{
    Browser().run();
}

namespace
{
const LessonRegistration kRegistration{kTitle, &RunLesson};
}

} // namespace OurDocumentation
