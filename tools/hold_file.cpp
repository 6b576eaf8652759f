// Holds a file open the way another program might while a test works on it:
// for reading, sharing it for reading only, so nobody may delete, rename or
// write it meanwhile.
//   hold_file PATH
// Keeps it open for a minute or until ended; exit code 2 when it can't be opened.
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    Sleep(60 * 1000);
    CloseHandle(file);
    return 0;
}
