// The viewer reads under any palette: every text colour the editor draws keeps a contrast of
// at least 4.5:1 with its paper, the designed colours hold on the usual light paper, and the
// toolbar's pictures stand out on a dark toolbar.
#include "ViewerFixture.h"

#include "ActionToolButton.h"
#include "DfmTokenizer.h"
#include "ViewerColours.h"

#include <QApplication>
#include <QImage>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>

namespace vesk::test {
namespace {

// These tests set palettes for the whole application, open the viewer under them and measure the
// contrast of the colours it ends up with, reading them back from the editor where it can report
// them. Exact colours are expected only on light paper; elsewhere it is enough that text reaches
// 4.5:1 and toolbar pictures 3:1. The fixture puts the old palette back after each test. The last
// test checks the colour arithmetic alone, without a window.
struct TPaletteCase {
    const char* Name;
    QColor Base, Text, Button, ButtonText, Highlight, HighlightedText;
};

// The cases are chosen to be awkward. White on the mid grey (119, 119, 119) gives about 4.48:1,
// just short of the limit, while black gives about 4.69:1, so little but near black will do. In
// "text as paper" the text starts at 1:1, and the viewer has to find a colour of its own.
const TPaletteCase Palettes[] = {
    {"dark", QColor(25, 25, 25), Qt::white, QColor(53, 53, 53), Qt::white, QColor(42, 130, 218),
     Qt::black},
    {"black", Qt::black, Qt::white, Qt::black, Qt::white, Qt::white, Qt::black},
    {"white", Qt::white, Qt::black, Qt::white, Qt::black, Qt::black, Qt::white},
    {"mid grey", QColor(119, 119, 119), Qt::white, QColor(119, 119, 119), Qt::white,
     QColor(119, 119, 119), Qt::white},
    {"navy", QColor(0, 0, 128), Qt::yellow, QColor(0, 0, 96), Qt::cyan, Qt::blue, Qt::yellow},
    {"text as paper", QColor(64, 64, 64), QColor(64, 64, 64), QColor(200, 200, 200),
     QColor(200, 200, 200), QColor(64, 64, 64), QColor(64, 64, 64)},
};

// Starts from the application's palette, so roles not named here keep their usual colours. Window
// and its text take the button colours, as a toolbar may be painted with either.
QPalette Make(const TPaletteCase& c) {
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Base, c.Base);
    p.setColor(QPalette::Text, c.Text);
    p.setColor(QPalette::Button, c.Button);
    p.setColor(QPalette::Window, c.Button);
    p.setColor(QPalette::ButtonText, c.ButtonText);
    p.setColor(QPalette::WindowText, c.ButtonText);
    p.setColor(QPalette::Highlight, c.Highlight);
    p.setColor(QPalette::HighlightedText, c.HighlightedText);
    return p;
}

// A style's colours as the editor holds them (Scintilla keeps them as 0xBBGGRR).
QColor Scintilla(QsciScintilla* editor, unsigned message, int style) {
    const long bgr = editor->SendScintilla(message, static_cast<unsigned long>(style));
    // Red is in the lowest byte. Pure blue comes back as 0xFF0000 and is taken apart into red 0,
    // green 0, blue 255.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

class ViewerColoursTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        // The palette is shared by the whole process. It is kept here and restored in TearDown,
        // which also runs when an ASSERT ends a test early, so no later test sees a dark one.
        FOld = QApplication::palette();
    }
    void TearDown() override {
        QApplication::setPalette(FOld);
        ViewerTest::TearDown();
    }

    // Every colour pair the editor draws text with.
    static void ExpectReadable(TfrmDfmView* viewer) {
        QsciScintilla* editor = viewer->SynEdit1;
        // The editor's style numbers are the token classes themselves, so counting through the
        // classes covers each kind of token.
        for (int style = 0; style < DfmTokenClassCount; ++style) {
            const QColor fore = Scintilla(editor, QsciScintillaBase::SCI_STYLEGETFORE, style);
            const QColor back = Scintilla(editor, QsciScintillaBase::SCI_STYLEGETBACK, style);
            EXPECT_GE(TViewerColours::Contrast(fore, back), 4.5)
                << "style " << style << ": " << fore.name().toStdString() << " on "
                << back.name().toStdString();
        }
        // Line numbers use a style that Scintilla reserves for them, outside the range of the
        // loop.
        const int numbers = QsciScintillaBase::STYLE_LINENUMBER;
        EXPECT_GE(TViewerColours::Contrast(
                      Scintilla(editor, QsciScintillaBase::SCI_STYLEGETFORE, numbers),
                      Scintilla(editor, QsciScintillaBase::SCI_STYLEGETBACK, numbers)),
                  4.5)
            << "line numbers";
        // The selection and caret colours are not read from a style; they are worked out again
        // from the viewer's own palette.
        const TViewerColours colours(viewer->palette());
        EXPECT_GE(TViewerColours::Contrast(colours.SelectionText, colours.SelectionPaper), 4.5);
        EXPECT_GE(TViewerColours::Contrast(colours.Text, colours.Paper), 4.5) << "caret";
    }

    // The opaque pixels of a toolbar picture that stand out from the toolbar less than a
    // picture must (3:1), and how many there are in all.
    static std::pair<int, int> Faint(TfrmDfmView* viewer, TActionToolButton* button) {
        const QColor toolbar = viewer->palette().color(QPalette::Button);
        const QImage image =
            button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        int faint = 0, opaque = 0;
        // Uses the size of the image and not 16, since a pixmap may hold more pixels on a dense
        // screen.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() < 255) continue; // the edges are smoothed into the background
                ++opaque;
                // The comparison adds one for a faint pixel and nothing otherwise.
                faint += TViewerColours::Contrast(c, toolbar) < 3.0;
            }
        return {faint, opaque};
    }

    QPalette FOld;
};

TEST_F(ViewerColoursTest, TextReadsUnderEveryPalette) {
    const QString path = MakeFile("a.dfm", "object A: TA\r\nend\r\n");
    for (const TPaletteCase& c : Palettes) {
        SCOPED_TRACE(c.Name);
        // Set before the viewer is opened, so this loop tests the colours chosen at the start; the
        // part after it tests a change while the window is open.
        QApplication::setPalette(Make(c));
        TfrmDfmView* viewer = Open(path);
        ExpectReadable(viewer);
        FreeDfmView();
    }
    // A theme changed while the viewer is open.
    QApplication::setPalette(FOld);
    TfrmDfmView* viewer = Open(path);
    QApplication::setPalette(Make(Palettes[0]));
    QApplication::processEvents();
    SCOPED_TRACE("changed while open");
    ExpectReadable(viewer);
    // Readability alone would also hold if the old colours had stayed. Finding the dark palette's
    // base as the paper shows that the change arrived.
    EXPECT_EQ(Scintilla(viewer->SynEdit1, QsciScintillaBase::SCI_STYLEGETBACK, tcSpace),
              Palettes[0].Base);
}

TEST_F(ViewerColoursTest, DesignedColoursHoldOnLightPaper) {
    QPalette light = QApplication::palette();
    // Sets paper and text explicitly, so the result does not depend on the theme of the machine
    // running the test.
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    QApplication::setPalette(light);
    TfrmDfmView* viewer = Open(MakeFile("a.dfm", "end\r\n"));
    const auto fore = [&](int style) {
        return Scintilla(viewer->SynEdit1, QsciScintillaBase::SCI_STYLEGETFORE, style);
    };
    // These can be compared exactly because they need no mending on white: blue has about 8.6:1
    // and the green about 5.1:1.
    EXPECT_EQ(fore(tcNumber), QColor(Qt::blue));
    EXPECT_EQ(fore(tcString), QColor(Qt::blue));
    EXPECT_EQ(fore(tcComment), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(fore(tcKeyword), QColor(Qt::black));
    EXPECT_EQ(fore(tcIdentifier), QColor(Qt::black));
    EXPECT_EQ(Scintilla(viewer->SynEdit1, QsciScintillaBase::SCI_STYLEGETBACK, tcIdentifier),
              QColor(Qt::white));
}

TEST_F(ViewerColoursTest, PicturesStandOutOnADarkToolBar) {
    TfrmDfmView* viewer = Open(MakeFile("a.dfm", "end\r\n"));
    const QList<TActionToolButton*> buttons = viewer->ToolBar1->findChildren<TActionToolButton*>();
    // With no buttons found, the loops below would pass without checking anything.
    ASSERT_FALSE(buttons.isEmpty());
    // On the light toolbar they are shown as drawn.
    for (TActionToolButton* button : buttons)
        EXPECT_EQ(button->icon().cacheKey(), button->Drawn().cacheKey())
            << button->objectName().toStdString();

    QApplication::setPalette(Make(Palettes[0]));
    QApplication::processEvents(); // the palette reaches the windows as a posted event
    for (TActionToolButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const auto [faint, opaque] = Faint(viewer, button);
        // A picture with no opaque pixel would have no faint one either, so the count of faint
        // pixels means something only after this check.
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(faint, 0);
    }
}

TEST(ViewerColours, ReadableKeepsWhatReadsAndMendsWhatDoesNot) {
    // Blue on white and green on white already read and must come back unchanged. Blue on (25, 25,
    // 25) has only about 2:1 and grey on itself 1:1, so those must change, but the test leaves the
    // exact colour open.
    const struct {
        QColor Wanted, Paper, Expected; // Expected invalid: any colour that reads
    } cases[] = {
        {Qt::blue, Qt::white, Qt::blue},          {QColor(0, 128, 0), Qt::white, QColor(0, 128, 0)},
        {Qt::blue, QColor(25, 25, 25), QColor()}, {Qt::white, QColor(119, 119, 119), QColor()},
        {Qt::gray, Qt::gray, QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Wanted.name().toStdString() + " on " + c.Paper.name().toStdString());
        const QColor got = TViewerColours::Readable(c.Wanted, c.Paper);
        EXPECT_GE(TViewerColours::Contrast(got, c.Paper), 4.5);
        if (c.Expected.isValid()) {
            EXPECT_EQ(got, c.Expected);
        }
        // A colour that had to change keeps its hue where it has one.
        if (got != c.Wanted && c.Wanted.hslSaturation() > 0 && got.hslSaturation() > 0) {
            // Hue is a fraction of the full circle, so 0.01 allows 3.6 degrees for rounding. Greys
            // are left out because they have no hue to compare.
            EXPECT_NEAR(got.hslHueF(), c.Wanted.hslHueF(), 0.01);
        }
    }
    // The two ends of the scale: black and white give (1 + 0.05) / (0 + 0.05) = 21, and a colour
    // against itself gives 1.
    EXPECT_NEAR(TViewerColours::Contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(TViewerColours::Contrast(Qt::blue, Qt::blue), 1.0, 1e-9);
}

} // namespace
} // namespace vesk::test
