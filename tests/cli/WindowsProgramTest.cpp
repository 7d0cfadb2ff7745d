// veskdfm.exe run as a program on Windows: arguments outside the ANSI code page, and the
// bytes it writes to redirected output (UTF-8 paths, the text form's CR LF unchanged).
#include "FormPaths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vesk {
namespace {

#ifdef _WIN32

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

struct TProgramRun {
    unsigned long Status;
    std::string Out;
    std::string Err;
};

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Runs veskdfm.exe with its output and errors redirected to files in dir.
TProgramRun RunProgram(const std::vector<fs::path>& args, const fs::path& dir) {
    std::wstring line = L"veskdfm.exe";
    for (const fs::path& arg : args)
        line += L" \"" + arg.native() + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const fs::path outName = dir / "out.bin", errName = dir / "err.bin";
    HANDLE out = CreateFileW(outName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(errName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const fs::path exe = fs::absolute(VESK_VESKDFM).make_preferred();
    const BOOL started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) throw std::runtime_error("cannot start " + Utf8(exe));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return {status, ReadFileBytes(outName), ReadFileBytes(errName)};
}

class WindowsProgram : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Folder);
        WriteFileBytes(Form, Binary);
    }
    const std::string Binary = ReadFileBytes(fs::path(VESK_FIXTURE_DIR) / "worked-example.dfm");
    const std::string Text = ReadFileBytes(fs::path(VESK_FIXTURE_DIR) / "worked-example.txt");
    test::TTempDir Dir;
    // A Cyrillic folder and a Korean file name: neither fits one ANSI code page.
    const fs::path Folder = Dir.Path() / u8"\u0424\u043E\u0440\u043C\u0430";
    const fs::path Form = Folder / u8"\uD55C\uAD6D.dfm";
};

TEST_F(WindowsProgram, CatWritesTheTextFormsBytesUnchanged) {
    const TProgramRun run = RunProgram({"cat", "--codepage", "1252", Form}, Dir.Path());
    EXPECT_EQ(run.Status, 0u) << run.Err;
    EXPECT_EQ(run.Out, Text); // CR LF, not CR CR LF
    EXPECT_EQ(run.Err, "");
}

TEST_F(WindowsProgram, ConvertWithBackupInAFolderOutsideTheAnsiCodePage) {
    const TProgramRun run =
        RunProgram({"convert", "--backup", "--codepage", "1252", Form}, Dir.Path());
    EXPECT_EQ(run.Status, 0u) << run.Err;
    EXPECT_EQ(run.Out, "Binary->Text\t" + Utf8(Form) + "\n1 file converted.\n");
    EXPECT_EQ(ReadFileBytes(Form), Text);
    EXPECT_EQ(ReadFileBytes(fs::path(Form) += ".bak"), Binary);
}

TEST_F(WindowsProgram, PathsInMessagesAreUtf8) {
    const fs::path missing = Folder / u8"\uC5C6\uC74C.dfm";
    const TProgramRun run = RunProgram({"detect", Form, missing}, Dir.Path());
    EXPECT_EQ(run.Status, 1u);
    EXPECT_EQ(run.Out, "Binary\t" + Utf8(Form) + "\n");
    EXPECT_EQ(run.Err, "veskdfm: " + Utf8(missing) + ": " + test::NoSuchFileText() + "\n");
}

TEST_F(WindowsProgram, WalksAndConvertsBeyondTheLengthLimitOfPaths) {
    fs::path deep = Folder;
    while (deep.native().size() < 300)
        deep /= L"folder-with-a-long-name";
    fs::path form = deep / L"Unit1.dfm";
    ASSERT_TRUE(fs::create_directories(ExtendedPath(deep.native())));
    const std::wstring extended = ExtendedPath(form.native());
    WriteFileBytes(extended, Binary);
    const TProgramRun run =
        RunProgram({"convert", "-r", "--backup", "--codepage", "1252", Dir.Path()}, Dir.Path());
    EXPECT_EQ(run.Status, 0u) << run.Err;
    // Paths show as given, without the extended form's prefix.
    EXPECT_EQ(run.Out, "Binary->Text\t" + Utf8(Form) + "\nBinary->Text\t" + Utf8(form) +
                           "\n2 files converted.\n");
    EXPECT_EQ(ReadFileBytes(extended), Text);
    EXPECT_EQ(ReadFileBytes(extended + L".bak"), Binary);
}

TEST(ExtendedPath, LiftsTheLengthLimit) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\a\\b.dfm", L"\\\\?\\C:\\a\\b.dfm"},
        {L"C:/a/b.dfm", L"\\\\?\\C:\\a\\b.dfm"},
        {L"C:\\a\\..\\b.dfm", L"\\\\?\\C:\\b.dfm"},
        {L"\\\\server\\share\\b.dfm", L"\\\\?\\UNC\\server\\share\\b.dfm"},
        {L"\\\\?\\C:\\a\\..\\b.dfm", L"\\\\?\\C:\\a\\..\\b.dfm"},
    };
    for (const auto& [path, extended] : cases)
        EXPECT_EQ(ExtendedPath(path), extended) << Utf8(path);
    // Only a path near the limit takes the extended form.
    EXPECT_EQ(PathFromUtf8("C:\\a\\b.dfm").native(), L"C:\\a\\b.dfm");
    const std::string longPath = "C:\\" + std::string(250, 'a') + "\\b.dfm";
    EXPECT_EQ(PathFromUtf8(longPath).native(), L"\\\\?\\" + fs::path(longPath).native());
}

#else

TEST(WindowsProgram, RunsOnWindowsOnly) {
    GTEST_SKIP() << "runs veskdfm.exe on Windows";
}

#endif

} // namespace
} // namespace vesk
