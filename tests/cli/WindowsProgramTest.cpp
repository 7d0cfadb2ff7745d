// veskdfm.exe run as a program on Windows: arguments outside the ANSI code page, and the
// bytes it writes to redirected output (UTF-8 paths, the text form's CR LF unchanged).
#include "FileStream.h"
#include "FormPaths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vesk {
namespace {

#ifdef _WIN32

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

// Status is the exit code; Out and Err hold the raw bytes of the redirected files, with no line
// ends translated.
struct TProgramRun {
    unsigned long Status;
    std::string Out;
    std::string Err;
};

// Goes through u8string because path::string() would convert to the ANSI code page on Windows,
// which cannot hold the names used here. The loop over char8_t only changes the type of each byte.
std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Runs veskdfm.exe with the command line after its name, its output and errors redirected to
// files in dir and its input read from the file input (none: the test's own).
TProgramRun RunCommandLine(const std::wstring& arguments, const fs::path& dir,
                           const fs::path& input = {}) {
    // A string of its own, not a literal, because CreateProcessW may write to the command line it
    // is given. The first word only fills the program's argv[0]; the file to start is named
    // separately below.
    std::wstring line = L"veskdfm.exe " + arguments;
    // TRUE makes the handles opened with it inheritable. Without that the child could not use them
    // as its standard streams.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Files of their own for each run: wine may release the last run's handles a little late.
    static int runs = 0;
    const std::string run = std::to_string(++runs);
    const fs::path outName = dir / ("out" + run + ".bin"), errName = dir / ("err" + run + ".bin");
    HANDLE out = CreateFileW(outName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(errName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    HANDLE in = input.empty() ? GetStdHandle(STD_INPUT_HANDLE)
                              : CreateFileW(input.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                            OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // VESK_VESKDFM may be relative or have forward slashes; the result is a full path with
    // backslashes.
    const fs::path exe = fs::absolute(VESK_VESKDFM).make_preferred();
    // The TRUE lets the child inherit handles, which the redirection needs along with
    // STARTF_USESTDHANDLES.
    const BOOL started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // The child has its own inherited copies by now. These are closed before the check for
    // failure, so that the throw leaves none open.
    CloseHandle(out);
    CloseHandle(err);
    // Without an input file, in is the test's own standard input, which must stay open for later
    // runs.
    if (!input.empty()) CloseHandle(in);
    if (!started) throw std::runtime_error("cannot start " + Utf8(exe));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // Read only after the program has ended, when its output is complete.
    return {status, ReadFileBytes(outName), ReadFileBytes(errName)};
}

// The same with each argument quoted.
TProgramRun RunProgram(const std::vector<fs::path>& args, const fs::path& dir,
                       const fs::path& input = {}) {
    // The quotes keep spaces inside an argument. An argument must not contain a quote itself or
    // end in a backslash, as \" would be read as a literal quote.
    std::wstring line;
    for (const fs::path& arg : args)
        line += L" \"" + arg.native() + L"\"";
    return RunCommandLine(line, dir, input);
}

// Gives each test a fresh temporary folder with one binary form in it. The members are initialized
// in the order they stand, Folder from Dir and Form from Folder, before SetUp creates anything on
// disk.
class WindowsProgram : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Folder);
        WriteFileBytes(Form, Binary);
    }
    // Binary and Text are the same form in its two shapes, so each conversion can be compared byte
    // for byte with a fixture.
    const std::string Binary = ReadFileBytes(fs::path(VESK_FIXTURE_DIR) / "worked-example.dfm");
    const std::string Text = ReadFileBytes(fs::path(VESK_FIXTURE_DIR) / "worked-example.txt");
    test::TTempDir Dir;
    // A Cyrillic folder and a Korean file name: neither fits one ANSI code page.
    const fs::path Folder = Dir.Path() / u8"\u0424\u043E\u0440\u043C\u0430";
    const fs::path Form = Folder / u8"\uD55C\uAD6D.dfm";
};

// The code page is given so that the expected bytes do not hang on a default.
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
    // += appends to the copied path without a separator, so the backup keeps the whole name and
    // ends in .dfm.bak.
    EXPECT_EQ(ReadFileBytes(fs::path(Form) += ".bak"), Binary);
}

// One form exists and one does not: the first is still reported on the output, the second goes to
// the errors and sets the status to 1.
TEST_F(WindowsProgram, PathsInMessagesAreUtf8) {
    const fs::path missing = Folder / u8"\uC5C6\uC74C.dfm";
    const TProgramRun run = RunProgram({"detect", Form, missing}, Dir.Path());
    EXPECT_EQ(run.Status, 1u);
    EXPECT_EQ(run.Out, "Binary\t" + Utf8(Form) + "\n");
    EXPECT_EQ(run.Err, "veskdfm: " + Utf8(missing) + ": " + test::NoSuchFileText() + "\n");
}

TEST_F(WindowsProgram, WalksAndConvertsBeyondTheLengthLimitOfPaths) {
    fs::path deep = Folder;
    // Each round adds 24 characters, a separator and the 23 of the name, until the path has at
    // least 300, well past the 260 of MAX_PATH.
    while (deep.native().size() < 300)
        deep /= L"folder-with-a-long-name";
    fs::path form = deep / L"Unit1.dfm";
    // The test itself would meet the limit with the plain path, so it creates, writes and reads
    // the deep form through ExtendedPath. The program is given only the short top folder and must
    // get past the limit on its own.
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

// As in cmd.exe, which leaves wildcards to the program: *.dfm stands for the forms it matches,
// a pattern that matches nothing stays as it is.
TEST_F(WindowsProgram, WildcardsInArgumentsAreExpanded) {
    WriteFileBytes(Folder / L"second.dfm", Text);
    // The command line is passed unquoted here, so the temporary folder's path must have no space,
    // which would split the argument.
    const TProgramRun detect =
        RunCommandLine(L"detect " + Folder.native() + L"\\*.dfm", Dir.Path());
    EXPECT_EQ(detect.Status, 0u) << detect.Err;
    std::vector<std::string> lines;
    std::istringstream out(detect.Out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    // The order in which a folder lists its files is not fixed; sorted, "Binary" comes before
    // "Text".
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Binary\t" + Utf8(Form),
                                               "Text\t" + Utf8(Folder / L"second.dfm")}));
    const TProgramRun none = RunCommandLine(L"detect " + Folder.native() + L"\\*.none", Dir.Path());
    EXPECT_EQ(none.Status, 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The reason
    // after the pattern is left open.
    EXPECT_EQ(none.Err.rfind("veskdfm: " + Utf8(Folder) + "\\*.none: ", 0), 0u) << none.Err;
}

// "-" stands for standard input, here the form's file. With -o the text goes to the named file and
// the output stays empty.
TEST_F(WindowsProgram, CatReadsStandardInputAndWritesTheOutputFileUnchanged) {
    const TProgramRun piped = RunProgram({"cat", "--codepage", "1252", "-"}, Dir.Path(), Form);
    EXPECT_EQ(piped.Status, 0u) << piped.Err;
    EXPECT_EQ(piped.Out, Text);
    const fs::path out = Folder / L"\u0442\u0435\u043A\u0441\u0442.txt";
    const TProgramRun written =
        RunProgram({"cat", "--codepage", "1252", "-o", out, Form}, Dir.Path());
    EXPECT_EQ(written.Status, 0u) << written.Err;
    EXPECT_EQ(written.Out, "");
    EXPECT_EQ(ReadFileBytes(out), Text);
}

TEST_F(WindowsProgram, CarriesTheVersionItPrints) {
    const TProgramRun run = RunProgram({"--version"}, Dir.Path());
    EXPECT_EQ(run.Out, "veskdfm (VeskDfmConvert) " VESK_PROJECT_VERSION "\n");
    const fs::path exe = fs::absolute(VESK_VESKDFM);
    std::vector<char> info(GetFileVersionInfoSizeW(exe.c_str(), nullptr));
    // A size of 0 means that the program has no version resource; the test must stop before it
    // queries an empty block.
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    wchar_t* version = nullptr;
    UINT length = 0;
    // The query returns a pointer into info, so info must outlive version and there is nothing to
    // free.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&version), &length));
    // For a string value the length counts the closing zero, which is left off here; the check for
    // 0 keeps the subtraction from wrapping.
    EXPECT_EQ(Utf8(std::wstring(version, length ? length - 1 : 0)), VESK_PROJECT_VERSION);
    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each 32-bit field packs two numbers, the earlier in its high half: dwFileVersionMS
    // 0x00010002 and dwFileVersionLS 0x00030000 give "1.2.3". The fourth number is not compared,
    // so the project version must have exactly three.
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, VESK_PROJECT_VERSION);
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
    // 3 + 250 + 6 = 259 characters, already enough for the prefix, while the 10 characters above
    // are not.
    const std::string longPath = "C:\\" + std::string(250, 'a') + "\\b.dfm";
    EXPECT_EQ(PathFromUtf8(longPath).native(), L"\\\\?\\" + fs::path(longPath).native());
}

#else

// Keeps the suite present on other platforms, where it is reported as skipped instead of missing.
TEST(WindowsProgram, RunsOnWindowsOnly) {
    GTEST_SKIP() << "runs veskdfm.exe on Windows";
}

#endif

} // namespace
} // namespace vesk
