// Starts VeskDfmConvert.exe (Windows) from the folder it lies in, with the offscreen platform and
// nothing else, until its main window exists; then asks it to end, as the system asks a program
// to end, and checks that it ended well. The window's creation makes the settings key and its
// destruction stores the switches there, so both are seen from outside.
//
//   ZipStartProbe.exe PATH\VeskDfmConvert.exe
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const wchar_t* const Key = L"Software\\Zarnet\\VeskDfmConvert";

bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Key, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool StoredSwitch(const wchar_t* name, DWORD& value) {
    DWORD type = 0, size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, Key, name, RRF_RT_ANY, &type, &value, &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD;
}

int Fail(const char* what, PROCESS_INFORMATION* process = nullptr) {
    std::printf("%s\n", what);
    if (process != nullptr) {
        TerminateProcess(process->hProcess, 99);
        CloseHandle(process->hProcess);
        CloseHandle(process->hThread);
    }
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return Fail("usage: ZipStartProbe PATH\\VeskDfmConvert.exe");
    const std::wstring exe = argv[1];
    const std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/"));
    RegDeleteTreeW(HKEY_CURRENT_USER, Key);

    std::wstring line = L"\"" + exe + L"\" -platform offscreen";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process))
        return Fail("the program could not be started");

    // The main window is made: its creation opened the settings key with creation.
    bool made = false;
    for (int i = 0; i < 600 && !made; ++i) {
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0)
            return Fail("the program ended before its main window was made");
        made = KeyExists();
    }
    if (!made) return Fail("no main window within a minute", &process);
    // Its message loop runs.
    if (WaitForInputIdle(process.hProcess, 60000) != 0)
        return Fail("the program's message loop did not start", &process);
    std::printf("main window made, message loop running\n");

    // Asked to end until it does.
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
        PostThreadMessageW(process.dwThreadId, WM_QUIT, 0, 0);
        ended = WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0;
    }
    if (!ended) return Fail("the program did not end when asked", &process);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    std::printf("ended with status %lu\n", status);
    if (status != 0) return 1;

    DWORD recursive = 0, backup = 0;
    if (!StoredSwitch(L"Recursive", recursive) || !StoredSwitch(L"Backup", backup) ||
        recursive != 1 || backup != 1)
        return Fail("the main window did not store its switches when it was destroyed");
    std::printf("switches stored on the way out\n");
    RegDeleteTreeW(HKEY_CURRENT_USER, Key);
    return 0;
}
