// The windows on Windows' own platform under wine, on a real X server with a window manager (see
// RunOnDesktop.sh): the main window opens with its caption and size, a click searches a folder and
// a click converts the checked binary form, a double-click opens the viewer; the shell's own
// context menu opens at the pointer and on Shift+F10, and Escape dismisses it; a drag runs the
// system's drag loop, and Escape cancels it; Convert Now's menu opens once for Shift+F10 and for
// the menu key. Input goes through the system (SendInput), as a person's does; captions are read
// from the native windows.
#include "ConvertOptionsMenu.h"
#include "FileListModel.h"
#include "ListContextMenu.h"
#include "ListDragSource.h"
#include "MainWindowFixture.h"
#include "TestTree.h"
#include "UiTestMain.h"
#include "uDfmView.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <windows.h>

#include <functional>
#include <vector>

namespace vesk::test {
namespace {

bool WaitFor(const std::function<bool()>& condition, int ms = 15000) {
    return QTest::qWaitFor(condition, ms);
}

QString NativeCaption(QWidget* window) {
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    return QString::fromWCharArray(text);
}

// The centre of a widget's rectangle, in screen pixels.
QPoint ScreenCentre(QWidget* widget, const QRect& rect) {
    return widget->mapToGlobal(rect.center()) * widget->devicePixelRatioF();
}

void Send(std::initializer_list<INPUT> inputs) {
    std::vector<INPUT> list(inputs);
    SendInput(static_cast<UINT>(list.size()), list.data(), sizeof(INPUT));
}

INPUT Mouse(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

INPUT Key(WORD key, bool up = false) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

void Click(QPoint at, bool right = false, int times = 1) {
    SetCursorPos(at.x(), at.y());
    QTest::qWait(50);
    for (int i = 0; i < times; ++i)
        Send({Mouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
              Mouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)});
}

// The visible popup menu of the system (its window class), or none.
HWND OpenPopupMenu() {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

class WineDesktopTest : public MainWindowTest {};

TEST_F(WineDesktopTest, MainWindowSearchesConvertsOpensTheViewerAndShowsTheShellMenu) {
    TTestTree tree;
    tree.File("forms/Text.dfm");
    {
        QFile text(tree.Path("forms/Text.dfm"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("object Form1: TForm1\r\nend\r\n");
    }
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(VESK_FIXTURE_DIR) + "/worked-example.dfm",
                            tree.Path("forms/Binary.dfm")));
    Create();
    Form->move(40, 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Form.get(); }));
    // In the system's fonts and style the smallest readable size leaves the described one.
    EXPECT_EQ(Form->size(), QSize(798, 589));
    EXPECT_LE(Form->minimumWidth(), 798);

    // The caption the system and the window manager show.
    EXPECT_EQ(NativeCaption(Form.get()), "Vesk's DFM Converter");
    EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(Form->winId())));

    Form->edDirectory->setText(tree.Path("forms/"));
    Click(ScreenCentre(Form->btnSearch, Form->btnSearch->rect()));
    ASSERT_TRUE(WaitFor([&] { return Form->FileList->RowCount() == 2; }))
        << Form->FileList->RowCount();
    EXPECT_TRUE(Requests.empty());

    // Both rows are checked after a search; Convert Now converts the binary one only.
    Click(ScreenCentre(Form->btnConvert, Form->btnConvert->rect()));
    ASSERT_TRUE(WaitFor([&] { return !Requests.empty(); }));
    EXPECT_EQ(Requests[0].Text, "1 files converted.");
    QFile binary(tree.Path("forms/Binary.dfm"));
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    EXPECT_TRUE(binary.readAll().startsWith("object ")) << "the binary form was not converted";
    const int binaryRow = Form->FileList->FullPath(0).endsWith("Binary.dfm") ? 0 : 1;
    EXPECT_EQ(Form->FileList->RowIndex(binaryRow, TFileListModel::colStatus).data().toString(),
              "Binary->Text");

    // A double-click on the row opens it in the viewer, captioned with the file's path.
    QTreeView* list = Form->ListView1;
    const QPoint row =
        ScreenCentre(list->viewport(), list->visualRect(Form->FileList->RowIndex(binaryRow)));
    Click(row, false, 2);
    ASSERT_TRUE(WaitFor([&] { return frmDfmView != nullptr && frmDfmView->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmDfmView));
    EXPECT_EQ(NativeCaption(frmDfmView), tree.Path("forms/Binary.dfm"));
    frmDfmView->close();
    ASSERT_TRUE(WaitFor([&] { return frmDfmView == nullptr; }));

    // A right-click opens the shell's menu at the pointer; Escape closes it and runs nothing.
    Form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Form.get(); }));
    RECT shown{};
    bool menuSeen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (HWND menu = OpenPopupMenu(); menu != nullptr && !menuSeen) {
            menuSeen = true;
            GetWindowRect(menu, &shown);
            Send({Key(VK_ESCAPE), Key(VK_ESCAPE, true)});
        }
    });
    watcher.start(50);
    Click(row, true);
    ASSERT_TRUE(WaitFor([&] { return menuSeen && OpenPopupMenu() == nullptr; }))
        << "no shell menu appeared, or Escape did not close it";
    EXPECT_LE(std::abs(shown.left - row.x()), 2);
    EXPECT_LE(std::abs(shown.top - row.y()), 2);

    // Shift+F10, which the system turns into a keyboard request: the menu opens on the centre
    // of the first selected row.
    const std::optional<QPoint> keyboardPoint = Form->ContextMenu->KeyboardRequestPoint();
    ASSERT_TRUE(keyboardPoint);
    const QPoint rowCentre = list->viewport()->mapToGlobal(*keyboardPoint);
    menuSeen = false;
    Send({Key(VK_SHIFT), Key(VK_F10), Key(VK_F10, true), Key(VK_SHIFT, true)});
    ASSERT_TRUE(WaitFor([&] { return menuSeen && OpenPopupMenu() == nullptr; }))
        << "Shift+F10 opened no shell menu";
    EXPECT_LE(std::abs(shown.left - rowCentre.x()), 2);
    EXPECT_LE(std::abs(shown.top - rowCentre.y()), 2);
    watcher.stop();

    // Pressing on the row and moving runs the system's drag loop; Escape cancels it and the
    // list stays as it was.
    bool dragging = false, dragEnded = false, escapeInDrag = false;
    Form->DragSource->SetSeam([&](TFilesDataObject data, Qt::DropActions actions, QWidget* source) {
        dragging = true;
        QTimer::singleShot(300, [&] {
            escapeInDrag = dragging;
            Send({Key(VK_ESCAPE), Key(VK_ESCAPE, true)});
        });
        TListDragSource::SystemDrag(std::move(data), actions, source);
        dragging = false;
        dragEnded = true;
    });
    SetCursorPos(row.x(), row.y());
    Send({Mouse(MOUSEEVENTF_LEFTDOWN)});
    QTest::qWait(100);
    SetCursorPos(row.x() + 12, row.y() + 6);
    Send({Mouse(MOUSEEVENTF_MOVE)});
    ASSERT_TRUE(WaitFor([&] { return dragEnded; })) << "no drag loop ran, or it did not end";
    Send({Mouse(MOUSEEVENTF_LEFTUP)});
    EXPECT_TRUE(escapeInDrag);
    EXPECT_EQ(Form->FileList->RowCount(), 2);

    EXPECT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(QFile::exists(tree.Path("forms/Binary.dfm")));
    EXPECT_TRUE(QFile::exists(tree.Path("forms/Text.dfm")));
}

// Windows itself turns Shift+F10 into a request for a context menu, as it does the menu key: the
// button's menu opens once for either, beside the button, and Escape closes it for good.
TEST_F(WineDesktopTest, ShiftF10AndTheMenuKeyOpenConvertNowsMenuOnce) {
    Create();
    Form->move(40, 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Form.get(); }));
    QMenu* menu = Form->ConvertOptions;
    int requests = 0, shown = 0;
    QObject::connect(Form->btnConvert, &QWidget::customContextMenuRequested, [&] { ++requests; });
    QObject::connect(menu, &QMenu::aboutToShow, [&] { ++shown; });
    const QPoint centre = Form->btnConvert->mapToGlobal(Form->btnConvert->rect().center());
    const struct {
        const char* Name;
        std::vector<WORD> Keys;
    } presses[] = {{"Shift+F10", {VK_SHIFT, VK_F10}}, {"menu key", {VK_APPS}}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.Name);
        requests = shown = 0;
        Form->btnConvert->setFocus();
        ASSERT_TRUE(WaitFor([&] { return Form->btnConvert->hasFocus(); }));
        std::vector<INPUT> inputs;
        for (WORD key : press.Keys)
            inputs.push_back(Key(key));
        for (auto key = press.Keys.rbegin(); key != press.Keys.rend(); ++key)
            inputs.push_back(Key(*key, true));
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); })) << "no menu opened";
        QTest::qWait(500); // time for a second request to arrive
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(shown, 1);
        EXPECT_LT((menu->geometry().topLeft() - centre).manhattanLength(), 120);
        Send({Key(VK_ESCAPE), Key(VK_ESCAPE, true)});
        ASSERT_TRUE(WaitFor([&] { return !menu->isVisible(); }));
        QTest::qWait(500);
        EXPECT_FALSE(menu->isVisible()) << "the menu opened again";
        EXPECT_EQ(shown, 1);
    }
    EXPECT_TRUE(Requests.empty()) << "the button's click ran";
}

} // namespace
} // namespace vesk::test
